// src/game/world/Beast.hpp — what the companion wolf (Wolf.hpp) and the bear (Bear.hpp) share: their
// fields, the animator moves, the bite or swipe through a hit box, and the arrows they shrug off.
// Not a component of its own: scene data names Wolf or Bear.
//
// The animator is driven by the triggers "Idle", "Run" and "Attack" (the bear's also has "Dead");
// its attack state on layer 0 is named "Attack".
//   go Idle   reset "Attack", reset "Run", set "Idle"
//   go Run    reset "Attack", reset "Idle", set "Run"
//   strike    face the target about the vertical axis, set "Attack" (no resets); when the layer-0
//             state is "Attack", its normalized time is past 0.9 and `impacted` is false: set
//             `impacted` and enable the hit box. It stays enabled until a later move turns it off.
//   run at    stopping distance `range` - 0.1, destination the target, go Run, hit box off
// `impacted` is cleared by the tick whenever the layer-0 state is not "Attack", so a looping
// attack state, whose normalized time passes 0.9 on every loop, arms the box once.
// The arming test asks for the "Attack" state, not only the normalized time: the tick that sets the
// trigger still sees the state before it (a looping Run is long past 0.9), and arming then would
// land the blow at the start of the attack instead of late in it.
//
// The hit box (`box`): the first BoxCollider on the creature's object, else on its children,
// fetched at start and turned off then (scene data cannot start a collider disabled, and a box
// left on would deal blows before any attack). A ContactDamage on the box's object deals the blow to what the box touches
// while it is enabled; a child object keeps the creature's own body colliders out of the blow.
// Every step that needs a field left empty (no animator, no agent, no box, no player) is skipped.
// Arrows: an object tagged "Arrow" whose collider enters a trigger of the creature's object, or
// hits it, is destroyed (CreatureArrows.hpp has when); the arrow's own blow is its own business.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class GameObject;
struct Collision;
}  // namespace engine
namespace platform {
class NavAgent;
}

class Beast : public engine::Component {
public:
    float range = 0.0f;                      // attack reach
    float range2 = 0.0f;                     // follow distance (the wolf's; the bear has no use for it)
    int rangeOfTheView = 0;                  // view range; a float in comparisons
    float maxHealth = 0.0f;                  // starting health
    bool impacted = false;                   // the hit box was armed in the current attack
    float health = 0.0f;                     // maxHealth from start; <= 0 ends every tick at once
    engine::Ref<engine::GameObject> player;  // the player's object, found at start
    engine::Ref<engine::Animator> anim;      // its own, fetched at start
    engine::Ref<platform::NavAgent> agent;   // its own, fetched at start
    engine::Ref<engine::BoxCollider> box;    // the hit box, fetched at start

    static float Distance(const glm::vec3& a, const glm::vec3& b);  // straight-line
    bool isDead() const { return health <= 0.0f; }
    void dieMethod() {}  // does nothing

protected:
    Beast() = default;

    // The start steps both share, in the order the creatures run them.
    void find_player();
    void fetch_box();
    float distance_to(const engine::GameObject& other) const;
    void clear_impact_outside_attack();
    void strike(const engine::GameObject& target);
    void run_at(const engine::GameObject& target);
    void go_idle();
    void go_run();
    void box_off();
    void set_stopping(float distance);
    void walk_to(const glm::vec3& point);

    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(engine::Collision& contact) override;
};
