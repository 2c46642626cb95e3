/*
 * Applies joystick input to a boat's rigid body on each physics step, but only while two flags
 * agree: its own, kept by water contacts, and the one shared with the probes. Sprinting only
 * changes speed, which drive() reads on the next step.
 */
#include "game/water/Move.hpp"

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "platform/VirtualInput.hpp"
#include "game/water/BoatUc.hpp"

void Move::start() {
    speed = push;
    // Assumed afloat at start; from then on touch() changes it when the contact tracker reports a
    // first entry or a last exit.
    isSwimming = true;
    rb = get_component<engine::Rigidbody>();
}

void Move::fixed_update() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    if (!isSwimming || !BoatUc::isSwimming) {
        body->drag = 1.0f;
        // Lifts the cap that the last step in water left on the body.
        body->max_speed = engine::Rigidbody::no_cap;
        return;
    }
    drive(*body);
    const float length = body->speed();
    // Scaling keeps the direction: velocity (6, 0, 8) has length 10, and with maxSpeed 5 it
    // becomes (3, 0, 4).
    if (length > maxSpeed) body->velocity = body->velocity / length * maxSpeed;
    body->max_speed = maxSpeed;
}

void Move::drive(engine::Rigidbody& body) const {
    const float vertical = platform::VirtualInput::axis("Vertical");
    const float horizontal = platform::VirtualInput::axis("Horizontal");
    const engine::Transform& t = body.transform();
    if (vertical >= 0.3f) body.add_force(t.forward() * speed);
    if (vertical <= -0.5f) body.add_force(t.forward() * -speed);
    // A step of 0.02 s turns the boat by 2.5 × 0.02 = 0.05 degrees.
    const float degrees = turn_rate * static_cast<float>(runtime().delta_time());
    if (horizontal <= -0.3f) body.rotate(-t.up(), degrees);
    if (horizontal >= 0.3f) body.rotate(t.up(), degrees);
}

void Move::touch(engine::Collider& other, int change) {
    switch (water_.touch(other, change)) {
        case platform::WaterContacts::Change::Entered: isSwimming = true; break;
        case platform::WaterContacts::Change::Left: isSwimming = false; break;
        case platform::WaterContacts::Change::None: break;
    }
}

STEPPE_COMPONENT(Move)
    .field("maxSpeed", &Move::maxSpeed)
    .field("speed", &Move::speed)
    .field("isSwimming", &Move::isSwimming)
    .field("rb", &Move::rb)
    .op("SprintOn", &Move::SprintOn)
    .op("SprintOff", &Move::SprintOff);
