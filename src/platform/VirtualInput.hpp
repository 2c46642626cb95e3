// VirtualInput: the on-screen joystick and button layer, read by name ("Horizontal", "Vertical",
// "LT", "RB", "RT").
//
// Rules:
// - axis(name) is the value of an enabled VirtualJoystick that is held and drives that axis (the
//   first one enabled, when several are held); otherwise the runtime's named input axis (set by the
//   host's `axis` and by tests). Joystick values lie in -1..1; an input axis is passed on as set.
// - Buttons are the runtime's named input buttons: button() while held, button_down() / button_up()
//   in the frame the state changed.
// - Without a current runtime every axis reads 0 and every button up.
//
// VirtualJoystick: the movement joystick. Screen pixels run from (0, 0) at the bottom-left.
// - When it is created (awake) it reads the integer key `dynamic_key` of the plain store: any
//   non-zero value puts it in dynamic mode, 0 (or a missing key) leaves it fixed. A later change
//   of the key takes effect only in a joystick created after it.
// - A touch that begins inside the movement area [area_min, area_max] takes the joystick; other
//   touches are ignored. The base is base_position when fixed; when dynamic it is the point where
//   that finger first touched. The value is (finger - base) / radius, shortened to length 1.
// - When the finger lifts (or the joystick is disabled) the value returns to 0 and the base to
//   base_position. Touches are read in update(), so readers in later updates of the same frame see
//   this frame's value and earlier ones last frame's.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace platform {

class VirtualInput {
public:
    VirtualInput() = delete;

    static float axis(std::string_view name);
    static bool button(std::string_view name);
    static bool button_down(std::string_view name);
    static bool button_up(std::string_view name);
};

class VirtualJoystick : public engine::Component {
public:
    std::string horizontal_axis = "Horizontal";      // axis driven by the finger's x
    std::string vertical_axis = "Vertical";          // axis driven by the finger's y
    glm::vec2 area_min{0.0f, 0.0f};                  // movement area, bottom-left corner, pixels
    glm::vec2 area_max{960.0f, 1080.0f};             // movement area, top-right corner, pixels
    glm::vec2 base_position{240.0f, 240.0f};         // the fixed base's centre, pixels
    float radius = 120.0f;                           // finger travel for a full deflection, pixels
    std::string dynamic_key = "DinamikJoystikAcik";  // read once, when the joystick is created

    bool dynamic() const { return dynamic_; }
    bool held() const { return finger_ >= 0; }
    glm::vec2 base() const { return held() ? base_ : base_position; }
    glm::vec2 value() const { return value_; }  // (0, 0) while not held
    // True, with `out` set, when the joystick is held and drives the axis with this name.
    bool axis_value(std::string_view name, float& out) const;

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void update() override;

private:
    void take(int finger, glm::vec2 position);
    void release();
    bool in_area(glm::vec2 position) const;

    bool dynamic_ = false;
    int finger_ = -1;
    glm::vec2 base_{0.0f};
    glm::vec2 value_{0.0f};
};

}  // namespace platform
