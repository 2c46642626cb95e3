/*
 * Turns a scene box into eight world corners, and has the shape join the Navigation system when
 * enabled and leave it when disabled.
 */
#include "engine/nav/NavGeometry.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"

namespace engine {

std::array<glm::vec3, 8> NavShape::world_corners() const {
    const Transform& t = transform();
    // Absolute, so a mirrored scale does not swap the corners: index bit 0 still means +x.
    const glm::vec3 half = glm::abs(size * t.lossy_scale()) * 0.5f;
    const glm::mat3 axes = glm::mat3_cast(t.rotation());
    const glm::vec3 middle = t.transform_point(center);
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Index 5 (bits 0 and 2) gives (+1, -1, +1).
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners[i] = middle + axes * (sign * half);
    }
    return corners;
}

void NavShape::on_enable() { runtime().system<Navigation>().add(*this); }

void NavShape::on_disable() { runtime().system<Navigation>().remove(*this); }

STEPPE_COMPONENT(NavShape).field("center", &NavShape::center).field("size", &NavShape::size);

STEPPE_COMPONENT(NavGround).base<NavShape>();
STEPPE_COMPONENT(NavObstacle).base<NavShape>();
STEPPE_COMPONENT(NavBlockedArea).base<NavShape>();

}  // namespace engine
