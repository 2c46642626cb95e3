/*
 * Polls the player's enemy finder on a timer and turns the engaged enemy's health into the width
 * of a bar. Each poll resolves the finder and its enemy afresh, so either may vanish between
 * polls, while target carries over from one poll to the next.
 */
#include "game/player/EnemyCan.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"

void EnemyCan::start() {
    invoke_repeating(&EnemyCan::EnemyHeal, 1.0, 0.25);
    Takip();
    invoke(&EnemyCan::Takip, 0.1);
}

void EnemyCan::Takip() { player = runtime().find_object_of_type<DusmanaBak>(); }

void EnemyCan::EnemyHeal() {
    engine::GameObject* container = Enemmi.get();
    if (!container) return;
    const DusmanaBak* finder = player.get();
    // Reads target before this poll updates it, so after a spell without one the bar appears a
    // poll, 0.25 seconds, later.
    container->set_active(target && finder && finder->see);
    engine::GameObject* enemy = finder ? finder->Dusman.get() : nullptr;
    if (enemy) {
        platform::HealthComponent* health = enemy->get_component<platform::HealthComponent>();
        target = health;
        // An enemy without a HealthComponent leaves the last fraction in place.
        if (health) healthPercentage = health->health_fraction();
        if (healthPercentage < 0.0f) healthPercentage = 0.0f;
    } else {
        healthPercentage = 0.0f;
        target = nullptr;
    }
    if (engine::Image* bar = canbar.get()) bar->transform().set_local_scale({healthPercentage, 1.0f, 1.0f});
}

STEPPE_COMPONENT(EnemyCan)
    .field("canbar", &EnemyCan::canbar)
    .field("healthPercentage", &EnemyCan::healthPercentage)
    .field("target", &EnemyCan::target)
    .field("player", &EnemyCan::player)
    .field("Enemmi", &EnemyCan::Enemmi)
    .op("EnemyHeal", &EnemyCan::EnemyHeal)
    .op("Takip", &EnemyCan::Takip);
