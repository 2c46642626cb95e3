#include "engine/Scheduler.hpp"

#include <algorithm>

#include "engine/Component.hpp"
#include "engine/FreeList.hpp"

namespace engine {

void Scheduler::add(Component& owner, const Invoker& op, Clock clock, double now, double delay, double interval) {
    const std::uint32_t slot = take_slot(calls_, free_head_);
    Call& call = calls_[slot];
    call.op = op;
    call.owner = &owner;
    call.interval = interval;
    call.live = true;
    ++live_;
    ++owner.calls_;
    auto& heap = heaps_[static_cast<int>(clock)];
    heap.push_back({now + std::max(0.0, delay), seq_++, slot, call.generation});
    std::push_heap(heap.begin(), heap.end(), Later{});
}

void Scheduler::retire(std::uint32_t slot) {
    Call& call = calls_[slot];
    if (!call.live) return;
    call.live = false;
    --call.owner->calls_;
    call.owner = nullptr;
    if (++call.generation == 0) call.generation = 1;
    return_slot(calls_, free_head_, slot);
    --live_;
}

void Scheduler::cancel(Component& owner, const Invoker* op) {
    if (owner.calls_ == 0) return;
    for (std::uint32_t i = 0; i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        if (call.live && call.owner == &owner && (!op || call.op == *op)) retire(i);
    }
}

bool Scheduler::pending(const Component& owner, const Invoker* op) const {
    if (owner.calls_ == 0) return false;
    for (const Call& call : calls_)
        if (call.live && call.owner == &owner && (!op || call.op == *op)) return true;
    return false;
}

void Scheduler::run_due(Clock clock, double now) {
    auto& heap = heaps_[static_cast<int>(clock)];
    // A small tolerance absorbs the rounding of summed frame times (6 × 1/60 is 0.1).
    while (!heap.empty() && heap.front().due <= now + 1e-9) {
        std::pop_heap(heap.begin(), heap.end(), Later{});
        const Entry entry = heap.back();
        heap.pop_back();
        Call& call = calls_[entry.slot];
        if (!call.live || call.generation != entry.generation) continue;  // cancelled
        // The owner's memory is valid while it has live calls: its calls are retired before it is freed.
        Component* owner = call.owner;
        if (!owner->alive()) {  // destruction asked for, not yet carried out
            retire(entry.slot);
            continue;
        }
        const Invoker op = call.op;
        if (call.interval >= 0) {
            // Re-arm before calling, so the call may cancel itself. A zero interval waits a frame.
            const double next = call.interval > 0 ? entry.due + call.interval : now + 1e-6;
            heap.push_back({next, seq_++, entry.slot, entry.generation});
            std::push_heap(heap.begin(), heap.end(), Later{});
        } else {
            retire(entry.slot);
        }
        op.call(*owner, nullptr);
    }
}

}  // namespace engine
