/*
 * Turns the blows reported by the HealthComponent on the same object into short-lived copies of a
 * template. The health component is looked up once, in awake, so one added later goes unheard.
 */
#include "platform/HitParticles.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "platform/HealthComponent.hpp"

namespace platform {

void HitParticles::awake() {
    auto* health = get_component<HealthComponent>();
    if (!health) return;
    hurt_ = health->on_damage.add_listener([this](float) { show(); });
}

// The blow is counted before the template is checked, so shown() rises even when no copy is made.
void HitParticles::show() {
    if (!is_active_and_enabled()) return;
    ++shown_;
    if (effect.empty()) return;
    engine::GameObject* copy = runtime().instantiate(effect, transform().position() + offset);
    if (copy) runtime().destroy(copy, lifetime);
}

}  // namespace platform

using platform::HitParticles;
STEPPE_COMPONENT(HitParticles)
    .field("effect", &HitParticles::effect)
    .field("lifetime", &HitParticles::lifetime)
    .field("offset", &HitParticles::offset)
    .view("shown", &HitParticles::shown);
