// Scheduler: the runtime's scheduled calls ("invoke after a delay", "invoke repeating").
//
// Design: one binary heap per clock (scaled game time, real time), keyed by (due time, sequence
// number) so calls due at the same time fire in the order they were scheduled. Calls live in a
// slot pool; a heap entry names its slot and generation, so cancelling only retires the slot
// (a tombstone) and stale heap entries are skipped when they surface. A repeating call re-arms
// from its due time (no drift) by pushing a new entry, which reuses the heap's capacity: steady
// state never allocates. A frame longer than the interval fires the call once per interval that
// passed, in due order; an interval of 0 fires once per frame. A call whose owner's destruction
// was asked for is dropped when it comes due; the runtime cancels an owner's calls before it
// frees the owner, so a live call's owner pointer is always valid.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Invoker.hpp"
#include "engine/Object.hpp"

namespace engine {

class Component;
class ObjectTable;

class Scheduler {
public:
    enum class Clock : std::uint8_t { Scaled, Real };

    Scheduler() = default;

    // interval < 0: once. `now` is the clock's current time.
    void add(Component& owner, const Invoker& op, Clock clock, double now, double delay, double interval);
    // Cancels the owner's calls of `op` (every call of the owner when op is null).
    void cancel(Component& owner, const Invoker* op);
    bool pending(const Component& owner, const Invoker* op) const;
    // Fires every call of the clock due at or before `now`.
    void run_due(Clock clock, double now);
    std::size_t size() const { return live_; }

private:
    struct Call {
        Invoker op;
        Component* owner = nullptr;
        double interval = -1;
        std::uint32_t generation = 1;
        bool live = false;
        std::uint32_t next_free = UINT32_MAX;
    };
    struct Entry {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
        std::uint32_t generation;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void retire(std::uint32_t slot);

    std::vector<Call> calls_;
    std::vector<Entry> heaps_[2];
    std::uint32_t free_head_ = UINT32_MAX;
    std::uint64_t seq_ = 0;
    std::size_t live_ = 0;
};

}  // namespace engine
