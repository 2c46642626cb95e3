// FrameTimes: the frames of a timed run, each measured in the thread's CPU time with the heap
// allocations it made; reports the mean and 99th-percentile frame and the allocations per frame.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AllocCounter.hpp"
#include "ThreadTime.hpp"

namespace bench {

class FrameTimes {
public:
    void reserve(std::size_t frames) { times_.reserve(frames); }

    // Runs one frame and records its time and allocations (the frame's own: recording its time
    // may grow this list, which is not the frame's doing).
    template <class Frame> void time(Frame&& frame) {
        const std::uint64_t a0 = allocations();
        set_tracing(true);
        const double t0 = thread_seconds();
        frame();
        const double t1 = thread_seconds();
        set_tracing(false);
        allocations_ += allocations() - a0;
        times_.push_back(t1 - t0);
    }

    std::size_t frames() const { return times_.size(); }
    double mean_us() const {
        double sum = 0;
        for (double t : times_) sum += t;
        return times_.empty() ? 0.0 : sum / static_cast<double>(times_.size()) * 1e6;
    }
    double p99_us() const {
        if (times_.empty()) return 0.0;
        std::vector<double> v = times_;
        const auto k = static_cast<std::ptrdiff_t>(0.99 * static_cast<double>(v.size() - 1));
        std::nth_element(v.begin(), v.begin() + k, v.end());
        return v[static_cast<std::size_t>(k)] * 1e6;
    }
    double allocs_per_frame() const {
        return times_.empty() ? 0.0 : static_cast<double>(allocations_) / static_cast<double>(times_.size());
    }

private:
    std::vector<double> times_;
    std::uint64_t allocations_ = 0;
};

}  // namespace bench
