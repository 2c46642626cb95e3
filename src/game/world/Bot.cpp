/*
 * Drives an allied soldier by a repeating tick that takes a snapshot of distances and flags, turns
 * it into one action with a static function, and carries that action out on the agent, the clips
 * and the hit box. A slower repeating search picks the target, which the ticks in between reuse. A
 * swing spans several ticks and is tracked by two latches, `impacted` and `soundplayed`. Damage
 * only lowers the health; the dying itself is left to a later tick.
 */
#include "game/world/Bot.hpp"

#include <cmath>
#include <limits>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/Silah.hpp"

// The order of the tests matters: a dying soldier is caught before the target is looked at, one
// merely at 0 health only if it has a target. With `range` 2, `range2` 4 and a view of 15, a
// target at 1.5 gives Attack, at 2 Chase, at 15 Hold, and at 20 Stand if the player is 3 away.
Bot::Action Bot::decide(const Situation& s, float range, float range2, int rangeOfTheView) {
    const float view = static_cast<float>(rangeOfTheView);
    if (s.dying) return Action::Die;
    if (!s.has_target) return s.player_distance < range2 ? Action::Stand : Action::Follow;
    if (s.dead) return Action::Die;
    const float d = s.target_distance;
    if (!(d < range) && d < view) return Action::Chase;
    if (d < view) return Action::Attack;
    if (!(d > view)) return Action::Hold;  // exactly on the view range
    return s.player_distance < range2 || s.swimming ? Action::Stand : Action::Follow;
}

float Bot::Distance(const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b); }

std::string Bot::action_name() const {
    switch (last_) {
        case Action::None: return "None";
        case Action::Hold: return "Hold";
        case Action::Stand: return "Stand";
        case Action::Follow: return "Follow";
        case Action::Chase: return "Chase";
        case Action::Attack: return "Attack";
        case Action::Die: return "Die";
    }
    return "";
}

// Fields that are already filled keep their value. The hit box has to be looked up before
// disarm(), which does nothing while `box` is empty.
void Bot::start() {
    if (!player)
        if (auto* character = runtime().find_object_of_type<platform::PlayerCharacter>())
            player = &character->game_object();
    if (!anim) anim = get_component<engine::ClipPlayer>();
    if (!agent) agent = get_component<platform::NavAgent>();
    if (!aud) aud = get_component<engine::AudioSource>();
    if (!box) box = get_component<engine::BoxCollider>();
    if (!box) box = get_component_in_children<engine::BoxCollider>();
    disarm();  // the box deals blows only once a swing arms it
    invoke_repeating(&Bot::EnemyCatch, 1.0, 3.0);
    health = maxHealth;
    soundplayed = false;
    bind_health();
    invoke_repeating(&Bot::BotAI, 1.0, 0.1);
}

// The component's maximum is a whole number, so it is rounded up to leave room for the full
// health: 99.5 gives a maximum of 100 and a health of 99.5.
void Bot::bind_health() {
    auto* body = get_component<platform::HealthComponent>();
    if (!body) return;
    body->max_health = static_cast<int>(std::ceil(maxHealth));
    body->set_health(maxHealth);
    // Rounds to the nearest point, halves away from zero: 2.5 costs 3, while 0.4 costs nothing but
    // still bleeds.
    blows_ = body->on_damage.add_listener([this](float damage) { getHit(static_cast<int>(std::lround(damage))); });
}

void Bot::EnemyCatch() { EnemyClose = FindClosestEnemy(); }

engine::GameObject* Bot::FindClosestEnemy() const {
    return runtime().find_nearest_with_tag("Enemy", transform().position());
}

float Bot::distance_to(const engine::GameObject& o) const {
    return Distance(transform().position(), o.transform().position());
}

bool Bot::inRange() const { return EnemyClose && distance_to(*EnemyClose) < range; }

bool Bot::seePlayer() const { return EnemyClose && distance_to(*EnemyClose) < static_cast<float>(rangeOfTheView); }

Bot::Situation Bot::situation() const {
    Situation s;
    s.has_target = static_cast<bool>(EnemyClose);
    if (s.has_target) s.target_distance = distance_to(*EnemyClose);
    s.player_distance = player ? distance_to(*player) : 0.0f;  // no player: nobody to follow
    s.swimming = Silah::Swimmming;
    s.dead = isDead();
    s.dying = dying_;
    return s;
}

void Bot::BotAI() {
    if (!alive()) return;  // removed this frame; its calls end with the frame
    const Situation s = situation();
    // Has to come before the action: attack() then finds cleared latches and a stopped clip, and
    // can begin the next swing in this same tick.
    if (s.has_target && !s.dying) swing_over_check();
    last_ = decide(s, range, range2, rangeOfTheView);
    switch (last_) {
        case Action::None:
        case Action::Hold: return;
        case Action::Die: return dieMethod();
        case Action::Chase: return chase();
        case Action::Attack: return attack();
        case Action::Stand: return follow_or_stand(true);
        case Action::Follow: return follow_or_stand(false);
    }
}

