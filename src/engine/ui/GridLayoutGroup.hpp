// GridLayoutGroup: flows its children's rectangles into a grid of equal cells inside its own.
//
// Headless: nothing is laid out; the values are kept for the game to read and set. Cells of
// `cell_size` pixels fill rows from the top left, as many to a row as fit in the group's width
// less the padding (at least one), `spacing` pixels apart; further rows go on downwards, beyond the
// group's rectangle when there are more (a ScrollRect on the group shows them). Each active child
// with a RectTransform takes one cell in order; children without one take none.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace engine {

class GridLayoutGroup : public Component {
public:
    glm::vec2 cell_size{100.0f};
    glm::vec2 spacing{8.0f};
    float padding = 8.0f;

    // How many cells a row holds in a group `width` pixels wide.
    int columns(float width) const;
};

}  // namespace engine
