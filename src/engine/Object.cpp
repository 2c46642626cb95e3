#include "engine/Object.hpp"

#include <cassert>

#include "engine/FreeList.hpp"

namespace engine {

ObjectId ObjectTable::add(Object* object) {
    const std::uint32_t index = take_slot(slots_, free_head_);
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
    slot.generation = next_generation(slot.generation);  // 0 is the null generation
    return_slot(slots_, free_head_, id.index);
    --live_;
}

}  // namespace engine
