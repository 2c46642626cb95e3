/*
 * Supplies the moves that a creature's decision code combines: finding the player, measuring
 * distance, running, striking and idling. The hit box and the impacted flag work as a pair: strike
 * arms the box once, late in a swing, and run_at disarms it. Steps that need an unset animator,
 * agent or box are skipped.
 */
#include "game/world/Beast.hpp"

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/world/CreatureArrows.hpp"

float Beast::Distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }

void Beast::find_player() {
    if (platform::PlayerCharacter* character = platform::PlayerCharacter::find(runtime()))
        player = &character->game_object();
}

void Beast::fetch_box() {
    box = get_component_in_children<engine::BoxCollider>(true);
    box_off();  // nothing has armed it yet: a box enabled in the scene data would bite unprovoked
}

float Beast::distance_to(const engine::GameObject& other) const {
    return Distance(transform().position(), other.transform().position());
}

void Beast::clear_impact_outside_attack() {
    // A missing animator counts as being outside the attack, so the flag is cleared then too.
    if (!(anim && anim->in_state("Attack"))) impacted = false;
}

void Beast::strike(const engine::GameObject& target) {
    const glm::vec3 here = transform().position();
    const glm::vec3 there = target.transform().position();
    // Taking its own height keeps the beast from tilting: from (0, 1, 0), a target at (3, 5, 4) is
    // faced as (3, 1, 4).
    transform().look_at({there.x, here.y, there.z});
    engine::Animator* animator = anim.get();
    if (!animator) return;
    animator->set_trigger("Attack");
    // Repeated calls are expected during a swing: at 0.85 of the animation this returns, at 0.95
    // it arms the box, and afterwards impacted blocks it until clear_impact_outside_attack resets
    // the flag.
    if (!animator->in_state("Attack") || animator->normalized_time(0) <= 0.9 || impacted) return;
    impacted = true;
    if (engine::BoxCollider* hit_box = box.get()) hit_box->set_enabled(true);
}

void Beast::run_at(const engine::GameObject& target) {
    // Stops slightly inside range, because an attack needs a distance strictly below it: range 2
    // stops at 1.9.
    set_stopping(range - 0.1f);
    walk_to(target.transform().position());
    go_run();
    // A swing may have left the box armed, and it must not stay so during the run.
    box_off();
}

void Beast::go_idle() {
    engine::Animator* animator = anim.get();
    if (!animator) return;
    animator->reset_trigger("Attack");
    animator->reset_trigger("Run");
    animator->set_trigger("Idle");
}

void Beast::go_run() {
    engine::Animator* animator = anim.get();
    if (!animator) return;
    // The other moves' triggers are withdrawn first, so only the newest request is left pending.
    animator->reset_trigger("Attack");
    animator->reset_trigger("Idle");
    animator->set_trigger("Run");
}

void Beast::box_off() {
    if (engine::BoxCollider* hit_box = box.get()) hit_box->set_enabled(false);
}

void Beast::set_stopping(float distance) {
    if (platform::NavAgent* nav = agent.get()) nav->stopping_distance = distance;
}

void Beast::walk_to(const glm::vec3& point) {
    if (platform::NavAgent* nav = agent.get()) nav->set_destination(point);
}

// Trigger and solid contacts both lead to the same arrow handling.
void Beast::on_trigger_enter(engine::Collider& other) { creature_arrows::catch_arrow(runtime(), &other); }

void Beast::on_collision_enter(engine::Collision& contact) {
    creature_arrows::catch_arrow(runtime(), contact.collider);
}
