// src/game/water/Move.hpp — drives a boat with the on-screen joystick while it is in the water.
//
// The boat is a rigid body; Move sits on its object. Every physics step (fixed_update, before the
// step integrates what it adds):
//   1. out of the water (this boat's own `isSwimming` or the program-wide BoatUc::isSwimming is
//      false): the body's drag becomes 1 and nothing else happens. In water the drag is left as it
//      is, so once a boat has been out of the water its drag stays 1.
//   2. "Vertical" >= 0.3 adds the force forward × `speed`; 3. "Vertical" <= -0.5 adds
//      forward × -`speed` (forward starts at 0.3, reverse only at -0.5).
//   4. "Horizontal" <= -0.3 turns the boat left, >= 0.3 right, by 2.5 × the step's time in degrees
//      (2.5 degrees per second) about the boat's own vertical axis.
//   5. a velocity longer than `maxSpeed` is cut back to `maxSpeed`; the body keeps that cap for the
//      step's own integration too (Rigidbody::max_speed), so the speed never exceeds `maxSpeed`
//      after a step. Out of the water the body has no cap.
// A collider named or tagged "Water" entering the boat's colliders sets `isSwimming`; the last one
// leaving clears it. The water probes (BoatUc, BoatDis) carry their own kinematic bodies, so their
// contacts never reach Move.
// An unset `rb` (no Rigidbody on the boat) makes the steps do nothing.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "platform/Water.hpp"

namespace engine {
class Rigidbody;
}

class Move : public engine::Component {
public:
    static constexpr float push = 0.7f;         // `speed` without sprint
    static constexpr float sprint_push = 0.9f;  // `speed` with sprint
    static constexpr float turn_rate = 2.5f;    // degrees per second

    float maxSpeed = 10.0f;             // speed limit, units per second
    float speed = push;                 // force per physics step along forward; 0.7 at start
    bool isSwimming = true;             // this boat's own colliders touch water; true at start
    engine::Ref<engine::Rigidbody> rb;  // the boat's own body, found at start

    void SprintOn() { speed = sprint_push; }
    void SprintOff() { speed = push; }

protected:
    void start() override;
    void fixed_update() override;
    void on_trigger_enter(engine::Collider& other) override { touch(other, +1); }
    void on_trigger_exit(engine::Collider& other) override { touch(other, -1); }

private:
    void touch(engine::Collider& other, int change);
    void drive(engine::Rigidbody& body) const;

    platform::WaterContacts water_;
};
