// src/game/world/CreatureArrows.hpp — how the wolf, the bear and the eagle get rid of arrows that reach
// them (not a component: a helper their contact hooks share).
//
// An arrow is an object tagged "Arrow" (the collider's own object, or the object of the body it
// belongs to). The creature destroys it a moment later, at the end of the next frame, not at once:
// the arrow's own first-contact blow (platform Arrow) runs in the same physics report, in an order
// set by the colliders' ids, and an arrow destroyed at once would miss its blow on a creature that
// has health (the bear). The blow, when there is one, is the arrow's business.
#pragma once

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace creature_arrows {

// The arrow's object when `collider` belongs to one; null otherwise.
inline engine::GameObject* arrow_of(const engine::Collider& collider) {
    engine::GameObject& own = collider.game_object();
    if (own.compare_tag("Arrow")) return &own;
    if (const engine::Rigidbody* body = collider.attached_rigidbody())
        if (body->game_object().compare_tag("Arrow")) return &body->game_object();
    return nullptr;
}

// Destroys the arrow `collider` belongs to, if any (see above for when).
inline void catch_arrow(engine::Runtime& runtime, const engine::Collider* collider) {
    if (!collider) return;
    if (engine::GameObject* arrow = arrow_of(*collider)) runtime.destroy(arrow, 1e-6);
}

}  // namespace creature_arrows
