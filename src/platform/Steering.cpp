/*
 * Reads the movement axes and the main camera afresh on each call and keeps no state; the second
 * function turns a move into a position, through the navigation system when that yields one.
 */
#include "platform/Steering.hpp"

#include <glm/gtx/norm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/render/Camera.hpp"
#include "platform/VirtualInput.hpp"

namespace platform {

glm::vec3 steering_direction(engine::Runtime& runtime) {
    const glm::vec2 axes{VirtualInput::axis("Horizontal"), VirtualInput::axis("Vertical")};
    if (axes == glm::vec2(0.0f)) return glm::vec3(0.0f);
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    if (auto* camera = engine::Camera::main(runtime)) {
        const glm::vec3 f = camera->transform().forward();
        // A camera looking straight up or down leaves almost nothing to normalize, so +Z stays.
        if (glm::length2(glm::vec2(f.x, f.z)) > 1e-8f) forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
    }
    // Forward (0, 0, 1) gives right (1, 0, 0).
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    const glm::vec3 direction = forward * axes.y + right * axes.x;
    const float length = glm::length(direction);
    // Both axes at 1 give length 1.41, cut to 1; a half tilt stays 0.5.
    return length > 1.0f ? direction / length : direction;
}

glm::vec3 move_on_surface(engine::Runtime& runtime, const glm::vec3& from, const glm::vec3& move) {
    glm::vec3 reached;
    if (runtime.system<engine::Navigation>().move_along_surface(from, move, reached)) return reached;
    return from + move;
}

}  // namespace platform
