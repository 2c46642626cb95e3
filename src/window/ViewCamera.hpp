// ViewCamera: the part of the ground plane the window shows, moved by pan, zoom and follow, and
// turned with the game camera's heading.
//
// Rules:
// - The view is a centre on the ground plane (x, z), `units_across`, the world width shown
//   across the window (the height follows from the window's aspect), and `heading`, the ground
//   direction shown up the window (radians clockwise from north, +z): (sin heading, cos heading)
//   points up the window and (cos heading, -sin heading) to its right. Zoom keeps the world point
//   under the given pixel in place; units_across stays within 2 and 4000. A pan drags the picture
//   along the window's own axes, whatever the heading.
// - While `follow` is set, update() centres the view on the object tagged "Player" (if any).
//   While `turns` is set, update() takes the heading of the main camera (its forward flattened on
//   the ground, as the joystick's forward reads it; north when it has none or looks straight
//   down); otherwise the view is north-up.
// - fit() shows every shape of the scene, as the screenshot picture frames it (turned, the whole
//   of that frame fits the window).
// - Pixels run from the window's top-left corner (y down).
#pragma once

#include <cmath>

#include <glm/glm.hpp>

#include "engine/render/TopDown.hpp"

namespace engine {
class Runtime;
}

namespace steppe::window {

struct ViewCamera {
    glm::vec2 center{0.0f};
    float units_across = 60.0f;
    float heading = 0.0f;
    bool follow = true;
    bool turns = false;

    static constexpr float min_units = 2.0f;
    static constexpr float max_units = 4000.0f;

    engine::TopDownWindow window(int width, int height) const;  // the rectangle before the turn, and the turn
    glm::vec2 to_world(glm::vec2 pixel, int width, int height) const;
    glm::vec2 to_pixel(glm::vec2 world, int width, int height) const;
    // Where a ground direction (x, z) points in the window (y down); up the window when it has no length.
    glm::vec2 screen_direction(glm::vec2 ground) const;
    glm::vec2 up() const { return turn().up; }                           // ground direction up the window
    glm::vec2 right() const { return turn().right; }                     // ground direction to its right
    void pan_pixels(glm::vec2 delta, int width);                         // drags the picture by delta
    void zoom_at(glm::vec2 pixel, float factor, int width, int height);  // factor < 1 zooms in
    void fit(engine::Runtime& runtime, int width, int height);
    void update(engine::Runtime& runtime);

private:
    struct Turn {
        float heading = 0.0f;
        glm::vec2 up{0.0f, 1.0f}, right{1.0f, 0.0f};
    };
    const Turn& turn() const;  // the heading's directions, worked out again only when it changes
    mutable Turn turn_;
};

// The main camera's heading (radians clockwise from north); 0 without a camera or when it looks
// straight down.
float camera_heading(engine::Runtime& runtime);

}  // namespace steppe::window
