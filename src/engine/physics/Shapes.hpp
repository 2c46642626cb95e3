// Shapes: world-space collision shapes and the exact queries between them.
//
// Colliders turn their local description (centre, size, radius, scale, the object's pose) into one
// of these each physics step; everything below works on world-space values only and knows nothing
// of components. Overlap tests count touching as overlapping. A ray that starts inside a shape does
// not hit it (so a body's own collider never blocks its ground check).
//
// Capsule against box: the distance from a point to a box is a convex function along a line, so a
// golden-section search over the capsule's segment finds the segment point nearest the box (to
// 1e-6 of the segment length); the capsule overlaps when that point's sphere does. This is exact
// up to that tolerance, not a bounding approximation.
#pragma once

#include <variant>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
    bool intersects(const Bounds& other) const {  // touching counts
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
    bool contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(min, p)) && glm::all(glm::lessThanEqual(p, max));
    }
};

// A half line: `direction` is unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 point_at(float distance) const { return origin + direction * distance; }
};

namespace geom {

struct Sphere {
    glm::vec3 center{0.0f};
    float radius = 0.0f;
};

// An oriented box: `axes` holds the box's unit axes as columns, `half` its half extents along them.
struct Box {
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 half{0.0f};
};

// The points within `radius` of the segment a–b.
struct Capsule {
    glm::vec3 a{0.0f};
    glm::vec3 b{0.0f};
    float radius = 0.0f;
};

using Shape = std::variant<Sphere, Box, Capsule>;

// Where two overlapping shapes touch. `normal` is a unit vector from the second shape toward the
// first (the way to push the first one out); `point` lies in or on the overlap region (for
// box–box and deep penetrations an estimate, good enough for effects and sound).
struct Contact {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

struct RayHit {
    float distance = 0.0f;   // along the unit direction
    glm::vec3 normal{0.0f};  // unit surface normal at the hit
};

Bounds bounds(const Shape& shape);

// True when the shapes touch or overlap; fills `contact` (when not null) only then.
bool overlap(const Shape& a, const Shape& b, Contact* contact = nullptr);

// Nearest entry of the ray into the shape within [0, max_distance]; `direction` must be unit
// length. False (hit untouched) on a miss or when the origin is inside the shape.
bool raycast(const Shape& shape, const glm::vec3& origin, const glm::vec3& direction, float max_distance, RayHit& hit);

// The point of segment a–b nearest to p.
glm::vec3 closest_on_segment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
// The nearest points c1 on segment p1–q1 and c2 on segment p2–q2 (either may be degenerate).
void closest_between_segments(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2,
                              glm::vec3& c1, glm::vec3& c2);
// The point of the box (surface or inside) nearest to p; p itself when it is inside.
glm::vec3 closest_on_box(const Box& box, const glm::vec3& p);

}  // namespace geom
}  // namespace engine
