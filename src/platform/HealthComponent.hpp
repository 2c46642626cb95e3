// HealthComponent: a character's current and maximum health, its damage and its death.
//
// Rules (decided once for every character: the player, soldiers, the wolf, the bear, deer):
// - max_health is an integer the game reads and writes; changing it never changes the current
//   health by itself (a refill is an explicit set_health).
// - The current health is a float. It starts at max_health when the component wakes. It is not
//   clamped: a blow larger than what is left takes it below 0, and readers clamp as they need.
// - set_health(v) sets the current health to v as given and raises on_health_changed. A value above
//   0 on a dead character revives it: the death event may then fire again.
// - take_damage(d), d > 0, on a living character: the current health falls by d, then on_damage
//   (carrying d) and on_health_changed run, in that order. Damage to a dead character, and d ≤ 0,
//   change nothing and raise nothing.
// - Death is one rule for both: when the health has reached 0 or less (set or taken) for the first
//   time since the last revive, dead() turns true and on_death runs, once, after the events above.
//   Setting 0 or less on a dead character raises on_health_changed only.
// - The events are SceneEvents: scene data binds operations to them, code adds listeners.
// - Sounds: each blow taken (as take_damage changes the health) plays hurt_sound, and the death
//   plays death_sound, each as a one-shot on the AudioSource of the same object, just before the
//   events of that change run (the killing blow sounds both, the blow first). An empty clip, or
//   no AudioSource on the object, plays nothing; both are empty by default. A death by
//   set_health sounds death_sound only.
#pragma once

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

namespace platform {

class HealthComponent : public engine::Component {
public:
    int max_health = 100;                   // the maximum, whole points
    engine::SceneEventOf<float> on_damage;  // after each blow taken, with its damage
    engine::SceneEvent on_health_changed;   // after every change of the current health
    engine::SceneEvent on_death;            // once, when the health first reaches 0 or less
    engine::AudioClip hurt_sound;           // at each blow taken; none by default
    engine::AudioClip death_sound;          // at the death; none by default

    float current_health() const { return current_; }
    float health_fraction() const;  // current / maximum; 0 when the maximum is 0 or less
    bool dead() const { return dead_; }
    bool full() const { return current_ >= static_cast<float>(max_health); }

    void set_health(float value);
    void take_damage(float damage);
    void take_damage_points(int damage) { take_damage(static_cast<float>(damage)); }

protected:
    void awake() override;

private:
    void die_if_spent();
    void sound(const engine::AudioClip& clip);  // a one-shot on the object's own AudioSource

    float current_ = 100.0f;
    bool dead_ = false;
};

}  // namespace platform
