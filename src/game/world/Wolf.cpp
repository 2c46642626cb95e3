/*
 * Drives a character that keeps near the player and fights enemies. A slow timer looks for the
 * nearest enemy and keeps it in EnemyClose; a faster one takes a snapshot of health and distances,
 * turns it into one action and carries that out. decide works on the snapshot and the ranges alone
 * and changes nothing, while act does the moving, animating and box switching. A target chosen by
 * the slow timer stays until its next run, even if another enemy comes closer.
 */
#include "game/world/Wolf.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/NavAgent.hpp"
#include "game/player/Silah.hpp"

// A target in view comes before the player. With range 2, range2 3 and a view of 10, a target at
// 1.5 gives Attack, at 6 Chase, at 10 Hold. At 15 the player counts: 2 away gives StandByPlayer, 8
// away Follow, or Stand while swimming is set.
Wolf::Action Wolf::decide(const Situation& s, float range, float range2, int rangeOfTheView) {
    const float view = static_cast<float>(rangeOfTheView);
    if (!s.has_target) {
        if (!s.has_player) return Action::Hold;
        return s.player_distance < range2 ? Action::Stand : Action::Run;
    }
    if (s.health <= 0.0f) return Action::Hold;
    const bool in_range = s.target_distance < range;
    const bool sees = s.target_distance < view;
    if (!in_range && sees) return Action::Chase;
    // Seeing the target here means it is in range too, as the line before has taken the other
    // case.
    if (sees) return Action::Attack;
    if (!(s.target_distance > view)) return Action::Hold;  // exactly on the view range
    if (!s.has_player) return Action::Hold;
    if (s.player_distance < range2) return Action::StandByPlayer;
    if (s.swimming) return Action::Stand;
    return Action::Follow;
}

const char* Wolf::action_name(Action a) {
    switch (a) {
        case Action::Hold: return "Hold";
        case Action::Chase: return "Chase";
        case Action::Attack: return "Attack";
        case Action::StandByPlayer: return "StandByPlayer";
        case Action::Stand: return "Stand";
        case Action::Follow: return "Follow";
        case Action::Run: return "Run";
    }
    return "Hold";
}

void Wolf::start() {
    find_player();
    fetch_box();
    invoke_repeating(&Wolf::EnemyCatch, 1.0, 3.0);
    health = maxHealth;
    agent = get_component<platform::NavAgent>();
    invoke_repeating(&Wolf::BotAI, 1.0, 0.1);
    anim = get_component<engine::Animator>();
}

void Wolf::EnemyCatch() { EnemyClose = FindClosestEnemy(); }

engine::GameObject* Wolf::FindClosestEnemy() const {
    return runtime().find_nearest_with_tag("Enemy", transform().position());
}

bool Wolf::inRange() const {
    const engine::GameObject* target = EnemyClose.get();
    return target && distance_to(*target) < range;
}

bool Wolf::seePlayer() const {
    const engine::GameObject* target = EnemyClose.get();
    return target && distance_to(*target) < static_cast<float>(rangeOfTheView);
}

// A distance is filled in only together with its has_ flag; decide tests the flag before it reads
// the distance.
Wolf::Situation Wolf::situation() const {
    Situation s;
    s.health = health;
    s.swimming = Silah::Swimmming;
    if (const engine::GameObject* target = EnemyClose.get()) {
        s.has_target = true;
        s.target_distance = distance_to(*target);
    }
    if (const engine::GameObject* p = player.get()) {
        s.has_player = true;
        s.player_distance = distance_to(*p);
    }
    return s;
}

void Wolf::BotAI() {
    const Situation s = situation();
    if (s.has_target) clear_impact_outside_attack();
    last_ = decide(s, range, range2, rangeOfTheView);
    act(last_);
}

// Follow and Run use player without a check: decide gives them only when the snapshot found a
// player, so an action must be carried out in the call that chose it.
void Wolf::act(Action a) {
    switch (a) {
        case Action::Hold: return;
        case Action::Chase: chase(); return;
        case Action::Attack: attack(); return;
        case Action::StandByPlayer:
            set_stopping(range2 - 0.1f);
            go_idle();
            box_off();
            return;
        case Action::Stand:
            go_idle();
            box_off();
            return;
        case Action::Follow:
            // Stopping 0.1 short of range2, at 2.9 for a range2 of 3, lets the walker end up
            // inside the strict player_distance < range2 test, where Follow gives way to
            // StandByPlayer.
            set_stopping(range2 - 0.1f);
            walk_to(player->transform().position());
            go_run();
            box_off();
            return;
        case Action::Run:
            walk_to(player->transform().position());
            box_off();
            go_run();
            return;
    }
}

// Also callable by name through the registration below, so the target is looked up and tested
// again.
void Wolf::chase() {
    if (const engine::GameObject* target = EnemyClose.get()) run_at(*target);
}

void Wolf::attack() {
    if (const engine::GameObject* target = EnemyClose.get()) strike(*target);
}

STEPPE_COMPONENT(Wolf)
    .field("range", &Wolf::range)
    .field("range2", &Wolf::range2)
    .field("rangeOfTheView", &Wolf::rangeOfTheView)
    .field("maxHealth", &Wolf::maxHealth)
    .field("impacted", &Wolf::impacted)
    .field("health", &Wolf::health)
    .field("player", &Wolf::player)
    .field("anim", &Wolf::anim)
    .field("agent", &Wolf::agent)
    .field("EnemyClose", &Wolf::EnemyClose)
    .field("box", &Wolf::box)
    .view("FindClosestEnemy", &Wolf::closest_enemy_view)
    .view("inRange", &Wolf::inRange)
    .view("seePlayer", &Wolf::seePlayer)
    .view("isDead", &Wolf::isDead)
    .view("action", &Wolf::last_action_name)
    .op("EnemyCatch", &Wolf::EnemyCatch)
    .op("BotAI", &Wolf::BotAI)
    .op("chase", &Wolf::chase)
    .op("attack", &Wolf::attack)
    .op("dieMethod", &Wolf::dieMethod);
