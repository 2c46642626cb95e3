/*
 * Keeps one compile-time table of layer names, indexed by layer number, and answers lookups in
 * both directions from it.
 */
#include "engine/physics/Layers.hpp"

#include <array>

namespace engine {

namespace {

// Slots not assigned here, such as 3, stay empty views, which marks them unnamed.
constexpr std::array<std::string_view, Layers::count> names = [] {
    std::array<std::string_view, Layers::count> n{};
    n[Layers::default_layer] = "Default";
    n[Layers::transparent_fx] = "TransparentFX";
    n[Layers::ignore_raycast] = "Ignore Raycast";
    n[Layers::water] = "Water";
    n[Layers::ui] = "UI";
    n[Layers::triggers] = "Triggers";
    n[Layers::player] = "Player";
    n[Layers::enemy] = "Enemy";
    n[Layers::ground] = "Ground";
    n[Layers::accessible_volume] = "AccessibleVolume";
    return n;
}();

}  // namespace

int Layers::name_to_layer(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot.
    if (name.empty()) return -1;
    for (int i = 0; i < count; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::layer_to_name(int layer) {
    if (layer < 0 || layer >= count) return {};
    return std::string(names[layer]);
}

std::uint32_t Layers::mask(std::initializer_list<std::string_view> layer_names) {
    std::uint32_t m = 0;
    // "Water" and "Player" give 16 | 512 = 528.
    for (std::string_view name : layer_names) m |= bit(name_to_layer(name));
    return m;
}

}  // namespace engine
