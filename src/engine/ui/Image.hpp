// Image: a UI graphic showing a sprite. See Graphic for the colour, drawn alpha and cross-fades.
#pragma once

#include "engine/Assets.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class Image : public Graphic {
public:
    Sprite sprite;             // none by default: a plain rectangle of `color`
    float fill_amount = 1.0f;  // share of the image shown, 0 to 1 (a bar's fill)

    void set_fill_amount(float amount);  // clamps to 0..1
};

}  // namespace engine
