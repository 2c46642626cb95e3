// Routines: C++20 coroutines driven by the runtime.
//
//   engine::Routine Fade() {
//       co_await engine::wait(2.5);        // scaled game time; stands still at time scale 0
//       co_await engine::wait_real(1.0);   // real seconds
//       co_await engine::next_frame();
//   }
//   start_routine(Fade());                 // on a Component; returns a RoutineHandle
//
// Rules:
// - start_routine runs the routine at once up to its first co_await (a routine started from a
//   routine runs inside the caller's step).
// - A suspended routine is resumed in step 5 of a frame (after the due scheduled calls), never in
//   the frame it suspended in: wait(0) and next_frame() both resume in the next frame. wait(s)
//   resumes in the first frame whose game time is at least the time of the wait plus s.
//   Within a frame: routines whose scaled wait is over (earliest first), then real-time waits,
//   then next_frame() waits in the order they began waiting (RoutineRunner.hpp).
// - A routine ends with its component (destroyed), when its object is deactivated, or by
//   stop_routine / stop_all_routines; its locals are destroyed then. Disabling only the component
//   keeps it running. Stopping a routine from inside itself ends it at its next suspension.
// - Waiting never allocates; only starting a routine allocates its frame.
// - A routine holds its owner by handle: once the owner's destruction is asked for, the routine
//   is never resumed again, and it is destroyed with the owner at the end of the frame.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { Frame, Scaled, Real };

class Routine {
public:
    struct promise_type {
        WaitKind wait_kind = WaitKind::Frame;
        double wait_seconds = 0.0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().wait_kind = kind;
        handle.promise().wait_seconds = seconds;
    }
    void await_resume() const noexcept {}
};

inline WaitAwaiter wait(double seconds) { return {WaitKind::Scaled, seconds}; }
inline WaitAwaiter wait_real(double seconds) { return {WaitKind::Real, seconds}; }
inline WaitAwaiter next_frame() { return {WaitKind::Frame, 0.0}; }

// Names a started routine; reads as finished once the routine has ended or was stopped.
struct RoutineHandle {
    std::uint32_t slot = UINT32_MAX;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

}  // namespace engine
