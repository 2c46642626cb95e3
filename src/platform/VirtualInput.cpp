/*
 * Answers axis and button queries by name and runs the on-screen joystick behind the axes. Enabled
 * joysticks put themselves in a shared list; an axis query walks that list first and falls back to
 * the current runtime's input, while buttons go straight to the input. Each joystick captures one
 * finger in its update and keeps the resulting value until the next update or release.
 */
#include "platform/VirtualInput.hpp"

#include <algorithm>
#include <vector>

#include "engine/Input.hpp"
#include "engine/Registry.hpp"
#include "engine/RunValue.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"

namespace platform {

namespace {

// Enabled joysticks in the order they were enabled; a new runtime starts with none.
engine::RunValue<std::vector<engine::Ref<VirtualJoystick>>> joysticks;

}  // namespace

float VirtualInput::axis(std::string_view name) {
    float value = 0.0f;
    // A held joystick answers even when its value is 0, so the input axis can't leak through while
    // a finger rests at the centre.
    for (const engine::Ref<VirtualJoystick>& joystick : joysticks.get())
        if (joystick && joystick->axis_value(name, value)) return value;
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->input().axis(name) : 0.0f;
}

bool VirtualInput::button(std::string_view name) {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime && runtime->input().button(name);
}

bool VirtualInput::button_down(std::string_view name) {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime && runtime->input().button_down(name);
}

bool VirtualInput::button_up(std::string_view name) {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime && runtime->input().button_up(name);
}

bool VirtualJoystick::axis_value(std::string_view name, float& out) const {
    if (!held()) return false;
    // If both axes carry the same name, x wins.
    if (name == horizontal_axis) {
        out = value_.x;
        return true;
    }
    if (name == vertical_axis) {
        out = value_.y;
        return true;
    }
    return false;
}

void VirtualJoystick::awake() { dynamic_ = runtime().storage().get_int(dynamic_key) != 0; }

void VirtualJoystick::on_enable() { joysticks->push_back(engine::Ref<VirtualJoystick>(this)); }

void VirtualJoystick::on_disable() {
    release();
    // Dead references are dropped along with this one.
    std::erase_if(joysticks.get(), [this](const engine::Ref<VirtualJoystick>& j) { return !j || j.get() == this; });
}

void VirtualJoystick::update() {
    const std::vector<engine::Touch>& touches = runtime().input().touches();
    if (!held()) {
        for (const engine::Touch& touch : touches)
            if (touch.phase == engine::TouchPhase::Began && in_area(touch.position)) {
                take(touch.finger, touch.position);
                break;
            }
        // A finger taken just now goes on to the code below, so the value is set in the same
        // frame. With a fixed base at (240, 240) and radius 120, a touch at (300, 240) reads (0.5,
        // 0) at once; a dynamic base starts at (0, 0).
        if (!held()) return;
    }
    const auto mine =
        std::find_if(touches.begin(), touches.end(), [this](const engine::Touch& t) { return t.finger == finger_; });
    // A finger that has vanished from the list is treated like a lifted one, so the stick can't
    // stay deflected.
    if (mine == touches.end() || mine->phase == engine::TouchPhase::Ended ||
        mine->phase == engine::TouchPhase::Canceled) {
        release();
        return;
    }
    // A radius of 0 or less gives no deflection instead of a division by zero.
    glm::vec2 offset = radius > 0.0f ? (mine->position - base_) / radius : glm::vec2(0.0f);
    // Shortening the whole vector keeps its direction: (3, 4) becomes (0.6, 0.8), where clamping
    // each axis would give (1, 1).
    if (const float length = glm::length(offset); length > 1.0f) offset /= length;
    value_ = offset;
}

void VirtualJoystick::take(int finger, glm::vec2 position) {
    finger_ = finger;
    // The base is fixed for the whole drag; a dynamic one doesn't follow the finger.
    base_ = dynamic_ ? position : base_position;
}

void VirtualJoystick::release() {
    finger_ = -1;
    value_ = glm::vec2(0.0f);
}

bool VirtualJoystick::in_area(glm::vec2 position) const {
    // Sorting the corners lets the area be given with them swapped; its edges count as inside.
    const glm::vec2 low = glm::min(area_min, area_max), high = glm::max(area_min, area_max);
    return position.x >= low.x && position.x <= high.x && position.y >= low.y && position.y <= high.y;
}

}  // namespace platform

using platform::VirtualJoystick;
STEPPE_COMPONENT(VirtualJoystick)
    .field("horizontalAxis", &VirtualJoystick::horizontal_axis)
    .field("verticalAxis", &VirtualJoystick::vertical_axis)
    .field("areaMin", &VirtualJoystick::area_min)
    .field("areaMax", &VirtualJoystick::area_max)
    .field("basePosition", &VirtualJoystick::base_position)
    .field("radius", &VirtualJoystick::radius)
    .field("dynamicKey", &VirtualJoystick::dynamic_key);
