// src/game/water/HorseSwim.hpp — the game's additions to the horse's swimming: SwimEnter and SwimExit,
// bound in scene data to the horse's on_swim_enter / on_swim_exit events, set and clear the
// program-wide Silah::Swimmming flag. The horse's health (its damage receiver) stays the
// platform's HealthComponent, so these two operations live on this small component beside it.
// The weapons are left alone: riding through water keeps them in hand.
#pragma once

#include "engine/Component.hpp"

class HorseSwim : public engine::Component {
public:
    void SwimEnter();  // sets Silah::Swimmming
    void SwimExit();   // clears Silah::Swimmming
};
