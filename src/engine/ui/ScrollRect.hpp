// ScrollRect: a rectangle that shows a window onto its children, which may reach beyond it.
//
// Headless: nothing is drawn or clipped; the values are kept for the game to read and set. The
// children are laid out as usual inside this object's rectangle, then moved by `scroll` (pixels:
// x to the left, y upwards, so a positive y shows rows further down); only the part of them inside
// this object's rectangle is seen or reached by a finger. A direction that is off keeps 0.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace engine {

class ScrollRect : public Component {
public:
    bool horizontal = false;
    bool vertical = true;
    glm::vec2 scroll{0.0f};
};

}  // namespace engine
