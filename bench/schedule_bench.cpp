// Scheduled calls and routines at three sizes each, so growth shows in one run. Every figure is a
// per-item cost printed beside a bare baseline measured in the same run ("x_baseline" = ours over
// the baseline); the goals are in the comments on the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "AllocCounter.hpp"
#include "engine/Registry.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scheduler.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

constexpr double frame = 1.0 / 60;

class SchedFirer : public engine::Component {
public:
    double sum = 0;
    void Fire() { sum += 1.0; }
};
STEPPE_COMPONENT(SchedFirer).op("Fire", &SchedFirer::Fire);

// N objects with one disabled SchedFirer each: only the scheduler and routines work on them.
std::vector<SchedFirer*> make_firers(engine::Runtime& rt, int n) {
    std::vector<SchedFirer*> firers;
    firers.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        auto* f = rt.create_object("o")->add_component<SchedFirer>();
        f->set_enabled(false);
        firers.push_back(f);
    }
    return firers;
}

// The baseline for firing scheduled calls: a plain hashed timing wheel of the same shape (4096
// buckets of 1/256 s, each kept in (due, sequence) order as it fills), its events (due, sequence,
// interval, target) in plain arrays, calling the member directly and re-arming from the due time:
// the same firings in the same order, without the owners looked up, the cancelling, the calls'
// pool or the reach beyond 16 s that the scheduler has.
class PlainWheel {
public:
    PlainWheel() {
        for (auto& bucket : buckets_) bucket.reserve(8);  // as the scheduler's buckets start with room
    }
    void push(double due, double interval, SchedFirer* target) {
        auto& bucket = buckets_[static_cast<std::size_t>(std::max(tick(due), cursor_) & (count - 1))];
        const Event e{due, seq_++, interval, target};
        auto at = bucket.end();
        while (at != bucket.begin() && (at - 1)->due > due) --at;  // equal due times keep their order
        bucket.insert(at, e);
    }
    void run_due(double now) {
        const double limit = now + 1e-9;
        const std::int64_t last = tick(limit);
        for (;;) {
            std::vector<Event>& bucket = buckets_[static_cast<std::size_t>(cursor_ & (count - 1))];
            std::size_t i = 0;
            for (; i < bucket.size() && (cursor_ < last || bucket[i].due <= limit); ++i) {
                const Event e = bucket[i];
                push(e.due + e.interval, e.interval, e.target);
                e.target->Fire();
            }
            if (cursor_ >= last) {
                bucket.erase(bucket.begin(), bucket.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
            bucket.clear();
            ++cursor_;
        }
    }

private:
    struct Event {
        double due;
        std::uint64_t seq;
        double interval;
        SchedFirer* target;
    };
    static constexpr std::int64_t count = 4096;
    static std::int64_t tick(double t) { return static_cast<std::int64_t>(std::floor(t * 256.0)); }
    std::vector<std::vector<Event>> buckets_ = std::vector<std::vector<Event>>(count);
    std::int64_t cursor_ = 0;
    std::uint64_t seq_ = 0;
};

// N repeating calls at 0.1 s, first due spread over one interval, run for 10 simulated seconds
// as step 5 of the frame runs them; against the plain wheel above firing the same events.
// Goals: <= 100 ns per firing at 10k, <= 3x the plain wheel, flat in N.
void BM_ScheduledFiring(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double ours = 0, base = 0;
    std::uint64_t firings = 0, base_firings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        const auto firers = make_firers(*rt, n);
        for (int i = 0; i < n; ++i) firers[i]->invoke_repeating(&SchedFirer::Fire, 0.1 * (i % 100) / 100.0, 0.1);
        state.ResumeTiming();

        auto t0 = Clock::now();
        double clock = 0;
        for (int f = 0; f < 600; ++f) {
            clock += frame;
            rt->scheduler().run_due(engine::Scheduler::Clock::Scaled, clock);
        }
        ours += seconds_since(t0);
        for (auto* f : firers) {
            firings += static_cast<std::uint64_t>(f->sum);
            f->sum = 0;
        }

        PlainWheel wheel;
        for (int i = 0; i < n; ++i) wheel.push(0.1 * (i % 100) / 100.0, 0.1, firers[i]);
        auto t1 = Clock::now();
        double now = 0;
        for (int f = 0; f < 600; ++f) {
            now += frame;
            wheel.run_due(now);
        }
        base += seconds_since(t1);
        for (auto* f : firers) base_firings += static_cast<std::uint64_t>(f->sum);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    if (firings != base_firings) state.SkipWithError("the plain wheel fired a different number of calls");
    state.counters["ns_per_firing"] = ours / firings * 1e9;  // goal <= 100
    state.counters["baseline_ns_per_firing"] = base / base_firings * 1e9;
    state.counters["x_baseline"] = (ours / firings) / (base / base_firings);  // goal <= 3
}
BENCHMARK(BM_ScheduledFiring)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Destroying N objects that each have a pending call (and the frame that frees them), against
// destroying N objects without calls in the same run. Goal: per-object cost flat in N.
void BM_BulkDestroyWithPendingCall(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double ours = 0, base = 0;
    for (auto _ : state) {
        for (const bool with_calls : {true, false}) {
            state.PauseTiming();
            auto rt = std::make_unique<engine::Runtime>();
            const auto firers = make_firers(*rt, n);
            if (with_calls)
                for (auto* f : firers) f->invoke(&SchedFirer::Fire, 5.0);
            state.ResumeTiming();
            auto t0 = Clock::now();
            for (auto* f : firers) rt->destroy(&f->game_object());
            rt->step(frame);
            (with_calls ? ours : base) += seconds_since(t0);
            if (rt->scheduler().size() != 0) state.SkipWithError("calls survived their owners");
            state.PauseTiming();
            rt.reset();
            state.ResumeTiming();
        }
    }
    const double count = static_cast<double>(state.iterations()) * n;
    state.counters["ns_per_object"] = ours / count * 1e9;  // goal: flat in N
    state.counters["baseline_ns_per_object"] = base / count * 1e9;
    state.counters["x_baseline"] = ours / base;
}
BENCHMARK(BM_BulkDestroyWithPendingCall)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

class SchedWaiter : public engine::Component {
public:
    std::uint64_t resumes = 0;
    std::uint64_t bare_resumes = 0;  // counted by the bare baseline's coroutines
    engine::Routine Frames() {
        for (;;) {
            ++resumes;
            co_await engine::next_frame();
        }
    }
    engine::Routine Sleeps() {
        for (;;) {
            co_await engine::wait(1e9);  // never due while measured
            ++resumes;
        }
    }
};
STEPPE_COMPONENT(SchedWaiter);

std::vector<SchedWaiter*> make_waiters(engine::Runtime& rt, int n) {
    std::vector<SchedWaiter*> waiters;
    waiters.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // Enabled: with no per-frame hooks of its own it leaves the update lists after its first
        // frame, so the frame's cost is the routines'.
        waiters.push_back(rt.create_object("w")->add_component<SchedWaiter>());
    }
    return waiters;
}

// A whole frame where N routines wait on a timer and none is due, against the whole frame of a
// runtime with the same N objects and no routines, in the same run: the difference is the waiting
// routines alone. Goal: flat in N.
void BM_IdleFrameWaitingRoutines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Runtime rt, empty;
    for (auto* w : make_waiters(rt, n)) w->start_routine(w->Sleeps());
    make_waiters(empty, n);
    rt.step(frame);
    rt.step(frame);
    empty.step(frame);
    empty.step(frame);
    double ours = 0, base = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < 100; ++i) rt.step(frame);
        ours += seconds_since(t0);
        auto t1 = Clock::now();
        for (int i = 0; i < 100; ++i) empty.step(frame);
        base += seconds_since(t1);
        frames += 100;
    }
    state.counters["ns_per_frame"] = ours / frames * 1e9;  // goal: flat in N
    state.counters["baseline_ns_per_frame"] = base / frames * 1e9;
    state.counters["x_baseline"] = ours / base;
}
BENCHMARK(BM_IdleFrameWaitingRoutines)->Arg(1000)->Arg(10000)->Arg(100000);

