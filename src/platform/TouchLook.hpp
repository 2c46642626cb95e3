// TouchLook: turns the camera's heading (its object's yaw) as a finger drags across the screen's
// right half, or as the look axis (a gamepad's right stick) is held; the player's movement follows
// the main camera's heading (Steering.hpp), so the joystick's "forward" turns with it.
//
// Rules:
// - When it is created (awake) it reads the float key `sensitivity_key` of the plain store (the
//   options' camera sensitivity); a missing key reads `default_sensitivity`. A later change takes
//   effect in a TouchLook created after it (the next scene), as the joystick's option does.
// - A touch that begins at or right of `area_from` × the device's screen width takes the look;
//   others are left to the joystick and the buttons. While that finger moves, the heading turns by
//   its horizontal travel × degrees_per_pixel × sensitivity (rightwards turns right); it lets go
//   when the finger lifts or the component is disabled.
// - Every frame the axis `look_axis` (-1..1) turns it by axis × degrees_per_second × sensitivity ×
//   frame time.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace platform {

class TouchLook : public engine::Component {
public:
    float area_from = 0.5f;                             // share of the screen's width left of the look area
    float degrees_per_pixel = 0.05f;                    // at sensitivity 1
    float degrees_per_second = 30.0f;                   // the look axis at full tilt, at sensitivity 1
    std::string look_axis = "Look Horizontal";          // the gamepad's right stick
    std::string sensitivity_key = "CameraSensitivity";  // read once, when created
    float default_sensitivity = 4.0f;                   // without the key

    float sensitivity() const { return sensitivity_; }
    bool held() const { return finger_ >= 0; }

protected:
    void awake() override;
    void on_disable() override { finger_ = -1; }
    void update() override;

private:
    void turn(float degrees);

    float sensitivity_ = 4.0f;
    int finger_ = -1;
    float last_x_ = 0.0f;
};

}  // namespace platform
