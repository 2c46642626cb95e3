/*
 * Gives each object a slot and stamps it with the index and generation that later lookups compare.
 */
#include "engine/Object.hpp"

namespace engine {

ObjectId ObjectTable::add(Object* object) {
    STEPPE_ASSERT(object && !object->id_, "an object joins one table once");
    const std::uint32_t index = slots_.take();
    Slot& slot = slots_[index];
    slot.object = object;
    object->table_ = this;
    object->id_ = ObjectId{index, slot.generation};
    return object->id_;
}

void ObjectTable::remove(ObjectId id) {
    // Without this check a stale id would release a slot that a newer object may hold.
    if (!get(id)) return;
    slots_.release(id.index);  // the generation moves on: 0 is never taken
}

}  // namespace engine
