// src/game/visual/RectTrans.hpp — a screen layout for squarer screens.
//
// When created (awake): Analog becomes the active object named "Analog" (the movement joystick).
// Screens whose aspect (the main camera's, or the device's screen when there is no camera) is
// above 1.51 keep the scene data's layout; at 1.51 or below the component's own rectangle is
// stretched over its parent (anchors (0, 0) and (1, 1), edge offsets 0), Analog's rectangle
// goes to the anchored position (100, 0) and Enemy's to (0, -100). Each step needs its
// rectangle; a missing one is passed over.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class RectTrans : public engine::Component {
public:
    engine::Ref<engine::GameObject> Analog;  // found by name
    engine::Ref<engine::GameObject> Enemy;   // scene data

    static constexpr float widest_squarer_aspect = 1.51f;

protected:
    void awake() override;
};