// The bare baseline for a resume: a minimal coroutine with the same body (it counts in the same
// component and suspends), resumed in a plain loop.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    std::coroutine_handle<promise_type> handle;
};
Bare bare_loop(SchedWaiter* waiter) {
    for (;;) {
        ++waiter->bare_resumes;
        co_await std::suspend_always{};
    }
}

// N routines each waiting one frame, resumed by whole frames (the frame's own overhead included),
// against resuming N bare coroutines in a loop. Goals: <= 20 ns per resume, no allocation per wait.
void BM_RoutineResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Runtime rt;
    const auto waiters = make_waiters(rt, n);
    for (auto* w : waiters) w->start_routine(w->Frames());
    rt.step(frame);
    rt.step(frame);
    std::vector<Bare> bare;
    for (auto* w : waiters) bare.push_back(bare_loop(w));
    auto count = [&] {
        std::uint64_t total = 0;
        for (auto* w : waiters) total += w->resumes;
        return total;
    };
    const std::uint64_t resumes_before = count();
    const std::uint64_t allocs_before = bench::allocations();
    double ours = 0, base = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.step(frame);
        ours += seconds_since(t0);
        auto t1 = Clock::now();
        for (const Bare& b : bare) b.handle.resume();
        base += seconds_since(t1);
    }
    const std::uint64_t allocs = bench::allocations() - allocs_before;
    const std::uint64_t resumes = count() - resumes_before;
    std::uint64_t bare_resumes = 0;
    for (auto* w : waiters) bare_resumes += w->bare_resumes;
    for (const Bare& b : bare) b.handle.destroy();
    state.counters["ns_per_resume"] = ours / resumes * 1e9;  // goal <= 20
    state.counters["baseline_ns_per_resume"] = base / bare_resumes * 1e9;
    state.counters["x_baseline"] = (ours / resumes) / (base / bare_resumes);
    state.counters["allocs_per_wait"] = static_cast<double>(allocs) / resumes;  // goal 0
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
