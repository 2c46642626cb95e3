#include "window/ViewCamera.hpp"

#include <algorithm>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"

namespace steppe::window {

engine::TopDownWindow ViewCamera::window(int width, int height) const {
    const float half_w = units_across * 0.5f;
    const float half_h = half_w * static_cast<float>(std::max(1, height)) / static_cast<float>(std::max(1, width));
    return {center - glm::vec2(half_w, half_h), center + glm::vec2(half_w, half_h)};
}

glm::vec2 ViewCamera::to_world(glm::vec2 pixel, int width, int height) const {
    const engine::TopDownWindow w = window(width, height);
    const float per_pixel = units_across / static_cast<float>(std::max(1, width));
    return {w.min.x + pixel.x * per_pixel, w.max.y - pixel.y * per_pixel};
}

glm::vec2 ViewCamera::to_pixel(glm::vec2 world, int width, int height) const {
    const engine::TopDownWindow w = window(width, height);
    const float per_unit = static_cast<float>(std::max(1, width)) / units_across;
    return {(world.x - w.min.x) * per_unit, (w.max.y - world.y) * per_unit};
}

void ViewCamera::pan_pixels(glm::vec2 delta, int width) {
    const float per_pixel = units_across / static_cast<float>(std::max(1, width));
    center += glm::vec2(-delta.x, delta.y) * per_pixel;
    follow = false;
}

void ViewCamera::zoom_at(glm::vec2 pixel, float factor, int width, int height) {
    const glm::vec2 before = to_world(pixel, width, height);
    units_across = std::clamp(units_across * factor, min_units, max_units);
    const glm::vec2 after = to_world(pixel, width, height);
    center += before - after;
}

void ViewCamera::fit(engine::Runtime& runtime, int width, int height) {
    const engine::TopDownWindow w = engine::top_down_window(runtime, width, height);
    center = (w.min + w.max) * 0.5f;
    units_across = std::clamp(w.max.x - w.min.x, min_units, max_units);
}

void ViewCamera::update(engine::Runtime& runtime) {
    if (!follow) return;
    const engine::GameObject* player = runtime.find_with_tag("Player");
    if (!player || !player->active_in_hierarchy()) return;
    const glm::vec3 p = player->transform().position();
    center = {p.x, p.z};
}

}  // namespace steppe::window
