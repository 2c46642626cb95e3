// src/game/shops/SelectedBoat.hpp — the world's harbour: shows the boat selected in the boat shop.
//
// `boats` are the world boats in the boat shop's order; all but boat 0 start hidden in the scene.
// At start `currentBoat` = "selectedBoatID", boat 0 is hidden and boat `currentBoat` shown (so boat
// 0 stays when it is the selected one). A selection made during a scene shows at the next start.
// A stored selection that names no world boat (a damaged save) is reported to the error log and
// boat 0 stays shown.
#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class SelectedBoat : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> boats;  // the world boats, in the shop's order
    int currentBoat = 0;                                 // the boat shown

protected:
    void start() override;
};
