// Health out of reach and no hit effects, for the benchmarks whose fights must never end and
// never spawn.
#pragma once

#include "engine/GameObject.hpp"
#include "game/world/Bot.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"

namespace bench {

inline void make_immortal(engine::GameObject& o) {
    constexpr int lots = 1'000'000'000;
    if (auto* h = o.get_component<platform::HealthComponent>()) {
        h->max_health = lots;
        h->set_health(static_cast<float>(lots));
    }
    if (auto* bot = o.get_component<Bot>()) {
        bot->maxHealth = static_cast<float>(lots);
        bot->blood = {};
    }
    if (auto* effects = o.get_component<platform::HitParticles>()) effects->effect.clear();
}

}  // namespace bench
