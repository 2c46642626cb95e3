// VerticalLayoutGroup: stacks its children's rectangles from the top of its own, one under another.
//
// Headless: nothing is laid out; the values are kept for the game to read and set. Each active
// child with a RectTransform keeps its own height (size_delta.y) and takes the group's width less
// the padding on both sides; `spacing` pixels lie between two children, `padding` pixels around
// them all. Children without a RectTransform take no room.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class VerticalLayoutGroup : public Component {
public:
    float spacing = 8.0f;
    float padding = 8.0f;
};

}  // namespace engine
