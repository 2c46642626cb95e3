// src/game/player/CanManager.hpp — the player's heals, and the health bonus of the equipped shield and
// armor.
//
// Rules:
// - start: the heal count is "CurrentHeal" (written 1 when the key is missing) and every count
//   text that is set shows it. Outside the scene "Menu" the scene's PlayerCharacter becomes
//   `Player`, and KalkanaGoreCanEkle then ArmoraGoreCanEkle are scheduled 1 second later, in this
//   order, so the shield's percentage applies to the maximum without the armor's bonus. In "Menu"
//   only the count and its texts work.
// - AddCan / ReduceCan have no bound either way; they write "CurrentHeal" (no save: the next
//   explicit save elsewhere makes it durable) and refresh the texts.
// - CanFulle, the heal button, spends one heal only when it can be used: at least one heal, health
//   below the maximum, player alive. Every refusal shows "Health is Full" on the player's message
//   line and keeps the count.
// - Bonuses are never stored: they are added once a scene, to the maximum the player has then.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

namespace platform {
class HealthComponent;
}

class CanManager : public engine::Component {
public:
    engine::Ref<engine::Text> canText, canText2, canText3;  // each optional
    int currentCan = 0;                                     // the heal count
    engine::Ref<engine::GameObject> Player;                 // found at start outside "Menu"
    engine::Ref<engine::GameObject> Bar;                    // carries CanBari; optional

    void AddCan(int goToAdd);  // any amount; writes "CurrentHeal"
    void ReduceCan(int goToReduce);
    void CanFulle();            // the heal button
    void KalkanaGoreCanEkle();  // shield bonus, by the first "Kalkan<N>" reading 1
    void ArmoraGoreCanEkle();   // armor bonus: "Armor2" +1000, else "Armor3" +2000

    // The shield bonus table: the percentage for shield n (1..7), -1 for shield 1, which writes
    // the maximum back unchanged.
    static int shield_percent(int n);

protected:
    void start() override;

private:
    platform::HealthComponent* health() const;  // null without a player or its HealthComponent
    void keep();                                // write the key, refresh the texts
};
