// src/game/water/FishingResultDisplay.hpp — the fishing result panel: it closes itself 3 seconds of
// game time after either result operation (bound from a spot's finalEvent or the panel's own
// buttons). The panel is this component's object; a second call within the 3 seconds adds a
// second close, which finds the panel hidden already. ShowResult shows the panel: scene data has
// no other way to switch an object on, so a spot's finalEvent binds it before Success.
#pragma once

#include "engine/Component.hpp"

class FishingResultDisplay : public engine::Component {
public:
    static constexpr double close_delay = 3.0;  // seconds

    void Success() { invoke(&FishingResultDisplay::CloseResult, close_delay); }
    void FishingUnSuccessful() { invoke(&FishingResultDisplay::CloseResult, close_delay); }
    void ShowResult();   // shows the panel
    void CloseResult();  // hides the panel
};
