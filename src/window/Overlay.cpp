/*
 * Flattens colliders, navigation polygons, recorded rays and a selected object into coloured line
 * segments by dropping the world's y coordinate. Each function appends to the caller's vector and
 * clears nothing, so results of several calls accumulate in call order. Scene-wide and selected
 * colliders share one dispatcher, which picks a helper by the shape held in the collider's
 * variant.
 */
#include "window/Overlay.hpp"

#include <DetourNavMesh.h>

#include <cmath>
#include <variant>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"

namespace steppe::window {

namespace {

glm::vec2 ground(const glm::vec3& p) { return {p.x, p.z}; }

void add_circle(glm::vec2 centre, float radius, std::uint32_t rgba, std::vector<Segment>& out) {
    constexpr int sides = 16;
    for (int i = 0; i < sides; ++i) {
        // Sixteen steps of 22.5 degrees; at i = 15, a1 is a full turn, which closes the ring on
        // its first point.
        const float a0 = 6.2831853f * static_cast<float>(i) / sides,
                    a1 = 6.2831853f * static_cast<float>(i + 1) / sides;
        out.push_back({centre + radius * glm::vec2(std::cos(a0), std::sin(a0)),
                       centre + radius * glm::vec2(std::cos(a1), std::sin(a1)), rgba});
    }
}

void add_box(const engine::geom::Box& box, std::uint32_t rgba, std::vector<Segment>& out) {
    // Bits 0, 1 and 2 of i choose the sign along the box's own x, y and z: corner 5 (binary 101)
    // is (+, -, +).
    const auto corner = [&](int i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        return ground(box.center + box.axes * (sign * box.half));
    };
    // An edge joins two corners that differ in one bit. Taking it only from the end where that bit
    // is clear emits it once: corner 0 starts three edges, corner 7 none.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit)) out.push_back({corner(i), corner(i | bit), rgba});
}

void add_capsule(const engine::geom::Capsule& capsule, std::uint32_t rgba, std::vector<Segment>& out) {
    const glm::vec2 a = ground(capsule.a), b = ground(capsule.b);
    add_circle(a, capsule.radius, rgba, out);
    // The return also keeps normalize() below from dividing by a zero length.
    if (glm::distance(a, b) < 1e-4f) return;  // standing upright: one circle from above
    add_circle(b, capsule.radius, rgba, out);
    // A quarter turn of the direction, scaled to the radius: from (0, 0) to (4, 0) with radius 1,
    // side is (0, 1).
    const glm::vec2 along = glm::normalize(b - a), side(-along.y * capsule.radius, along.x * capsule.radius);
    out.push_back({a + side, b + side, rgba});
    out.push_back({a - side, b - side, rgba});
}

}  // namespace

void add_collider_outline(const engine::Collider& collider, std::uint32_t rgba, std::vector<Segment>& out) {
    // Held in a local, because the get_if pointers point into it. The final std::get throws if the
    // variant holds some fourth type.
    const engine::geom::Shape shape = collider.world_shape();
    if (const auto* s = std::get_if<engine::geom::Sphere>(&shape)) add_circle(ground(s->center), s->radius, rgba, out);
    else if (const auto* b = std::get_if<engine::geom::Box>(&shape)) add_box(*b, rgba, out);
    else add_capsule(std::get<engine::geom::Capsule>(shape), rgba, out);
}

void add_collider_outlines(engine::Runtime& runtime, std::vector<Segment>& out) {
    for (const engine::Collider* c : runtime.find_objects_of_type<engine::Collider>())
        if (c->enabled()) add_collider_outline(*c, c->is_trigger ? trigger_color : solid_color, out);
}

void add_nav_mesh_edges(engine::Runtime& runtime, std::vector<Segment>& out) {
    const dtNavMesh* mesh = runtime.system<engine::Navigation>().mesh();
    if (!mesh) return;
    for (int t = 0; t < mesh->getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh->getTile(t);
        // getMaxTiles() counts slots, not loaded tiles; an empty slot has no header.
        if (!tile || !tile->header) continue;
        for (int p = 0; p < tile->header->polyCount; ++p) {
            const dtPoly& poly = tile->polys[p];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int i = 0; i < poly.vertCount; ++i) {
                // Vertices lie flat as x, y, z, so index 5 starts at float 15. The modulo joins
                // the last vertex to the first.
                const float* v0 = &tile->verts[poly.verts[i] * 3];
                const float* v1 = &tile->verts[poly.verts[(i + 1) % poly.vertCount] * 3];
                out.push_back({{v0[0], v0[2]}, {v1[0], v1[2]}, nav_mesh_color});
            }
        }
    }
}

void add_recorded_rays(engine::Runtime& runtime, std::vector<Segment>& out) {
    for (const engine::Physics::RayRecord& ray : runtime.system<engine::Physics>().recorded_rays())
        out.push_back({ground(ray.origin), ground(ray.end), ray.hit ? ray_hit_color : ray_miss_color});
}

void add_object_outline(const engine::GameObject& object, float ring_radius, std::vector<Segment>& out) {
    for (const engine::Collider* collider : object.get_components<engine::Collider>())
        add_collider_outline(*collider, selection_color, out);
    // Added even when the object has no collider, so a selection still shows.
    add_circle(ground(object.transform().position()), ring_radius, selection_color, out);
}

}  // namespace steppe::window
