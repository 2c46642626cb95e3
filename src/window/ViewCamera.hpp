// ViewCamera: the part of the ground plane the window shows, moved by pan, zoom and follow.
//
// Rules:
// - The view is a centre on the ground plane (x, z) and `units_across`, the world width shown
//   across the window; the height follows from the window's aspect. Zoom keeps the world point
//   under the given pixel in place; units_across stays within 2 and 4000.
// - While `follow` is set, update() centres the view on the object tagged "Player" (if any).
// - fit() shows every shape of the scene, as the screenshot picture frames it.
// - Pixels run from the window's top-left corner (y down); north (+z) is up.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/TopDown.hpp"

namespace engine {
class Runtime;
}

namespace steppe::window {

struct ViewCamera {
    glm::vec2 center{0.0f};
    float units_across = 60.0f;
    bool follow = true;

    static constexpr float min_units = 2.0f;
    static constexpr float max_units = 4000.0f;

    engine::TopDownWindow window(int width, int height) const;
    glm::vec2 to_world(glm::vec2 pixel, int width, int height) const;
    glm::vec2 to_pixel(glm::vec2 world, int width, int height) const;
    void pan_pixels(glm::vec2 delta, int width);                         // drags the picture by delta
    void zoom_at(glm::vec2 pixel, float factor, int width, int height);  // factor < 1 zooms in
    void fit(engine::Runtime& runtime, int width, int height);
    void update(engine::Runtime& runtime);
};

}  // namespace steppe::window
