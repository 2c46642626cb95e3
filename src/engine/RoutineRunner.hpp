// RoutineRunner: keeps the suspended routines of a runtime and resumes them (frame step 5).
//
// Design. Needs: many routines waiting at once, a resume that costs little more than the
// coroutine's own resume, no allocation per wait, and a frame that costs nothing for routines
// whose wait is not over.
// - A slot pool of suspended coroutines; a RoutineHandle is (slot, generation). Waiting writes the
//   request into the coroutine's promise, so a wait costs no allocation.
// - Routines waiting on a timer sit in one binary heap per clock keyed by (wake time, sequence
//   number); a frame looks at the heap's top only, unless it is due. Routines waiting for the next
//   frame sit in a list in the order they began waiting. The lists and heaps keep their capacity,
//   and their entries name slot + generation: a stopped routine's entry is skipped when reached.
// - Each frame resumes, in this order: the routines whose scaled wait is over (earliest wake
//   first, equal wakes in the order they began waiting), then those whose real-time wait is over,
//   then those waiting for the next frame (in the order they began waiting). A routine is never
//   resumed in the frame it suspended in.
// - The owner is held by ObjectId and looked up in the object table at each resume. Each owner's
//   routines form a doubly linked list through their slots, headed in the component, so ending
//   an owner's routines costs only that owner's routines. A routine whose owner's destruction was
//   asked for is not resumed; it ends when the runtime frees the owner, at the end of the frame.
// See Routine.hpp for the rules routines see.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SlotPool.hpp"

namespace engine {

class Component;
class Runtime;

class RoutineRunner {
public:
    explicit RoutineRunner(Runtime& runtime) : runtime_(runtime) {}
    ~RoutineRunner();  // destroys the routines still suspended, without resuming them

    // Runs the routine at once up to its first suspension; the handle reads finished if it ended.
    RoutineHandle start(Component& owner, Routine routine);
    // Ends the routine now (at its next suspension when it is the one running). No-op when ended.
    void stop(RoutineHandle handle);
    // Ends every routine of the owner, as stop does; costs the owner's own routines.
    void stop_owned_by(Component& owner);
    bool running(RoutineHandle handle) const;
    // Resumes the routines whose wait is over, in the order the design note gives.
    void resume_due();
    std::size_t size() const { return slots_.live(); }

    struct PendingRoutine {
        WaitKind wait;        // Frame, or a timer on the scaled or the real clock
        double wake;          // the timer's wake time; 0 for a frame wait
        std::uint64_t order;  // timers: their sequence; frame waits: the frame they began waiting in
        ObjectId owner;
    };
    // Every suspended routine into `out` (cleared first): timers by clock, wake and order, then
    // frame waits in the order they resume. For the state hash, not for the frame.
    void pending_routines(std::vector<PendingRoutine>& out) const;

private:
    struct Slot {
        Routine::Handle coroutine{};
        ObjectId owner{};
        std::uint64_t frame = 0;  // the frame it last suspended in
        std::uint32_t generation = 1;
        std::uint32_t prev = no_slot;  // the owner's list
        std::uint32_t next = no_slot;
        std::uint32_t next_free = no_slot;
        bool live = false;
        bool resuming = false;
        bool stop_requested = false;
    };
    struct FrameWait {
        std::uint32_t slot;
        std::uint32_t generation;
        std::uint64_t frame;  // the frame it began waiting in
    };
    struct TimerWait {
        double wake;
        std::uint64_t seq;
        std::uint32_t slot;
        std::uint32_t generation;
    };

    // Runs the routine of `slot` until it suspends or ends; files its wait or frees the slot.
    void run(Component& owner, std::uint32_t slot);
    void end(Component& owner, std::uint32_t slot);  // logs the exception it ended with, if any
    void file_timer(std::uint32_t slot, bool real, double seconds);
    void release(Component& owner, std::uint32_t slot);
    void resume(std::uint32_t slot, std::uint32_t generation);
    void resume_timers(std::vector<TimerWait>& heap, double now, std::uint64_t frame);
    void resume_frame_waits(std::uint64_t frame);

    Runtime& runtime_;
    SlotPool<Slot> slots_;
    std::vector<FrameWait> frame_waits_, frame_batch_;
    std::vector<TimerWait> timers_[2];  // scaled, real
    std::vector<TimerWait> deferred_;   // due timers of routines that suspended this frame
    std::uint64_t seq_ = 0;
};

}  // namespace engine
