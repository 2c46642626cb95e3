#include "engine/Object.hpp"

#include <cassert>

namespace engine {

ObjectId ObjectTable::add(Object* object) {
    std::uint32_t index;
    if (free_head_ != UINT32_MAX) {
        index = free_head_;
        free_head_ = slots_[index].next_free;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.object = object;
    ++live_;
    object->table_ = this;
    object->id_ = ObjectId{index, slot.generation};
    return object->id_;
}

void ObjectTable::remove(ObjectId id) {
    if (!get(id)) return;
    Slot& slot = slots_[id.index];
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;  // 0 is the null generation
    slot.next_free = free_head_;
    free_head_ = id.index;
    --live_;
}

}  // namespace engine
