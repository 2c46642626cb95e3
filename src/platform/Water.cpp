/*
 * Tells water by exact name or tag, and turns a running count of contacts into enter and leave
 * changes.
 */
#include "platform/Water.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/physics/Collider.hpp"

namespace platform {

bool is_water(const engine::GameObject& object) { return object.name() == "Water" || object.tag() == "Water"; }

WaterContacts::Change WaterContacts::touch(const engine::Collider& other, int change) {
    if (!is_water(other.game_object())) return Change::None;
    const bool was = in_water();
    // Held at zero, so an unmatched end cannot cancel the next beginning.
    count_ = std::max(0, count_ + change);
    if (!was && in_water()) return Change::Entered;
    if (was && !in_water()) return Change::Left;
    return Change::None;
}

}  // namespace platform
