/*
 * Turns trigger contacts with water into an upward push on the body. Enter and exit callbacks both
 * go through touch, which keeps a contact count per water collider in a small fixed table;
 * fixed_update then reads that table to find the surface and the depth.
 */
#include "engine/physics/Buoyancy.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

bool is_water(const GameObject& object) { return object.name() == "Water" || object.tag() == "Water"; }

bool Buoyancy::in_water() const {
    return std::any_of(waters_.begin(), waters_.end(), [](const Touch& t) { return t.count > 0 && t.water; });
}

float Buoyancy::surface() const {
    float top = -Physics::infinity;
    for (const Touch& t : waters_)
        if (t.count > 0 && t.water) top = std::max(top, t.water->bounds().max.y);
    return top;
}

void Buoyancy::fixed_update() {
    // Cleared before the early returns, so lift() reads 0 on a step that adds no force.
    lift_ = 0.0f;
    Rigidbody* body = get_component<Rigidbody>();
    if (!body || body->is_kinematic || !in_water()) return;
    const float depth = surface() - transform().position().y;
    if (depth <= 0.0f) return;
    const float g = glm::length(runtime().system<Physics>().gravity);
    // With gravity of length 10, draft 0.3 and no vertical speed, depth 0.15 gives 5 and depth 0.9
    // gives 20, the ratio 3 being capped at 2.
    lift_ = g * std::min(depth / std::max(draft, 0.01f), max_lift) - damping * body->velocity.y;
    body->add_force({0.0f, lift_, 0.0f}, ForceMode::Acceleration);
}

void Buoyancy::touch(Collider& other, int change) {
    if (!is_water(other.game_object())) return;
    Touch* free_slot = nullptr;
    for (Touch& t : waters_) {
        if (t.water.get() == &other) {
            t.count = std::max(0, t.count + change);
            return;
        }
        // Only remembered: a later slot may already hold this collider, and taking the free one at
        // once would track it twice.
        if (!free_slot && (t.count == 0 || !t.water)) free_slot = &t;
    }
    // A contact that ends without having been counted (a volume beyond max_waters) changes nothing.
    if (change < 0 || !free_slot) return;
    free_slot->water = Ref<Collider>(&other);
    free_slot->count = change;
}

STEPPE_COMPONENT(Buoyancy)
    .field("draft", &Buoyancy::draft)
    .field("maxLift", &Buoyancy::max_lift)
    .field("damping", &Buoyancy::damping)
    .view("inWater", &Buoyancy::in_water)
    .view("lift", &Buoyancy::lift);

}  // namespace engine