// The `impacted` test keeps a short swing from losing its blow. With a 0.5 s clip the mark is at
// 0.45, and ticks at 0.41 and 0.51 step over it; the second finds the clip finished but not armed,
// so it still counts as playing and attack() can arm.
bool Bot::attack_playing() const {
    // A clip that does not loop holds its end; the swing lasts until a tick has seen that end.
    return anim && anim->is_playing(attackClip) && !(anim->finished(attackClip) && impacted);
}

void Bot::swing_over_check() {
    if (attack_playing()) return;
    impacted = false;
    soundplayed = false;
    disarm();                                                        // the next swing's blow is a new contact
    if (anim && anim->finished(attackClip)) anim->stop(attackClip);  // so the next swing starts over
}

void Bot::follow_or_stand(bool stand) {
    if (!stand && agent && player) agent->set_destination(player->transform().position());
    if (anim) anim->cross_fade(stand ? idle : run);
    // Covers a swing broken off after its mark, whose box would otherwise stay on while the
    // soldier moves.
    disarm();
}

void Bot::chase() {
    if (EnemyClose && agent) agent->set_destination(EnemyClose->transform().position());
    if (anim) anim->cross_fade(run);
    disarm();
}

void Bot::attack() {
    if (EnemyClose) {
        const glm::vec3 there = EnemyClose->transform().position();
        transform().look_at({there.x, transform().position().y, there.z});
    }
    if (!anim) return;
    anim->play(attackClip);
    const float time = anim->time(attackClip);  // grows through a looping clip's passes
    const float length = anim->length(attackClip);
    // With a 2 s clip the box comes on past 1.8 s and the sound past 0.2 s, each at the first tick
    // beyond its mark.
    if (time > 0.9f * length && !impacted) {
        impacted = true;
        if (box) box->set_enabled(true);
    }
    if (time > 0.1f * length && !soundplayed && AtakSesi && aud) {
        aud->play_one_shot(AtakSesi);
        soundplayed = true;
    }
}

// Called again on each tick until the soldier is removed; `dying_` makes decide() return Die from
// then on, whatever the target.
void Bot::dieMethod() {
    dying_ = true;
    if (agent) agent->stop();
    if (anim) anim->play(dead);
    disarm();
    const float length = anim ? anim->length(dead) : 0.0f;
    // Without a clip player `length` is 0 and the first test already succeeds, so `anim` is not
    // dereferenced.
    if (length <= 0.0f || anim->time(dead) > 0.9f * length) runtime().destroy(&game_object());
}

void Bot::getHit(int damage) {
    health -= static_cast<float>(damage);
    if (health <= 0.0f) health = 0.0f;
    KanAksin();
}

void Bot::KanAksin() {
    if (!blood) return;
    const glm::vec3 at = transform().transform_point({0.1f, 5.0f / 6.0f, 0.2f});
    if (engine::GameObject* copy = runtime().instantiate(blood.name, at, transform().rotation()))
        runtime().destroy(copy, 1.0);
}

// Leaves `impacted` alone, so a swing disarmed after its mark does not arm again until
// swing_over_check() clears the latch.
void Bot::disarm() {
    if (box) box->set_enabled(false);
}

void Bot::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Arrow")) runtime().destroy(&other.game_object());
}

void Bot::on_collision_enter(engine::Collision& collision) {
    engine::GameObject* arrow = collision.game_object;
    // The collider may sit on a child of the arrow while the tag is on the object with the
    // rigidbody, so the body's object takes precedence over the reported one.
    if (collision.collider)
        if (engine::Rigidbody* body = collision.collider->attached_rigidbody()) arrow = &body->game_object();
    if (arrow && arrow->compare_tag("Arrow")) runtime().destroy(arrow);
}

STEPPE_COMPONENT(Bot)
    .field("range", &Bot::range)
    .field("range2", &Bot::range2)
    .field("rangeOfTheView", &Bot::rangeOfTheView)
    .field("maxHealth", &Bot::maxHealth)
    .field("run", &Bot::run)
    .field("idle", &Bot::idle)
    .field("dead", &Bot::dead)
    .field("attackClip", &Bot::attackClip)
    .field("impacted", &Bot::impacted)
    .field("health", &Bot::health)
    .field("AtakSesi", &Bot::AtakSesi)
    .field("soundplayed", &Bot::soundplayed)
    .field("player", &Bot::player)
    .field("blood", &Bot::blood)
    .field("anim", &Bot::anim)
    .field("agent", &Bot::agent)
    .field("EnemyClose", &Bot::EnemyClose)
    .field("box", &Bot::box)
    .field("aud", &Bot::aud)
    .view("FindClosestEnemy", &Bot::closest_enemy)
    .view("inRange", &Bot::inRange)
    .view("seePlayer", &Bot::seePlayer)
    .view("isDead", &Bot::isDead)
    .view("action", &Bot::action_name)
    .op("EnemyCatch", &Bot::EnemyCatch)
    .op("BotAI", &Bot::BotAI)
    .op("chase", &Bot::chase)
    .op("attack", &Bot::attack)
    .op("dieMethod", &Bot::dieMethod)
    .op("getHit", &Bot::getHit)
    .op("KanAksin", &Bot::KanAksin);
