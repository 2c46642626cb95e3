/*
 * Sets a light's intensity each frame from noise sampled at a random place.
 */
#include "game/visual/FireLightScript.hpp"

#include <algorithm>

#include <glm/gtc/noise.hpp>

#include "engine/Random.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

void FireLightScript::update() {
    // A new place every frame makes successive samples unrelated, so the light jumps rather than
    // glides.
    random = runtime().random().range(0.0f, 150.0f);
    const float noise = glm::perlin(glm::vec2(random, static_cast<float>(runtime().time())));
    // Noise 0.5 gives n = 0.75; between intensities 1 and 3 that is 2.5.
    const float n = std::clamp((noise + 1.0f) * 0.5f, 0.0f, 1.0f);
    if (engine::Light* light = fireLight.get()) light->intensity = minIntensity + (maxIntensity - minIntensity) * n;
}

STEPPE_COMPONENT(FireLightScript)
    .field("minIntensity", &FireLightScript::minIntensity)
    .field("maxIntensity", &FireLightScript::maxIntensity)
    .field("fireLight", &FireLightScript::fireLight)
    .field("random", &FireLightScript::random);
