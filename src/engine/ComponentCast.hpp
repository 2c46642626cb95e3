// component_cast<T>(c): dynamic_cast<T*>(&c) for components, answered by a per-type cache.
//
// A miss of dynamic_cast walks the class tree and compares type names as text, and the object
// lookups (get_component, find_object_of_type) miss on most components they pass. The cache
// remembers, for each T, whether each concrete component type seen so far is a T: a lookup is a
// pointer hash into a small table, and only a hit pays for the cast. Per thread, so threads never
// share it (made by the thread's first cast to T); a full table (more than its size of distinct
// types) falls back to the plain cast.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <typeinfo>

#include "engine/Component.hpp"

namespace engine {

namespace detail {

struct CastCache {
    static constexpr std::size_t size = 256;  // a power of two, well above the registered types
    struct Slot {
        const std::type_info* type = nullptr;
        bool is_a = false;
    };
    std::array<Slot, size> slots{};

    // The slot for `type`, or nullptr when the table is full.
    Slot* find(const std::type_info* type) {
        std::size_t i = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (size - 1);
        for (std::size_t probes = 0; probes < size; ++probes, i = (i + 1) & (size - 1))
            if (slots[i].type == type || slots[i].type == nullptr) return &slots[i];
        return nullptr;
    }
};

}  // namespace detail

template <class T> T* component_cast(Component* c) {
    if (!c) return nullptr;
    // The table is made by a thread's first cast to T: a thread's start zeroes its thread-local
    // storage, which then holds one pointer per T instead of every T's table.
    static thread_local std::unique_ptr<detail::CastCache> cache;
    if (!cache) cache = std::make_unique<detail::CastCache>();
    const std::type_info* type = &typeid(*c);
    detail::CastCache::Slot* slot = cache->find(type);
    if (!slot) return dynamic_cast<T*>(c);
    if (!slot->type) {
        slot->type = type;
        slot->is_a = dynamic_cast<T*>(c) != nullptr;
    }
    return slot->is_a ? dynamic_cast<T*>(c) : nullptr;
}

template <class T> const T* component_cast(const Component* c) { return component_cast<T>(const_cast<Component*>(c)); }

}  // namespace engine
