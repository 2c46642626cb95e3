// Canvas: marks the root of a UI tree. Headless: nothing is drawn; the order is kept for the game.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class Canvas : public Component {
public:
    int sort_order = 0;  // canvases with a higher order are drawn over lower ones
};

}  // namespace engine
