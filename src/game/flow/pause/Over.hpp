// src/game/flow/pause/Over.hpp — the game-over menu's helper: its leave buttons restore the time scale.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class Over : public engine::Component {
public:
    engine::Ref<engine::GameObject> OverMenu;  // the menu object; kept for scene data, not used

    void GameOver();  // time scale 1; bound to the buttons that leave the menu
};
