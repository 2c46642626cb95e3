// src/game/visual/FireLightScript.hpp — a fire light that flickers on its own.
//
// Every frame: `random` takes a random real from 0 to 150; n is two-dimensional Perlin noise at
// (random, the scaled game time since the run began), brought to 0..1 (glm's noise runs from
// -1 to 1 and is mapped by (x + 1) / 2) and clamped to 0..1; the intensity of fireLight becomes
// minIntensity + (maxIntensity - minIntensity) × n. So it never leaves the span between the two
// (either may be the larger). Without a light nothing changes but `random`.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/render/Light.hpp"

class FireLightScript : public engine::Component {
public:
    float minIntensity = 0.0f;
    float maxIntensity = 0.0f;
    engine::Ref<engine::Light> fireLight;
    float random = 0.0f;  // the last draw

protected:
    void update() override;
};
