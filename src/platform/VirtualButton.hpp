// VirtualButton: an on-screen button of VirtualInput, on the object of its picture (an Image with a
// RectTransform): while a finger or the pointer that went down on the picture stays down, the
// named input button ("RB", "RT", ...) is held; it is let go when the last such finger lifts. The
// screen that draws the picture presses it (the window), since only it knows where the picture
// lies; the game reads the button through VirtualInput as any other.
#pragma once

#include <string>

#include "engine/Component.hpp"

namespace platform {

class VirtualButton : public engine::Component {
public:
    std::string button;  // the input button held while pressed
};

}  // namespace platform
