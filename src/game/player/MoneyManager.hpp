// src/game/player/MoneyManager.hpp — the money balance of a scene: loaded from "CurrentMoney" when the
// manager starts, shown in up to three labels, written and saved after every change.
//
// The manager is the only writer of "CurrentMoney"; other components find the scene's manager
// and call AddMoney / ReduceMoney. It never refuses: the shops compare currentGold with the price
// before they call, and a reduce below the balance leaves it negative.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

class MoneyManager : public engine::Component {
public:
    engine::Ref<engine::Text> moneyText, moneyText2, moneyText3;  // each optional
    int currentGold = 0;                                          // read directly by the shops

    void AddMoney(int goToAdd);  // any amount, zero and negative included
    void ReduceMoney(int goToReduce);

protected:
    void start() override;

private:
    void keep();  // write, show, save
};
