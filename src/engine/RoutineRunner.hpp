// RoutineRunner: keeps the suspended routines of a runtime and resumes them (frame step 5).
//
// Design: a slot pool of suspended coroutines with their owner and wake condition; a handle is
// (slot, generation). Each frame walks the pool once in slot order and resumes the routines whose
// wait is over and that did not suspend in this same frame. Waiting writes the request into the
// coroutine's promise, so a wait costs no allocation. See Routine.hpp for the rules.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Routine.hpp"

namespace engine {

class Component;
class Runtime;

class RoutineRunner {
public:
    explicit RoutineRunner(Runtime& runtime) : runtime_(runtime) {}
    ~RoutineRunner();

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stop_owned_by(const Component& owner);
    bool running(RoutineHandle handle) const;
    void resume_due();
    std::size_t size() const { return live_; }

private:
    struct Slot {
        Routine::Handle coroutine{};
        Component* owner = nullptr;
        ObjectId owner_id{};
        WaitKind kind = WaitKind::Frame;
        double wake = 0;
        std::uint64_t frame = 0;  // frame it suspended in
        std::uint32_t generation = 1;
        bool live = false;
        bool resuming = false;
        bool stop_requested = false;
        std::uint32_t next_free = UINT32_MAX;
    };
    // Runs the routine of `slot` until it suspends or ends; frees the slot when it ends.
    void run(std::uint32_t slot);
    void release(std::uint32_t slot);

    Runtime& runtime_;
    std::vector<Slot> slots_;
    std::uint32_t free_head_ = UINT32_MAX;
    std::size_t live_ = 0;
};

}  // namespace engine
