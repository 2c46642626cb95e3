/*
 * Turns its object about the vertical axis from two sources that add up in the same frame: the
 * drag of one captured finger and a held input axis. The finger's id is the state that links
 * frames: it is taken on a new touch, followed while it lasts and cleared when it ends.
 */
#include "platform/TouchLook.hpp"

#include <algorithm>

#include "engine/Input.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"

namespace platform {

void TouchLook::awake() {
    const engine::Storage& store = runtime().storage();
    sensitivity_ = store.has_key(sensitivity_key) ? store.get_float(sensitivity_key) : default_sensitivity;
}

void TouchLook::update() {
    const engine::Input& input = runtime().input();
    const std::vector<engine::Touch>& touches = input.touches();
    if (!held()) {
        // A 1920-pixel screen with a share of 0.5 takes touches from x = 960.
        const float from = area_from * static_cast<float>(runtime().device().screen_width);
        for (const engine::Touch& touch : touches)
            if (touch.phase == engine::TouchPhase::Began && touch.position.x >= from) {
                // The starting x is stored too, so the next frame's turn measures only travel
                // since the touch began.
                finger_ = touch.finger;
                last_x_ = touch.position.x;
                break;
            }
    } else {
        const auto mine = std::find_if(touches.begin(), touches.end(),
                                       [this](const engine::Touch& t) { return t.finger == finger_; });
        // A finger missing from the list counts as lifted; otherwise the look would stay captured.
        if (mine == touches.end() || mine->phase == engine::TouchPhase::Ended ||
            mine->phase == engine::TouchPhase::Canceled) {
            finger_ = -1;
        } else {
            // Travel is already a per-frame amount, so no frame time here: 100 pixels × 0.05 × 4
            // is 20 degrees.
            turn((mine->position.x - last_x_) * degrees_per_pixel * sensitivity_);
            last_x_ = mine->position.x;
        }
    }
    const float axis = std::clamp(input.axis(look_axis), -1.0f, 1.0f);
    if (axis != 0.0f) turn(axis * degrees_per_second * sensitivity_ * static_cast<float>(runtime().delta_time()));
}

void TouchLook::turn(float degrees) {
    if (degrees != 0.0f) transform().rotate({0.0f, degrees, 0.0f}, true);
}

}  // namespace platform

using platform::TouchLook;
STEPPE_COMPONENT(TouchLook)
    .field("areaFrom", &TouchLook::area_from)
    .field("degreesPerPixel", &TouchLook::degrees_per_pixel)
    .field("degreesPerSecond", &TouchLook::degrees_per_second)
    .field("lookAxis", &TouchLook::look_axis)
    .field("sensitivityKey", &TouchLook::sensitivity_key)
    .field("defaultSensitivity", &TouchLook::default_sensitivity);
