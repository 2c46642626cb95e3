// SlotPool: the one pool behind the runtime's handles (the object table, scheduled calls,
// routines, tweens). A handle names a slot by index and generation; the generation moves on when
// what the slot held ends, so an old handle then reads empty and a reused slot never revives it.
//
// Rules of use:
//   - `Slot` is the caller's record, default-constructible, with the members
//       std::uint32_t generation;  // first value 1 (0 never names anything)
//       std::uint32_t next_free;   // the pool's own: the free chain, or "taken"
//     and, for per-owner lists, `std::uint32_t prev, next;`.
//   - take() gives a slot holding a default record (a reused one, else a new one at the end):
//     neither searches nor, once the pool has grown, allocates. Reuse is last freed, first taken.
//   - release(i) ends what slot i holds at once: its generation moves on, its record is reset and
//     the slot is free for the next take().
//   - retire(i) then recycle(i) do the same in two steps, for a record that must stay untouched
//     (a function of it may be running) until a later point: retire moves the generation on,
//     recycle resets the record and frees the slot.
//   - An owner's slots form a doubly linked list through `prev`/`next`, headed in the owner (a
//     SlotList), so an owner's slots are found without a search.
//   - `Storage` is std::vector by default; std::deque keeps records in place while the pool grows.
// Indices, generations and list links are checked by STEPPE_ASSERT (engine/Assert.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Assert.hpp"

namespace engine {

constexpr std::uint32_t no_slot = UINT32_MAX;

// The generation a slot takes when what it held ends. 0 is skipped, so a default handle never matches.
constexpr std::uint32_t next_generation(std::uint32_t generation) { return generation + 1 == 0 ? 1 : generation + 1; }

// The head of one owner's list of slots in a pool.
struct SlotList {
    std::uint32_t head = no_slot;
    bool empty() const { return head == no_slot; }
};

template <class Slot, class Storage = std::vector<Slot>> class SlotPool {
public:
    std::uint32_t take() {
        std::uint32_t index = free_head_;
        if (index != no_slot) {
            STEPPE_ASSERT(index < slots_.size() && slots_[index].next_free != taken,
                          "the free chain names a free slot");
            free_head_ = slots_[index].next_free;
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            STEPPE_ASSERT(index < taken, "a pool holds fewer slots than its markers");
            slots_.push_back(Slot{});
        }
        slots_[index].next_free = taken;
        ++live_;
        return index;
    }

    void release(std::uint32_t index) {
        retire(index);
        recycle(index);
    }
    void retire(std::uint32_t index) {
        Slot& slot = at(index);
        STEPPE_ASSERT(slot.next_free == taken, "only a taken slot ends");
        slot.generation = next_generation(slot.generation);
        STEPPE_ASSERT(live_ > 0, "the pool's count of live slots stays whole");
        --live_;
    }
    void recycle(std::uint32_t index) {
        Slot& slot = at(index);
        STEPPE_ASSERT(slot.next_free == taken, "a slot is freed once");
        const std::uint32_t generation = slot.generation;
        slot = Slot{};
        slot.generation = generation;
        slot.next_free = free_head_;
        free_head_ = index;
    }

    // True when slot `index` still holds what was taken at `generation`. The generation alone
    // tells: a slot's generation moves on as what it held ends, so a free slot matches no handle.
    bool holds(std::uint32_t index, std::uint32_t generation) const {
        if (index >= slots_.size() || slots_[index].generation != generation) return false;
        STEPPE_ASSERT(slots_[index].next_free == taken, "a slot that matches a handle is taken");
        return true;
    }

    Slot& operator[](std::uint32_t index) { return at(index); }
    const Slot& operator[](std::uint32_t index) const {
        STEPPE_ASSERT(index < slots_.size(), "a slot index inside the pool");
        return slots_[index];
    }
    std::size_t size() const { return slots_.size(); }  // slots made, free ones included
    std::size_t live() const { return live_; }          // slots taken and not retired
    // Every slot, free ones included, in index order.
    const Storage& slots() const { return slots_; }

    // Puts the slot first in the owner's list.
    void link_first(SlotList& list, std::uint32_t index) {
        Slot& slot = at(index);
        slot.prev = no_slot;
        slot.next = list.head;
        if (list.head != no_slot) {
            STEPPE_ASSERT(at(list.head).prev == no_slot, "a list's head has no slot before it");
            at(list.head).prev = index;
        }
        list.head = index;
    }
    // Takes the slot out of the owner's list.
    void unlink(SlotList& list, std::uint32_t index) {
        const Slot& slot = at(index);
        if (slot.prev != no_slot) {
            STEPPE_ASSERT(at(slot.prev).next == index, "a list's links agree both ways");
            at(slot.prev).next = slot.next;
        } else {
            STEPPE_ASSERT(list.head == index, "a slot without one before it heads its list");
            list.head = slot.next;
        }
        if (slot.next != no_slot) {
            STEPPE_ASSERT(at(slot.next).prev == index, "a list's links agree both ways");
            at(slot.next).prev = slot.prev;
        }
    }

private:
    static constexpr std::uint32_t taken = no_slot - 1;  // next_free of a slot in use

    Slot& at(std::uint32_t index) {
        STEPPE_ASSERT(index < slots_.size(), "a slot index inside the pool");
        return slots_[index];
    }

    Storage slots_;
    std::uint32_t free_head_ = no_slot;
    std::size_t live_ = 0;
};

}  // namespace engine
