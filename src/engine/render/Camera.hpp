// Camera: a perspective view into the world, used to turn screen points into rays.
//
// The camera looks along its object's +Z (Transform::forward) with +Y up. Screen pixels run from
// (0, 0) at the bottom-left to (screen_width, screen_height) at the top-right of the runtime's
// Device; the aspect ratio is the device's. Nothing is drawn (the runtime is headless); the
// camera is state that the game and the screen capture read.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/physics/Shapes.hpp"

namespace engine {

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // vertical, degrees
    float near_clip = 0.3f;       // distance of the near plane, world units
    float far_clip = 1000.0f;     // distance of the far plane, world units

    // The main camera: the first enabled Camera on an active object tagged "MainCamera" (in
    // creation order), else the first enabled Camera on an active object; null when there is none.
    static Camera* main(Runtime& runtime);

    // Screen width / height of the device (1 for a degenerate screen).
    float aspect() const;
    // The ray from the near plane through the pixel; direction is unit length. Pixels outside the
    // screen give rays outside the view, by the same projection.
    Ray screen_point_to_ray(const glm::vec2& pixel) const;
    // The pixel a world point projects to (x, y) and its depth along the view axis (z, world
    // units; negative behind the camera, where x and y mean nothing).
    glm::vec3 world_to_screen_point(const glm::vec3& world) const;
};

}  // namespace engine
