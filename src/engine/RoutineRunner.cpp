#include "engine/RoutineRunner.hpp"

#include <exception>
#include <string>

#include "engine/FreeList.hpp"
#include "engine/Runtime.hpp"

namespace engine {

RoutineRunner::~RoutineRunner() {
    for (Slot& slot : slots_)
        if (slot.live && slot.coroutine) slot.coroutine.destroy();
}

RoutineHandle RoutineRunner::start(Component& owner, Routine routine) {
    Routine::Handle coroutine = routine.release();
    if (!coroutine) return {};
    const std::uint32_t index = take_slot(slots_, free_head_);
    Slot& slot = slots_[index];
    slot.coroutine = coroutine;
    slot.owner = &owner;
    slot.owner_id = owner.id();
    slot.live = true;
    slot.stop_requested = false;
    ++live_;
    ++owner.routines_;
    RoutineHandle handle{index, slot.generation};
    run(index);
    return handle;
}

void RoutineRunner::run(std::uint32_t index) {
    Routine::Handle coroutine = slots_[index].coroutine;
    slots_[index].resuming = true;
    coroutine.resume();  // may start routines, which may grow slots_: re-index below
    Slot& slot = slots_[index];
    slot.resuming = false;
    if (coroutine.done() || slot.stop_requested) {
        if (auto error = coroutine.promise().error) {
            std::string what = "a routine ended with an exception";
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what += std::string(": ") + e.what();
            } catch (...) {
            }
            runtime_.log_error(what);
        }
        release(index);
        return;
    }
    const auto& promise = coroutine.promise();
    slot.kind = promise.wait_kind;
    slot.frame = runtime_.frame_count();
    slot.wake = promise.wait_kind == WaitKind::Real ? runtime_.real_time() + promise.wait_seconds
                                                    : runtime_.time() + promise.wait_seconds;
}

void RoutineRunner::release(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.live) return;
    if (slot.coroutine) slot.coroutine.destroy();
    if (auto* owner = static_cast<Component*>(runtime_.objects().get(slot.owner_id))) --owner->routines_;
    slot = Slot{.generation = slot.generation + 1 == 0 ? 1u : slot.generation + 1};
    return_slot(slots_, free_head_, index);
    --live_;
}

void RoutineRunner::stop(RoutineHandle handle) {
    if (!running(handle)) return;
    Slot& slot = slots_[handle.slot];
    if (slot.resuming) {
        slot.stop_requested = true;  // it is on the stack: end it when it suspends
        return;
    }
    release(handle.slot);
}

void RoutineRunner::stop_owned_by(const Component& owner) {
    if (owner.routines_ == 0) return;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.live || slot.owner != &owner || slot.owner_id != owner.id()) continue;
        if (slot.resuming)
            slot.stop_requested = true;
        else
            release(i);
    }
}

bool RoutineRunner::running(RoutineHandle handle) const {
    return handle.slot < slots_.size() && slots_[handle.slot].live &&
           slots_[handle.slot].generation == handle.generation && !slots_[handle.slot].stop_requested;
}

void RoutineRunner::resume_due() {
    const std::uint64_t frame = runtime_.frame_count();
    const double now = runtime_.time();
    const double real_now = runtime_.real_time();
    const std::size_t count = slots_.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        Slot& slot = slots_[i];
        if (!slot.live || slot.resuming || slot.frame == frame) continue;
        if (slot.kind == WaitKind::Scaled && slot.wake > now + 1e-9) continue;  // tolerance as in Scheduler
        if (slot.kind == WaitKind::Real && slot.wake > real_now + 1e-9) continue;
        if (!runtime_.objects().get(slot.owner_id)) {  // owner gone
            release(i);
            continue;
        }
        run(i);
    }
}

}  // namespace engine
