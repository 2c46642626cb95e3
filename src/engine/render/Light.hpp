// Light: a light source. Headless: nothing is lit; the values are kept for the game to read and
// change (a torch's flicker sets the intensity every frame). A disabled light gives no light.
#pragma once

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace engine {

class Light : public Component {
public:
    Color color;             // white by default
    float intensity = 1.0f;  // brightness multiplier, 0 and up
    float range = 10.0f;     // metres a point or spot light reaches
};

}  // namespace engine
