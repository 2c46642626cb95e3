// A colour with alpha, components 0 to 1. Scene data writes [r, g, b, a], [r, g, b] or "#RRGGBB[AA]".
#pragma once

#include <glm/glm.hpp>

namespace engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
