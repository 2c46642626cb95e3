/*
 * Runs a soldier as a repeating tick: think() picks a target, condenses what it knows into a
 * Situation, lets the pure function decide() choose an Action, and act() turns that into orders
 * for the NavAgent, the clips and the hit box. action_ links one tick to the next: whether the
 * soldier was already chasing, patrolling or attacking changes what the next tick does. Death
 * comes from outside the tick, through the health component's event, and once action_ is Dead
 * later ticks return early. The NavAgent, clip player, state machine, audio source and hit box are
 * each looked up or tested before use, so a soldier lacking one skips that part.
 */
#include "platform/MeleeAI.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtx/norm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Random.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/AIStateMachine.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/NavAgent.hpp"

namespace platform {

namespace {
// Height is ignored: from (0, 0, 0) to (3, 10, 4) is 5, so a target on a ledge above counts as
// near.
float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
// An object without a HealthComponent counts as living as long as it is active, so plain tagged
// objects can be targets.
bool living(const engine::GameObject& o) {
    const auto* h = o.get_component<HealthComponent>();
    return o.active_in_hierarchy() && (!h || !h->dead());
}
}  // namespace

// An unseen target stays engaged only if the last tick was Chase or Attack. With a maximum of 20,
// one that slips behind the soldier at 12 is still chased, while one it never noticed there leaves
// it patrolling or wandering. Both limits are inclusive, so at exactly attack_range it attacks.
MeleeAI::Action MeleeAI::decide(const Situation& s, float attack_range, float max_detection_distance) {
    if (s.dead) return Action::Dead;
    const bool engaged = s.has_target && (s.target_seen || (s.chasing && s.target_distance <= max_detection_distance));
    if (engaged) return s.target_distance <= attack_range ? Action::Attack : Action::Chase;
    return s.has_patrol_points ? Action::Patrol : Action::Wander;
}

bool MeleeAI::sees(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& point) const {
    return sees_at(from, forward, point, flat_distance(from, point), view_cosine());
}

// Comparing cosines spares an arc cosine per candidate. The default 150 degrees gives cos(75°),
// about 0.2588; the small subtraction keeps a point on the very edge of the cone from being lost
// to rounding.
float MeleeAI::view_cosine() const { return std::cos(glm::radians(field_of_view * 0.5f)) - 1e-6f; }

// The caller passes distance and cosine in, so pick_target() works out the cosine once for all its
// candidates.
bool MeleeAI::sees_at(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& point, float d,
                      float cosine) const {
    // Tested before the maximum and the cone, so a close target is noticed whichever way the
    // soldier faces.
    if (d <= min_detection_distance) return true;
    if (d > max_detection_distance) return false;
    const glm::vec2 to{point.x - from.x, point.z - from.z};
    const glm::vec2 ahead{forward.x, forward.z};
    // A forward pointing straight up or down has no horizontal heading, and normalizing it would
    // divide by zero.
    if (glm::length2(ahead) < 1e-12f) return false;
    // With the default cone, a point 45° off scores 0.707 and is seen; one at 90° scores 0 and is
    // not.
    return glm::dot(glm::normalize(to), glm::normalize(ahead)) >= cosine;
}

// act() hands these strings to AIStateMachine::enter(), so they must match the state names used
// there.
std::string MeleeAI::action_name() const {
    switch (action_) {
        case Action::Patrol: return "Patrol";
        case Action::Wander: return "Wander";
        case Action::Chase: return "Chase";
        case Action::Attack: return "Attack";
        case Action::Dead: return "Dead";
    }
    return "";
}

// Reads 0 without a HealthComponent, although living() treats such an object as alive.
float MeleeAI::current_health() const {
    const auto* h = get_component<HealthComponent>();
    return h ? h->current_health() : 0.0f;
}

NavAgent* MeleeAI::agent() const { return get_component<NavAgent>(); }

bool MeleeAI::awake_brain() const {
    if (!is_active_and_enabled() || dead()) return false;
    const auto* brain = get_component<AIStateMachine>();
    return !brain || brain->enabled();
}

// The listener is added before dead() is checked, so health that ran out earlier, when nobody
// listened, still leads to die(). home_ is fixed here and stays the centre of all wandering, so
// the soldier does not drift away.
void MeleeAI::start() {
    home_ = transform().position();
    action_ = patrol_points.empty() ? Action::Wander : Action::Patrol;
    if (auto* health = get_component<HealthComponent>()) {
        death_ = health->on_death.add_listener([this] { die(); });
        if (health->dead()) die();
    }
    invoke_repeating(&MeleeAI::think, think_interval, think_interval);
}

void MeleeAI::pick_target() {
    const glm::vec3 here = transform().position();
    const glm::vec3 ahead = transform().forward();
    // With the automatic choice off, current_target is left to whoever set it; think() still drops
    // it once it is no longer living.
    if (!choose_targets_by_distance) return;
    engine::GameObject* best = nullptr;
    float best_distance = std::numeric_limits<float>::infinity();
    const float cosine = view_cosine();
    // Beyond both detection distances nothing is seen; a hair of slack keeps the square's rounding
    // from turning away a point sees() would take.
    const float reach = std::max(min_detection_distance, max_detection_distance) * 1.0001f + 1e-6f;
    const float reach_squared = reach * reach;
    // The cheap tests first: most candidates are out of reach, and looking up health costs most.
    for (const std::string& tag : target_tags) {
        runtime().world().for_each_with_tag(tag, [&](engine::GameObject& o) {
            // The soldier may carry one of the target tags itself and must not pick itself.
            if (&o == &game_object()) return;
            const glm::vec3 there = o.transform().position();
            const float dx = there.x - here.x, dz = there.z - here.z;
            if (dx * dx + dz * dz > reach_squared) return;
            const float d = flat_distance(here, there);
            // The strict comparison keeps the first of two equally distant candidates, so the
            // order of target_tags matters on a tie.
            if (!(d < best_distance) || !sees_at(here, ahead, there, d, cosine) || !living(o)) return;
            best = &o, best_distance = d;
        });
    }
    // A visible candidate replaces the present target even in mid-chase, so the soldier turns to
    // whoever is nearest.
    if (best) {
        current_target = engine::Ref<engine::GameObject>(best);
        return;
    }
    // Nobody in sight: keep the one being followed while it is within reach of the senses.
    if (current_target && (!living(*current_target) ||
                           flat_distance(here, current_target->transform().position()) > max_detection_distance))
        current_target = {};
}

void MeleeAI::think() {
    if (!awake_brain()) return;
    pick_target();
    // Needed for a target set by hand, since pick_target() returns before its own living() check
    // in that mode.
    if (current_target && !living(*current_target)) current_target = {};
    // The dead flag keeps its default of false: awake_brain() has already turned a dead soldier
    // away.
    Situation s;
    s.has_patrol_points = !patrol_points.empty();
    s.chasing = action_ == Action::Chase || action_ == Action::Attack;
    if (current_target) {
        const glm::vec3 there = current_target->transform().position();
        s.has_target = true;
        s.target_distance = flat_distance(transform().position(), there);
        s.target_seen = sees(transform().position(), transform().forward(), there);
    }
    act(decide(s, attack_range, max_detection_distance));
}

void MeleeAI::act(Action a) {
    const Action before = action_;
    action_ = a;
    if (auto* brain = get_component<AIStateMachine>()) brain->enter(action_name());
    NavAgent* nav = agent();
    // Attack leaves the agent stopped, and a new destination alone does not clear that. Without
    // resume() the soldier would stand still after its first fight.
    if (a != Action::Attack && before == Action::Attack && nav) nav->resume();
    switch (a) {
        case Action::Patrol: {
            // The point advances only if the last tick was patrolling too, so a soldier back from
            // a chase heads for the point it had left. has_path() matters on the first tick: the
            // remaining distance is 0 before any destination, which would otherwise pass for an
            // arrival and skip the first point.
            if (before == Action::Patrol && nav && !nav->path_pending() &&
                nav->remaining_distance() <= nav->stopping_distance + 0.3f && nav->has_path())
                ++next_point_;
            // The counter only grows and the modulo wraps it: with 3 points, 3 leads back to point
            // 0. decide() returns Patrol only when there are points, so the size is not zero here.
            walk_to(patrol_points[next_point_ % patrol_points.size()], patrol_speed);
            show_clip(walk_clip);
            break;
        }
        case Action::Wander: {
            const bool arrived =
                nav && !nav->path_pending() && nav->remaining_distance() <= nav->stopping_distance + 0.3f;
            // The point is kept between ticks until arrival; drawing one each tick would make the
            // soldier jitter. start() may already have set Wander, so has_wander_point_ forces the
            // first draw.
            if (before != Action::Wander || !has_wander_point_ || arrived) {
                auto& rng = runtime().random();
                const float angle = rng.range(0.0f, 6.2831853f);
                const float reach = rng.range(0.0f, wander_radius);
                walk_to(home_ + glm::vec3(std::cos(angle) * reach, 0.0f, std::sin(angle) * reach), wander_speed);
                has_wander_point_ = true;
            }
            show_clip(walk_clip);
            break;
        }
        case Action::Chase:
            // Chase and Attack come out of decide() only with a target, so current_target is set
            // in both. The destination is renewed each tick because the agent walks to a fixed
            // point, not after an object.
            walk_to(current_target->transform().position(), chase_speed);
            show_clip(run_clip);
            break;
        case Action::Attack: {
            if (nav) nav->stop();
            const glm::vec3 there = current_target->transform().position();
            // Looking at the target's x and z at the soldier's own height keeps the body upright
            // on slopes and steps.
            transform().look_at({there.x, transform().position().y, there.z});
            // The tiny allowance lets a tick that lands on the due time, give or take rounding,
            // strike now instead of a whole think_interval later. next_strike_ survives leaving
            // Attack, so stepping out of range and back does not shorten the cooldown.
            if (runtime().time() + 1e-9 < next_strike_) {
                // Between strikes: idle once the swing has played out.
                const auto* clips = get_component<engine::ClipPlayer>();
                if (clips && (!clips->is_playing(attack_clip) || clips->finished(attack_clip))) show_clip(idle_clip);
                break;
            }
            strike();
            break;
        }
        case Action::Dead: break;
    }
}

void MeleeAI::strike() {
    next_strike_ = runtime().time() + attack_cooldown;
    ++strikes_;
    show_clip(attack_clip, true);
    if (attack_sound)
        if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(attack_sound);
    if (!hit_box) return;
    // Damage is copied before the box is enabled, so the first contact already carries the current
    // value.
    if (auto* blow = hit_box->get_component<ContactDamage>()) blow->damage = damage;
    hit_box->set_enabled(true);
    // A Disarm still pending from the last strike would cut this one short. With strike_seconds
    // 2.0 and a cooldown of 1.5, it would fire 0.5 seconds into the second strike.
    cancel_invoke(&MeleeAI::Disarm);
    invoke(&MeleeAI::Disarm, strike_seconds);
}

// A length of zero or less is taken as a missing clip. Without `afresh` a clip already playing is
// left alone, which act() relies on because it asks again every tick; strikes and death pass true
// to restart theirs.
void MeleeAI::show_clip(const std::string& name, bool afresh) {
    auto* clips = get_component<engine::ClipPlayer>();
    if (!clips || clips->length(name) <= 0.0f) return;
    if (afresh) {
        clips->stop(name);
        clips->play(name);
    } else if (!clips->is_playing(name)) {
        clips->cross_fade(name);
    }
}

void MeleeAI::walk_to(const glm::vec3& point, float speed) {
    NavAgent* nav = agent();
    if (!nav) return;
    nav->speed = speed;
    nav->set_destination(point);
}

void MeleeAI::Disarm() {
    if (hit_box) hit_box->set_enabled(false);
}

// action_ is set before anything else, so a second call, even from an on_dead listener, returns at
// once. The tag, agent, hit box and target are settled before on_dead runs, so a listener counting
// "Enemy" objects no longer finds this one. A death clip of 2.6 seconds delays the destruction by
// 2.6, whatever death_seconds says.
void MeleeAI::die() {
    if (action_ == Action::Dead) return;
    action_ = Action::Dead;
    if (auto* brain = get_component<AIStateMachine>()) brain->enter("Dead");
    if (game_object().compare_tag("Enemy")) game_object().set_tag("Untagged");
    if (NavAgent* nav = agent()) nav->stop();
    Disarm();
    current_target = {};
    on_dead.invoke();
    const auto* clips = get_component<engine::ClipPlayer>();
    const float death_length = clips ? clips->length(death_clip) : 0.0f;
    show_clip(death_clip, true);
    runtime().destroy(&game_object(), death_length > 0.0f ? death_length : death_seconds);
}

}  // namespace platform

