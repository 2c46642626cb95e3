// Steering: how the player character and the horse turn the joystick into a move on the ground.
//
// - steering_direction: the "Horizontal" and "Vertical" axes of VirtualInput relative to the main
//   camera's heading (its forward flattened onto the ground; world +Z without a camera), its
//   length capped at 1; zero while both axes read 0.
// - move_on_surface: where a walker at `from` ends up after trying to move by `move`: along the
//   navigation mesh's surface (never through a wall or off the walkable area) when the scene has
//   a mesh, else `from + move` as given.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Runtime;
}

namespace platform {

glm::vec3 steering_direction(engine::Runtime& runtime);
glm::vec3 move_on_surface(engine::Runtime& runtime, const glm::vec3& from, const glm::vec3& move);

}  // namespace platform
