// Layers: the 32 named layers an object can be on, and masks built from their names.
//
// The names are fixed for the whole program (the engine's built-ins and the game's own), so a
// name means the same layer in every runtime. Layer numbers outside 0..31 on an object are read
// as layer 0 by the physics. Which layers collide with which is per runtime: see
// Physics::ignore_layer_collision.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int count = 32;

    static constexpr int default_layer = 0;
    static constexpr int transparent_fx = 1;
    static constexpr int ignore_raycast = 2;
    static constexpr int water = 4;
    static constexpr int ui = 5;
    static constexpr int triggers = 8;
    static constexpr int player = 9;
    static constexpr int enemy = 10;
    static constexpr int ground = 11;
    static constexpr int accessible_volume = 13;  // "AccessibleVolume": where boats may go (soft boundaries)

    static constexpr std::uint32_t all = 0xFFFFFFFFu;
    // What ray casts see unless told otherwise: every layer but "Ignore Raycast".
    static constexpr std::uint32_t default_raycast = ~(1u << ignore_raycast);

    // The layer with this exact name; -1 when no layer has it (the empty name included).
    static int name_to_layer(std::string_view name);
    // The layer's name; empty for an unnamed layer or a number outside 0..31.
    static std::string layer_to_name(int layer);
    // The bit of each named layer; an unknown name adds no bit (check with name_to_layer first
    // when the name comes from data).
    static std::uint32_t mask(std::initializer_list<std::string_view> names);
    // 1 << layer for 0..31, 0 otherwise.
    static constexpr std::uint32_t bit(int layer) { return layer >= 0 && layer < count ? 1u << layer : 0u; }
};

}  // namespace engine
