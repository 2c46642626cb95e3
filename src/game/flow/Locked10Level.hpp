// Locked10Level: the village button of the menu, open once story level 10 is.
//
// When it starts: with "Level10" reading exactly 1, the Button on MyVillage is interactable and
// Marker is shown while Kilit is hidden; with any other value the button is not interactable,
// Marker is hidden and Kilit shown. Unset references are skipped.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"

class Locked10Level : public engine::Component {
public:
    engine::Ref<engine::GameObject> Kilit;      // lock marker, shown while locked
    engine::Ref<engine::GameObject> Marker;     // marker shown while open
    engine::Ref<engine::GameObject> MyVillage;  // the object of the village button

protected:
    void start() override;
};
