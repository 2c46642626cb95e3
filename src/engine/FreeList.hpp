// Slot reuse for the runtime's pools (objects, scheduled calls, routines): a vector of slots whose
// free ones are chained through their `next_free` member, so taking and returning a slot never
// searches and, once the vector has grown, never allocates.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

constexpr std::uint32_t no_slot = UINT32_MAX;

// Returns the index of a free slot (a reused one, else a new default one at the end).
template <class Slot>
std::uint32_t take_slot(std::vector<Slot>& slots, std::uint32_t& free_head) {
    if (free_head != no_slot) {
        const std::uint32_t index = free_head;
        free_head = slots[index].next_free;
        return index;
    }
    slots.push_back({});
    return static_cast<std::uint32_t>(slots.size() - 1);
}

// Chains the slot into the free list; the caller has reset what it holds.
template <class Slot>
void return_slot(std::vector<Slot>& slots, std::uint32_t& free_head, std::uint32_t index) {
    slots[index].next_free = free_head;
    free_head = index;
}

// An owner's slots form a doubly linked list through their `prev`/`next` members, headed in the
// owner (`head`), so an owner's slots are found without a search.
template <class Slot>
void link_first(std::vector<Slot>& slots, std::uint32_t& head, std::uint32_t index) {
    slots[index].prev = no_slot;
    slots[index].next = head;
    if (head != no_slot) slots[head].prev = index;
    head = index;
}
template <class Slot>
void unlink(std::vector<Slot>& slots, std::uint32_t& head, std::uint32_t index) {
    const Slot& slot = slots[index];
    if (slot.prev != no_slot)
        slots[slot.prev].next = slot.next;
    else
        head = slot.next;
    if (slot.next != no_slot) slots[slot.next].prev = slot.prev;
}

// The generation a slot takes when what it held ends: handles to the old one then read empty.
// 0 is skipped, so a default handle never matches.
constexpr std::uint32_t next_generation(std::uint32_t generation) { return generation + 1 == 0 ? 1 : generation + 1; }

}  // namespace engine
