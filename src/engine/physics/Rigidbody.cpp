/*
 * Queues pushes and position targets on a body until a physics step takes them up, and ties its
 * membership in the runtime's Physics to being enabled.
 */
#include "engine/physics/Rigidbody.hpp"

#include "engine/Registry.hpp"
#include "engine/Transform.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {

void Rigidbody::add_force(const glm::vec3& force, ForceMode mode) {
    if (is_kinematic) return;
    switch (mode) {
        case ForceMode::Force: force_ += force; break;
        case ForceMode::Acceleration: acceleration_ += force; break;
        // With mass 2, an impulse of 10 along x adds 5 to velocity.x; safe_mass() keeps a zero
        // mass from dividing by zero.
        case ForceMode::Impulse: velocity += force / safe_mass(); break;
        case ForceMode::VelocityChange: velocity += force; break;
    }
}

// A second call before the step replaces the first target, and unlike add_force there is no
// kinematic test.
void Rigidbody::move_position(const glm::vec3& position) {
    target_ = position;
    has_target_ = true;
}

void Rigidbody::rotate(const glm::vec3& axis, float degrees) { transform().rotate_around_axis(axis, degrees); }

void Rigidbody::awake() { runtime().system<Physics>().bodies_changed(); }

void Rigidbody::on_enable() { runtime().system<Physics>().add(*this); }

void Rigidbody::on_disable() { runtime().system<Physics>().remove(*this); }

STEPPE_COMPONENT(Rigidbody)
    .field("mass", &Rigidbody::mass)
    .field("drag", &Rigidbody::drag)
    .field("velocity", &Rigidbody::velocity)
    .field("isKinematic", &Rigidbody::is_kinematic)
    .field("useGravity", &Rigidbody::use_gravity)
    .field("maxSpeed", &Rigidbody::max_speed)
    .view("speed", &Rigidbody::speed);

}  // namespace engine
