// src/game/player/ArmorSystem.hpp — which armor meshes a model of the hero shows.
//
// Rules:
// - When the component wakes, and on SetDefaultArmor: "Armor2" reading 1 shows armor 2, else
//   "Armor3" reading 1 shows armor 3, else armor 1. Showing an armor activates both of its meshes
//   and deactivates the other four.
// - ShowArmor1..3 show that armor whatever is equipped (bound to controls in scene data).
// - Every mesh is optional: an unset one is skipped.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class ArmorSystem : public engine::Component {
public:
    engine::Ref<engine::GameObject> Armor1_Upper, Armor1_Lower;
    engine::Ref<engine::GameObject> Armor2_Upper, Armor2_Lower;
    engine::Ref<engine::GameObject> Armor3_Upper, Armor3_Lower;

    void SetDefaultArmor();  // the equipped armor
    void ShowArmor1();
    void ShowArmor2();
    void ShowArmor3();

    static int equipped_armor();  // 2, 3 or 1, from "Armor2" and "Armor3"

protected:
    void awake() override { SetDefaultArmor(); }

private:
    void show(int armor);  // 1..3
};
