// Rigidbody: makes its object move under forces and gravity, one physics step at a time.
//
// Rules of use:
// - A body is integrated while it is enabled and its object active (it joins the runtime's
//   Physics in on_enable, leaves it in on_disable). Each fixed step, a non-kinematic body does
//     v += (F / mass + A + gravity) · dt      F, A: the forces and accelerations added since the last step
//     v *= max(0, 1 − drag · dt)              linear drag: drag 1 loses 2 % of the speed per 0.02 s step
//     if max_speed >= 0 and |v| > max_speed: v *= max_speed / |v|   the cap holds after every step
//     position += v · dt                      (or := the move_position target, when one is pending)
//   and F and A are cleared. Impulse and VelocityChange act on velocity at once.
// - No spin is simulated: rotate() turns the body's heading at once, and its velocity keeps its
//   direction (a driven boat's forward force turns with it from the next step).
// - A kinematic body ignores forces and gravity; only move_position and its transform move it.
// - Colliders on this object and its descendants belong to the body: they never pair with each
//   other, and their callbacks also reach this object's components.
// - No contact response: solids pass through each other and report on_collision_enter.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/MemberList.hpp"

namespace engine {

enum class ForceMode {
    Force,           // newtons, applied over the next step (divided by mass)
    Acceleration,    // m/s², applied over the next step (mass ignored)
    Impulse,         // N·s, changes velocity at once by impulse / mass
    VelocityChange,  // m/s, added to velocity at once (mass ignored)
};

class Rigidbody : public Component {
public:
    static constexpr float no_cap = -1.0f;  // a max_speed that caps nothing
    float mass = 1.0f;                      // kg; values below 1e-6 count as 1e-6
    float drag = 0.0f;                      // share of the velocity lost per second
    glm::vec3 velocity{0.0f};               // m/s, world space
    bool is_kinematic = false;              // true: forces and gravity are ignored
    bool use_gravity = true;                // adds Physics::gravity each step
    float max_speed = no_cap;               // m/s, the longest velocity after a step; below 0: no cap

    // Adds a force of the given kind; does nothing on a kinematic body.
    void add_force(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // The body's world position after the next physics step (velocity is still integrated, but
    // not applied to the position in that step). Works for kinematic bodies too.
    void move_position(const glm::vec3& position);
    // Turns the body's object about a world axis through its own position by `degrees` (right
    // hand: positive is counter-clockwise seen from the axis's tip), at once. A zero axis does nothing.
    void rotate(const glm::vec3& axis, float degrees);
    float speed() const { return glm::length(velocity); }  // m/s
    // The forces (N) added for the next step so far.
    glm::vec3 pending_force() const { return force_; }
    // True while the body is integrated (enabled, active, not destroyed).
    bool registered() const { return physics_place.joined(); }
    ListPlace physics_place;  // in the Physics system's list of bodies while registered

protected:
    void awake() override;  // tells the physics that colliders below may have a new body
    void on_enable() override;
    void on_disable() override;

private:
    friend class Physics;
    float safe_mass() const { return mass > 1e-6f ? mass : 1e-6f; }

    glm::vec3 force_{0.0f};         // N, cleared each step
    glm::vec3 acceleration_{0.0f};  // m/s², cleared each step
    glm::vec3 target_{0.0f};
    bool has_target_ = false;
};

}  // namespace engine
