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

}  // namespace engine
