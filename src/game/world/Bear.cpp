/*
 * Runs a creature whose repeating tick picks an action from health and distance, then hands it to
 * the movement and strike code it inherits. The choice is a static function of its arguments; the
 * tick supplies them and keeps the result for the views. Death has two stages: Dead disarms the
 * body at once, and Destroy removes further components later, this one included. Health set to 0
 * turns any tick in between into Hold.
 */
#include "game/world/Bear.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"
#include "platform/NavAgent.hpp"

// The order of the tests matters. With range 2 and view range 10, distance 1 attacks, 5 chases and
// exactly 10 attacks again. If range is not below the view range, Chase is never chosen.
Bear::Action Bear::decide(float health, float player_distance, float range, int rangeOfTheView) {
    if (health <= 0.0f) return Action::Hold;
    if (player_distance < range) return Action::Attack;
    if (player_distance < static_cast<float>(rangeOfTheView)) return Action::Chase;
    return Action::Attack;  // beyond the view range: on the spot
}

const char* Bear::action_name(Action a) {
    switch (a) {
        case Action::Hold: return "Hold";
        case Action::Chase: return "Chase";
        case Action::Attack: return "Attack";
    }
    // Reached only by a value outside the three enumerators.
    return "Hold";
}

void Bear::start() {
    find_player();
    fetch_box();
    health = maxHealth;
    agent = get_component<platform::NavAgent>();
    invoke_repeating(&Bear::BotAI, 1.0, 0.1);
    anim = get_component<engine::Animator>();
    // Copied once: a later change to player does not change whom the ticks follow.
    target_ = player;
}

void Bear::BotAI() {
    const engine::GameObject* target = target_.get();
    if (!target) return;
    // Runs before the decision, so a new swing can arm the hit box again.
    clear_impact_outside_attack();
    last_ = decide(health, distance_to(*target), range, rangeOfTheView);
    if (last_ == Action::Attack) attack();
    if (last_ == Action::Chase) chase();
}

// Measured at the time of the call, so it can differ from what the last tick decided.
bool Bear::inRange() const {
    const engine::GameObject* target = target_.get();
    return target && distance_to(*target) < range;
}

bool Bear::seePlayer() const {
    const engine::GameObject* target = target_.get();
    return target && distance_to(*target) < static_cast<float>(rangeOfTheView);
}

void Bear::chase() {
    // Tested again because this is also a scene operation, callable without BotAI's own check.
    if (const engine::GameObject* target = target_.get()) run_at(*target);
}

void Bear::attack() {
    if (const engine::GameObject* target = target_.get()) strike(*target);
}

void Bear::Dead() {
    health = 0.0f;
    if (engine::Animator* animator = anim.get()) animator->set_trigger("Dead");
    impacted = false;
    box_off();
    if (platform::NavAgent* nav = agent.get()) nav->speed = 0.0f;
    game_object().set_tag("Untagged");
    if (engine::BoxCollider* hit_box = box.get()) {
        // The ContactDamage is reached through the box's object, so it is looked up before the box
        // is destroyed.
        runtime().destroy(hit_box->game_object().get_component<platform::ContactDamage>());
        runtime().destroy(hit_box);
    }
    runtime().destroy(get_component<engine::Rigidbody>());
    invoke(&Bear::Destroy, 2.0);
}

void Bear::Destroy() {
    runtime().destroy(get_component<platform::HealthComponent>());
    runtime().destroy(get_component<platform::HitParticles>());
    runtime().destroy(this);
    runtime().destroy(agent.get());
}

void Bear::DestroyCapsule() { runtime().destroy(get_component<engine::CapsuleCollider>()); }

STEPPE_COMPONENT(Bear)
    .field("range", &Bear::range)
    .field("range2", &Bear::range2)
    .field("rangeOfTheView", &Bear::rangeOfTheView)
    .field("maxHealth", &Bear::maxHealth)
    .field("impacted", &Bear::impacted)
    .field("health", &Bear::health)
    .field("player", &Bear::player)
    .field("anim", &Bear::anim)
    .field("agent", &Bear::agent)
    .field("box", &Bear::box)
    .view("inRange", &Bear::inRange)
    .view("seePlayer", &Bear::seePlayer)
    .view("isDead", &Bear::isDead)
    .view("action", &Bear::last_action_name)
    .op("BotAI", &Bear::BotAI)
    .op("chase", &Bear::chase)
    .op("attack", &Bear::attack)
    .op("dieMethod", &Bear::dieMethod)
    .op("Dead", &Bear::Dead)
    .op("Destroy", &Bear::Destroy)
    .op("DestroyCapsule", &Bear::DestroyCapsule);
