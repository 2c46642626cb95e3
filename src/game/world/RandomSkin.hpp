// src/game/world/RandomSkin.hpp — dresses a character once, when it is created (awake, before its
// first frame): a random costume material, one random face, one random shield, and a helmet with a
// random material that is worn half of the time.
//
// The random numbers are drawn from the runtime's generator in this order, each index uniform
// over its list:
//   1. skins not empty: costume gets skins[i] (drawn even when costume is unset);
//   2. faces not empty: j; faces[0] is hidden, then faces[j] shown (one face: it stays visible);
//   3. shields not empty: shields[k] is shown;
//   4. helmet set: from skins when helmetandskinsameuv, else helmetSkins, a fresh index (not the
//      costume's) gives the material of the helmet's skinned mesh renderer (on the helmet or
//      below it); an empty list leaves it and draws nothing. Then a draw of 0..49 shows the
//      helmet when 25 or more and hides it otherwise.
// A face, shield or helmet reference that is gone is passed over; the draws stay the same.
#pragma once

#include <vector>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

class RandomSkin : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> faces;    // the scene data shows only the first
    std::vector<engine::Ref<engine::GameObject>> shields;  // all hidden in the scene data
    std::vector<engine::MaterialAsset> skins;              // costume materials
    std::vector<engine::MaterialAsset> helmetSkins;        // helmet materials
    bool helmetandskinsameuv = false;                      // the helmet takes its material from skins
    engine::Ref<engine::SkinnedMeshRenderer> costume;      // the body dressed
    engine::Ref<engine::GameObject> helmet;                // optional

protected:
    void awake() override;

private:
    void dress_helmet(engine::GameObject& worn);
};