using platform::MeleeAI;
// The quoted names are the keys by which scene data and the host reach the members, so renaming
// one breaks data that uses it, while the C++ member can be renamed freely.
STEPPE_COMPONENT(MeleeAI)
    .field("currentTarget", &MeleeAI::current_target)
    .field("targetTags", &MeleeAI::target_tags)
    .field("chooseTargetsByDistance", &MeleeAI::choose_targets_by_distance)
    .field("fieldOfView", &MeleeAI::field_of_view)
    .field("maxDetectionDistance", &MeleeAI::max_detection_distance)
    .field("minDetectionDistance", &MeleeAI::min_detection_distance)
    .field("patrolSpeed", &MeleeAI::patrol_speed)
    .field("wanderSpeed", &MeleeAI::wander_speed)
    .field("chaseSpeed", &MeleeAI::chase_speed)
    .field("attackRange", &MeleeAI::attack_range)
    .field("attackCooldown", &MeleeAI::attack_cooldown)
    .field("strikeSeconds", &MeleeAI::strike_seconds)
    .field("damage", &MeleeAI::damage)
    .field("thinkInterval", &MeleeAI::think_interval)
    .field("wanderRadius", &MeleeAI::wander_radius)
    .field("deathSeconds", &MeleeAI::death_seconds)
    .field("walkClip", &MeleeAI::walk_clip)
    .field("runClip", &MeleeAI::run_clip)
    .field("idleClip", &MeleeAI::idle_clip)
    .field("attackClip", &MeleeAI::attack_clip)
    .field("deathClip", &MeleeAI::death_clip)
    .field("attackSound", &MeleeAI::attack_sound)
    .field("patrolPoints", &MeleeAI::patrol_points)
    .field("hitBox", &MeleeAI::hit_box)
    .field("onDead", &MeleeAI::on_dead)
    .view("action", &MeleeAI::action_name)
    .view("currentHealth", &MeleeAI::current_health)
    .view("strikes", &MeleeAI::strikes)
    .op("think", &MeleeAI::think)
    .op("Disarm", &MeleeAI::Disarm);
