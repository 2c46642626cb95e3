/*
 * Holds a character's health and announces hurt, change and death. Both ways of changing health
 * store the new value first, then run the listeners, and leave death to die_if_spent(), which
 * looks at the health again because a listener may have changed it. The dead flag makes each death
 * announced once, until a health above 0 clears it.
 */
#include "platform/HealthComponent.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/audio/AudioSource.hpp"

namespace platform {

void HealthComponent::awake() {
    current_ = static_cast<float>(max_health);
    // A max_health of 0 or less starts out dead, with no sound and no on_death.
    dead_ = current_ <= 0.0f;
}

float HealthComponent::health_fraction() const {
    if (max_health <= 0) return 0.0f;
    // Not clamped: set_health(120) with a maximum of 100 reads 1.2, and a blow past zero reads
    // negative.
    return current_ / static_cast<float>(max_health);
}

void HealthComponent::set_health(float value) {
    current_ = value;
    // Cleared before the listeners run, so they see a revived character as living. Setting 0 on a
    // dead one leaves it dead and announces no second death.
    if (current_ > 0.0f) dead_ = false;
    on_health_changed.invoke();
    die_if_spent();
}

void HealthComponent::take_damage(float damage) {
    // Written as a negated comparison so that NaN is refused along with zero and negative damage.
    if (dead_ || !(damage > 0.0f)) return;
    current_ -= damage;
    sound(hurt_sound);
    on_damage.invoke(damage);
    on_health_changed.invoke();
    die_if_spent();
}

void HealthComponent::die_if_spent() {
    // A listener may have healed or revived it meanwhile; only a health still at or below 0 dies.
    if (dead_ || current_ > 0.0f || !alive()) return;
    // Set before on_death runs, so a listener that deals more damage cannot start a second death.
    dead_ = true;
    sound(death_sound);
    on_death.invoke();
}

void HealthComponent::sound(const engine::AudioClip& clip) {
    if (!clip) return;
    if (auto* source = get_component<engine::AudioSource>()) source->play_one_shot(clip);
}

}  // namespace platform

using platform::HealthComponent;
STEPPE_COMPONENT(HealthComponent)
    .field("maxHealth", &HealthComponent::max_health)
    .field("onDamage", &HealthComponent::on_damage)
    .field("onHealthChanged", &HealthComponent::on_health_changed)
    .field("onDeath", &HealthComponent::on_death)
    .field("hurtSound", &HealthComponent::hurt_sound)
    .field("deathSound", &HealthComponent::death_sound)
    .view("currentHealth", &HealthComponent::current_health)
    .view("dead", &HealthComponent::dead)
    .op("SetHealth", &HealthComponent::set_health)
    .op("TakeDamage", &HealthComponent::take_damage)
    .op("TakeDamagePoints", &HealthComponent::take_damage_points);
