// Overlay: the designer's line drawings over the world picture, on the ground plane (x, z).
//
// Rules:
// - Segments are world points on the ground plane (x, z: north up), each with its colour
//   (0xRRGGBBAA); the window maps them to pixels and draws them over the world, under the UI.
// - Colliders: every enabled collider of an object active in the hierarchy, as seen from above:
//   a sphere's circle, a box's twelve edges, a capsule's two end circles and its sides. Triggers
//   in trigger_color, solids in solid_color.
// - The navigation mesh: the edges of every polygon of the navigation's mesh (nothing without a
//   mesh; off-mesh links are not polygons).
// - Rays: the physics' recorded casts (Physics::record_rays) of the latest frame that cast any,
//   hits in ray_hit_color, misses in ray_miss_color, each ending where it stopped.
// - Outline: the selected object's colliders and a ring of `ring_radius` metres around its position
//   (the window makes it some pixels wide, so it shows at any zoom).
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class Collider;
class GameObject;
class Runtime;
}  // namespace engine

namespace steppe::window {

struct Segment {
    glm::vec2 a{0.0f};
    glm::vec2 b{0.0f};
    std::uint32_t rgba = 0xFFFFFFFFu;
};

inline constexpr std::uint32_t solid_color = 0x40E0FFFFu;
inline constexpr std::uint32_t trigger_color = 0xFFE040FFu;
inline constexpr std::uint32_t nav_mesh_color = 0x90FF90B0u;
inline constexpr std::uint32_t ray_hit_color = 0xFF4040FFu;
inline constexpr std::uint32_t ray_miss_color = 0xC0C0C0FFu;
inline constexpr std::uint32_t selection_color = 0xFFFF00FFu;

// One collider's outline from above, in `rgba`.
void add_collider_outline(const engine::Collider& collider, std::uint32_t rgba, std::vector<Segment>& out);
void add_collider_outlines(engine::Runtime& runtime, std::vector<Segment>& out);
void add_nav_mesh_edges(engine::Runtime& runtime, std::vector<Segment>& out);
void add_recorded_rays(engine::Runtime& runtime, std::vector<Segment>& out);
void add_object_outline(const engine::GameObject& object, float ring_radius, std::vector<Segment>& out);

}  // namespace steppe::window
