// src/game/player/EnemyCan.hpp — the enemy health bar: shows the engaged enemy's health, polled at 4 Hz.
//
// When it starts it finds the scene's DusmanaBak (and again 0.1 seconds later, Takip, in case the
// player came later) and polls with EnemyHeal first after 1 second, then every 0.25 seconds of game
// time for the life of the scene (also while its object is hidden). A poll, with `Enemmi` set:
// shows `Enemmi` when the previous poll left a `target` and the finder's `see` is true, else hides
// it; then takes the finder's `Dusman`: its HealthComponent becomes `target` and, when it has one,
// `healthPercentage` = current / maximum health (0 for a maximum of 0 or less); a value below 0
// reads 0. With no engaged enemy (or no finder) `healthPercentage` = 0 and `target` is cleared.
// Last, `canbar`'s horizontal scale becomes `healthPercentage`. A dead enemy that stays engaged
// keeps an empty bar. With `Enemmi` unset a poll does nothing.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Image.hpp"
#include "platform/HealthComponent.hpp"
#include "game/player/DusmanaBak.hpp"

class EnemyCan : public engine::Component {
public:
    engine::Ref<engine::Image> canbar;              // the bar; its x scale is the fraction
    float healthPercentage = 0.0f;                  // the shown fraction
    engine::Ref<platform::HealthComponent> target;  // the enemy whose health is shown
    engine::Ref<DusmanaBak> player;                 // the scene's finder; found at start
    engine::Ref<engine::GameObject> Enemmi;         // the bar's container, shown while engaged

    // One poll of the engaged enemy's health.
    void EnemyHeal();
    // Finds the scene's DusmanaBak again.
    void Takip();

protected:
    void start() override;
};
