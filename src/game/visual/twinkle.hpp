// src/game/visual/twinkle.hpp — a torch whose light and glow follow its flame.
//
// start:
//   1. Walks the renderers of its object and its children (active ones, in the engine's order:
//      the object's own, then each child's subtree in child order). The first renderer on an
//      object named "fx_fire" becomes `fire` and ends the walk; for every renderer before it, each
//      material slot whose name starts with "mat_torch_01" becomes `fireSource` (a later match
//      replaces an earlier one). So a flame that comes before the torch head leaves fireSource unset.
//   2. torchLight becomes the first Light on the object or its children.
//   3. With both torchLight and fire, baseIntensity takes the light's intensity.
// late_update, with m = the length of fire's bounds size:
//   - torchLight and fire: the light moves to 0.7 × its position + 0.3 × the flame's bounds centre
//     (world space) and its intensity becomes baseIntensity + m;
//   - fireSource and fire: the torch head's own copy of its material gets "_EmissionColor"
//     (m / 3 + 2.3) in all four components.
// A torch without a light still glows; one without a flame does neither.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"

class twinkle : public engine::Component {
public:
    float baseIntensity = 0.0f;             // the light's intensity at start
    engine::Ref<engine::Light> torchLight;  // found at start
    engine::Ref<engine::Renderer> fire;     // the flame's renderer, found at start
    engine::MaterialSlot fireSource;        // the torch head's material, found at start

protected:
    void start() override;
    void late_update() override;

private:
    void find_renderers();
};
