// src/game/player/SilverManager.hpp — the silver balance of a scene: loaded from "CurrentSilver" when
// the manager starts, shown in up to three labels, written and saved after every change.
//
// The manager is the only writer of "CurrentSilver"; other components find the scene's manager
// and call AddSilver / ReduceSilver. It never refuses: the shops compare currentSilver with the
// price before they call, and a reduce below the balance leaves it negative.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

class SilverManager : public engine::Component {
public:
    engine::Ref<engine::Text> silverText, silverText2, silverText3;  // each optional
    int currentSilver = 0;                                           // read directly by the shops

    void AddSilver(int goToAdd);  // any amount, zero and negative included
    void ReduceSilver(int goToReduce);

protected:
    void start() override;

private:
    void keep();  // write, show, save
};
