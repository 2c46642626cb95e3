// src/game/player/PayMoney.hpp — pays money from scene data that cannot reach the scene's MoneyManager
// by reference, such as a template placed in many scenes (the gold pickup).
//
// AddMoney(n) hands n to the scene's MoneyManager (the first active one, found when first needed
// and kept while it lives), which adds, shows and saves as usual; with no manager in the scene
// nothing is paid and an error says so. Hide() hides this component's own object, as a one-shot
// pickup disappears once taken.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "game/player/MoneyManager.hpp"

class PayMoney : public engine::Component {
public:
    engine::Ref<MoneyManager> theMM;  // the scene's manager; found when empty

    void AddMoney(int goToAdd);
    void Hide();
};
