/*
 * Lets the measured bounds of a flame drive a torch: their size sets the light's intensity and the
 * head's emission, and their centre draws the light along. The references are resolved once at
 * start, and late_update does nothing until a flame is among them.
 */
#include "game/visual/twinkle.hpp"

#include <string_view>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Transform.hpp"

void twinkle::find_renderers() {
    for (engine::Renderer* renderer : game_object().get_components_in_children<engine::Renderer>()) {
        if (renderer->game_object().name() == "fx_fire") {
            fire = renderer;
            return;
        }
        for (std::size_t slot = 0; slot < renderer->materials.size(); ++slot)
            if (std::string_view(renderer->materials[slot].name).starts_with("mat_torch_01"))
                fireSource = engine::MaterialSlot{renderer, static_cast<int>(slot)};
    }
}

void twinkle::start() {
    find_renderers();
    torchLight = game_object().get_component_in_children<engine::Light>();
    if (torchLight && fire) baseIntensity = torchLight->intensity;
}

void twinkle::late_update() {
    const engine::Renderer* flame = fire.get();
    if (!flame) return;  // nothing follows a missing flame
    const engine::Bounds box = flame->bounds();
    const float m = glm::length(box.size());
    if (engine::Light* light = torchLight.get()) {
        engine::Transform& t = light->transform();
        // Each call leaves 0.7 of the gap to the flame: 1 unit becomes 0.7, then 0.49.
        t.set_position(0.7f * t.position() + 0.3f * box.center());
        // Built from baseIntensity and not from the current value, so the flame's size does not
        // add up from frame to frame.
        light->intensity = baseIntensity + m;
    }
    if (engine::MaterialState* head = fireSource.get()) {
        // A flame with m = 3 glows at 3 / 3 + 2.3 = 3.3.
        const float glow = m / 3.0f + 2.3f;
        head->set_color("_EmissionColor", engine::Color{glow, glow, glow, glow});
    }
}

STEPPE_COMPONENT(twinkle)
    .field("baseIntensity", &twinkle::baseIntensity)
    .field("torchLight", &twinkle::torchLight)
    .field("fire", &twinkle::fire)
    .field("fireSource", &twinkle::fireSource);
