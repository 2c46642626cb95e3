// MeleeAI: the melee enemy soldier: it patrols or wanders, sees a target, chases it, strikes on a
// cooldown through its hit box, and dies.
//
// Needs on its object: a NavAgent (it moves the soldier) and a HealthComponent (its health: the
// enemy health bar and the capture zones read the same one). Optional: an AIStateMachine (while
// disabled the soldier sleeps; it also shows the state by name) and a hit box (`hit_box`, a
// trigger collider with a ContactDamage, disarmed when the soldier wakes).
//
// Thinking: every think_interval seconds of game time, while this component is enabled, its
// object active, its AIStateMachine (if any) enabled and the soldier alive:
//   1. The target: with choose_targets_by_distance, the nearest living object tagged with one of
//      `target_tags` that it sees (ties: the first in scene order), else the one it had while that
//      one is still within the maximum detection distance; without it, current_target as set.
//   2. Seeing: a target within min_detection_distance is seen all around; within
//      max_detection_distance only inside the field of view (degrees, the whole cone, centred on
//      the soldier's forward). Distances are horizontal.
//   3. decide(): dead → Dead; a target seen, or one being chased still within the maximum
//      detection distance → Attack within attack_range, else Chase; otherwise Patrol when it has
//      patrol points, else Wander.
//   4. Acting: Patrol walks the points in order at patrol_speed, looping; Wander walks to a random
//      point within wander_radius of where it started at wander_speed, a new one on arrival;
//      Chase walks to the target at chase_speed; Attack halts, faces the target and strikes when
//      the cooldown has passed: the hit box gets `damage` and is armed for strike_seconds.
// Death: when its HealthComponent dies, at once: on_dead runs (once; code may add listeners), the
// tag "Enemy" is dropped ("Untagged"), the agent stops, the hit box is disarmed, and the object is
// destroyed at the end of its death clip: the length of the clip player's `death_clip` when it has
// one, else death_seconds.
// Clips: with a ClipPlayer on its object, the soldier cross-fades to walk_clip while patrolling
// or wandering, run_clip while chasing, idle_clip while it waits between strikes, plays
// attack_clip afresh at each strike and death_clip when it dies. Names it lacks are skipped.
// Sound: each strike plays attack_sound as a one-shot on the AudioSource of its object; an empty
// clip (the default) or no AudioSource plays nothing. Its hurt and death sounds are its
// HealthComponent's.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {
class Collider;
}

namespace platform {

class HealthComponent;
class NavAgent;

class MeleeAI : public engine::Component {
public:
    enum class Action { Patrol, Wander, Chase, Attack, Dead };
    struct Situation {
        bool dead = false;
        bool has_target = false;
        bool target_seen = false;
        bool chasing = false;          // it was chasing or attacking at the last tick
        float target_distance = 0.0f;  // horizontal
        bool has_patrol_points = false;
    };

    engine::Ref<engine::GameObject> current_target;
    std::vector<std::string> target_tags{"Player", "Ally"};
    bool choose_targets_by_distance = true;
    float field_of_view = 150.0f;  // degrees, the whole cone
    float max_detection_distance = 20.0f;
    float min_detection_distance = 5.0f;
    float patrol_speed = 1.5f;
    float wander_speed = 1.5f;
    float chase_speed = 3.5f;
    float attack_range = 1.8f;
    float attack_cooldown = 1.5f;  // seconds between strikes
    float strike_seconds = 0.3f;   // how long the hit box stays armed
    int damage = 10;               // per strike
    float think_interval = 0.1f;
    float wander_radius = 8.0f;
    float death_seconds = 2.0f;  // without a death clip: the body goes this long after death
    std::string walk_clip = "Walk", run_clip = "Run", idle_clip = "Idle", attack_clip = "Attack", death_clip = "Death";
    engine::AudioClip attack_sound;        // at each strike; none by default
    std::vector<glm::vec3> patrol_points;  // world positions
    engine::Ref<engine::Collider> hit_box;
    engine::SceneEvent on_dead;

    static Action decide(const Situation& s, float attack_range, float max_detection_distance);
    // Whether a soldier at `from` facing `forward` sees a point (the rules above).
    bool sees(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& point) const;

    Action action() const { return action_; }
    std::string action_name() const;
    float current_health() const;
    bool dead() const { return action_ == Action::Dead; }
    int strikes() const { return strikes_; }

    void think();   // one thinking tick (scheduled; callable for tests and the host)
    void Disarm();  // ends a strike

protected:
    void awake() override { Disarm(); }
    void start() override;

private:
    void pick_target();
    void act(Action a);
    void strike();  // starts a strike: the clip, the sound, the armed hit box
    void walk_to(const glm::vec3& point, float speed);
    void show_clip(const std::string& name, bool afresh = false);
    void die();
    bool awake_brain() const;
    NavAgent* agent() const;

    Action action_ = Action::Patrol;
    glm::vec3 home_{0.0f};
    std::size_t next_point_ = 0;
    bool has_wander_point_ = false;
    double next_strike_ = 0;
    int strikes_ = 0;
    engine::Subscription death_;
    float view_cosine() const;  // the cosine of half the field of view, less a hair
    // sees(), given the flat distance to the point and view_cosine().
    bool sees_at(const glm::vec3& from, const glm::vec3& forward, const glm::vec3& point, float d, float cosine) const;
};

}  // namespace platform
