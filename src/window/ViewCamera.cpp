/*
 * Converts between window pixels and points on the ground plane, and moves, turns and scales the
 * part of the plane that is shown. One scale, units_across over the window's width, serves both
 * axes, so the height shown follows from the window's shape. Widths and heights are raised to at
 * least 1, so a window without a size never divides by zero. update() sets the heading on each
 * call and, while follow is set, overwrites the centre; pan_pixels() therefore clears follow, or
 * the next update would undo the drag.
 */
#include "window/ViewCamera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"

namespace steppe::window {

engine::TopDownWindow ViewCamera::window(int width, int height) const {
    const float half_w = units_across * 0.5f;
    // With 60 units across, a 1200 x 600 window gives half_w 30 and half_h 15.
    const float half_h = half_w * static_cast<float>(std::max(1, height)) / static_cast<float>(std::max(1, width));
    return {center - glm::vec2(half_w, half_h), center + glm::vec2(half_w, half_h), heading};
}

const ViewCamera::Turn& ViewCamera::turn() const {
    // The starting Turn already holds the directions of heading 0, so it is valid before the first
    // recomputation.
    if (turn_.heading != heading)
        turn_ = {heading, {std::sin(heading), std::cos(heading)}, {std::cos(heading), -std::sin(heading)}};
    return turn_;
}

glm::vec2 ViewCamera::to_world(glm::vec2 pixel, int width, int height) const {
    const float per_pixel = units_across / static_cast<float>(std::max(1, width));
    // Pixel y runs down, so y is taken from the middle to count upwards. At 800 x 600, 60 units
    // across and heading 0, pixel (600, 300) is 200 pixels right of the middle, 15 units from the
    // centre.
    const glm::vec2 from_middle{pixel.x - static_cast<float>(std::max(1, width)) * 0.5f,
                                static_cast<float>(std::max(1, height)) * 0.5f - pixel.y};
    return center + (right() * from_middle.x + up() * from_middle.y) * per_pixel;
}

glm::vec2 ViewCamera::to_pixel(glm::vec2 world, int width, int height) const {
    const float per_unit = static_cast<float>(std::max(1, width)) / units_across;
    const glm::vec2 d = world - center;
    const Turn& t = turn();
    // The directions are perpendicular unit vectors, so the two dot products undo to_world().
    return {static_cast<float>(std::max(1, width)) * 0.5f + glm::dot(d, t.right) * per_unit,
            static_cast<float>(std::max(1, height)) * 0.5f - glm::dot(d, t.up) * per_unit};
}

glm::vec2 ViewCamera::screen_direction(glm::vec2 ground) const {
    const glm::vec2 d{glm::dot(ground, right()), -glm::dot(ground, up())};
    const float n = glm::length(d);
    return n > 1e-4f ? d / n : glm::vec2(0.0f, -1.0f);
}

void ViewCamera::pan_pixels(glm::vec2 delta, int width) {
    const float per_pixel = units_across / static_cast<float>(std::max(1, width));
    // Dragging the picture right moves the centre left; dragging it down moves the centre up the
    // view.
    center += (up() * delta.y - right() * delta.x) * per_pixel;
    follow = false;
}

void ViewCamera::zoom_at(glm::vec2 pixel, float factor, int width, int height) {
    const glm::vec2 before = to_world(pixel, width, height);
    units_across = std::clamp(units_across * factor, min_units, max_units);
    const glm::vec2 after = to_world(pixel, width, height);
    // Both points are measured around the clamped zoom, so at a limit they agree and the centre
    // stays.
    center += before - after;
}

void ViewCamera::fit(engine::Runtime& runtime, int width, int height) {
    const engine::TopDownWindow w = engine::top_down_window(runtime, width, height);
    center = (w.min + w.max) * 0.5f;
    // The scene's rectangle as the turned view holds it: across and up the window.
    const glm::vec2 span = w.max - w.min;
    const float c = std::abs(std::cos(heading)), s = std::abs(std::sin(heading));
    // These are the sides of the box around the turned rectangle. A 100 x 40 span at a quarter
    // turn is 40 across and 100 tall; at aspect 2 the height then needs 200 units across.
    const float across = span.x * c + span.y * s, tall = span.x * s + span.y * c;
    const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    units_across = std::clamp(std::max(across, tall * aspect), min_units, max_units);
}

void ViewCamera::update(engine::Runtime& runtime) {
    // Set before the early returns, so the view keeps turning when nothing is followed.
    heading = turns ? camera_heading(runtime) : 0.0f;
    if (!follow) return;
    const engine::GameObject* player = runtime.find_with_tag("Player");
    if (!player || !player->active_in_hierarchy()) return;
    const glm::vec3 p = player->transform().position();
    center = {p.x, p.z};
}

float camera_heading(engine::Runtime& runtime) {
    const engine::Camera* camera = engine::Camera::main(runtime);
    if (!camera) return 0.0f;
    const glm::vec3 f = camera->transform().forward();
    if (glm::length(glm::vec2(f.x, f.z)) <= 1e-4f) return 0.0f;
    // x comes first so that +z gives 0 and +x a quarter turn, clockwise from north.
    return std::atan2(f.x, f.z);
}

}  // namespace steppe::window
