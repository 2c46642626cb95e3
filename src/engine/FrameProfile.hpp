// FrameProfile: where a frame's time goes, for the designer's graph and `steppe run --profile`.
//
// While a runtime has a profile attached (Runtime::set_profile), each frame is timed phase by
// phase as Frame::step runs it: the starts, the components' fixed_update, update and late_update
// hooks, each world system's hooks (its fixed steps, frame and late frame together), the scheduled
// calls, the routines and the end of the frame. The phases are consecutive and cover the whole
// step, so a frame's phases add up to its measured total (what the timing costs itself is inside
// the phase it lands in). Each component hook call is also charged to its component's registered
// type, for the slowest types. Times are the thread's wall clock (steady_clock), in seconds.
//
// Without a profile nothing is timed and nothing is kept: the frame costs what it did.
// The profile keeps every frame's record until cleared (a run's CSV reads them all).
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class FrameProfile {
public:
    enum Phase : std::uint8_t {
        starts,
        fixed_update,
        update,
        late_update,
        scheduled,
        routines,
        end_of_frame,
        systems,
        phase_count
    };
    static constexpr std::array<const char*, phase_count> phase_names = {
        "starts", "fixed_update", "update", "late_update", "scheduled", "routines", "end_of_frame", "systems"};

    struct Record {
        std::uint64_t frame = 0;
        double total = 0;                         // seconds, the whole step
        std::array<double, phase_count> phase{};  // seconds; `systems` is the sum of `system`
        std::vector<double> system;               // seconds per world system, in system order
    };


    // The world systems' names, in the runtime's order (set when the profile is attached).
    void set_system_names(std::vector<std::string> names);
    const std::vector<std::string>& system_names() const { return system_names_; }

    // --- Called by Frame::step -----------------------------------------------------------------
    void begin_frame(std::uint64_t frame);
    void end_frame();
    // Ends the phase running since the last mark and starts `next` (phase_count: none).
    void mark(Phase next);
    // The time since the last mark goes to world system `index`; the next phase starts now.
    void mark_system(std::size_t index);
    // Times one component hook call and charges it to `type` (the registered type name).
    template <class F> void time_component(std::string_view type, F&& call) {
        const auto t0 = clock::now();
        call();
        Timed& timed = type_seconds_[type];
        timed.seconds += seconds(clock::now() - t0);
        timed.since_clear = true;
    }

    // --- Read ----------------------------------------------------------------------------------
    const std::vector<Record>& frames() const { return frames_; }
    // The component types by the time their hooks took, slowest first, at most `count`.
    std::vector<std::pair<std::string, double>> slowest_types(std::size_t count) const;
    void clear();

private:
    using clock = std::chrono::steady_clock;
    static double seconds(clock::duration d) { return std::chrono::duration<double>(d).count(); }

    std::vector<std::string> system_names_;
    std::vector<Record> frames_;
    Record current_;
    Phase running_ = phase_count;
    clock::time_point frame_start_{}, mark_{};
    // Per type: its time since the last clear(), and whether it ran since. clear() keeps the
    // entries (zeroed) and the records' lists, so a profile cleared every few hundred frames goes
    // on without allocating.
    struct Timed {
        double seconds = 0;
        bool since_clear = false;
    };
    std::unordered_map<std::string_view, Timed> type_seconds_;  // registered names live for the run
    std::vector<std::vector<double>> spare_systems_;            // the cleared records' lists
};

// The profile as CSV: a header (frame, total_us, one column per phase, one per world system),
// then one line per frame, in microseconds.
std::string profile_csv(const FrameProfile& profile);

// Mean, 99th percentile and largest frame time, and the phases' and types' shares, in a few lines
// for a person.
std::string profile_summary(const FrameProfile& profile, std::size_t top_types = 5);
// The frames' mean, 99th percentile (the frame at 99 % of the sorted totals) and slowest total, in
// seconds; zeros without frames. The summary and the plot read them alike.
struct FrameTotals {
    double mean = 0, p99 = 0, max = 0;
};
FrameTotals frame_totals(const std::vector<FrameProfile::Record>& frames);

}  // namespace engine
