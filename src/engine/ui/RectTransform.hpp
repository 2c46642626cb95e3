// RectTransform: the rectangle a UI element takes inside its parent's rectangle.
//
// Headless: nothing is laid out or drawn; the values are kept for the game to read and set.
// The anchors are fractions of the parent's rectangle (0,0 bottom left, 1,1 top right); the
// anchored position is the pivot's offset from the anchor point, in pixels; size_delta is the
// size beyond the span between the anchors. With both anchors at one point it is plain size.
// The edge offsets are derived: offset_min = anchored_position - size_delta × pivot, and
// offset_max = anchored_position + size_delta × (1 - pivot); setting one keeps the other edge.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace engine {

class RectTransform : public Component {
public:
    glm::vec2 anchored_position{0.0f};  // pixels from the anchor point to the pivot
    glm::vec2 size_delta{100.0f};       // pixels beyond the span between the anchors
    glm::vec2 pivot{0.5f};              // fraction of the rectangle it turns and sizes about
    glm::vec2 anchor_min{0.5f};         // fraction of the parent's rectangle
    glm::vec2 anchor_max{0.5f};         // fraction of the parent's rectangle

    glm::vec2 offset_min() const;                  // lower left edge, pixels from anchor_min
    glm::vec2 offset_max() const;                  // upper right edge, pixels from anchor_max
    void set_offset_min(const glm::vec2& offset);  // moves the lower left edge only
    void set_offset_max(const glm::vec2& offset);  // moves the upper right edge only
    // Anchors at (0,0) and (1,1), both edge offsets 0: the rectangle covers its parent's.
    void stretch_to_parent();
};

}  // namespace engine
