/*
 * Builds world-space shapes from a collider's fields and its object's transform. Bounds, overlap
 * tests and ray casts all go through the virtual world_shape, so they see the pose of the moment
 * and hold no cached state. Enabling and disabling only joins or leaves the runtime's Physics, and
 * the declarations at the end expose the fields by name.
 */
#include "engine/physics/Collider.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

Rigidbody* Collider::attached_rigidbody() const { return get_component_in_parent<Rigidbody>(); }

Bounds Collider::bounds() const { return geom::bounds(world_shape()); }

bool Collider::overlaps(const Collider& other) const { return geom::overlap(world_shape(), other.world_shape()); }

bool Collider::raycast(const Ray& ray, RaycastHit& hit, float max_distance) const {
    const float length = glm::length(ray.direction);
    // Written as negated comparisons so that NaN is refused along with a zero direction or a
    // negative distance.
    if (!(length > 0.0f) || !(max_distance >= 0.0f)) return false;
    // Unit length makes found.distance a world distance, whatever the length of the caller's
    // direction. On a miss, hit is left untouched.
    const glm::vec3 direction = ray.direction / length;
    geom::RayHit found;
    if (!geom::raycast(world_shape(), ray.origin, direction, max_distance, found)) return false;
    hit.point = ray.origin + direction * found.distance;
    hit.normal = found.normal;
    hit.distance = found.distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

void Collider::on_enable() { runtime().system<Physics>().add(*this); }

void Collider::on_disable() { runtime().system<Physics>().remove(*this); }

geom::Shape BoxCollider::world_shape() const {
    const Transform& t = transform();
    geom::Box box;
    box.center = t.transform_point(center);
    box.axes = glm::mat3_cast(t.rotation());
    // The absolute value keeps half extents positive under mirroring: size 2 at scale -3 gives 3.
    box.half = glm::abs(size * t.lossy_scale()) * 0.5f;
    return box;
}

geom::Shape SphereCollider::world_shape() const {
    const Transform& t = transform();
    const glm::vec3 scale = glm::abs(t.lossy_scale());
    return geom::Sphere{t.transform_point(center), std::abs(radius) * std::max({scale.x, scale.y, scale.z})};
}

geom::Shape CapsuleCollider::world_shape() const {
    const Transform& t = transform();
    const int axis = direction >= 0 && direction <= 2 ? direction : 1;
    const glm::vec3 scale = glm::abs(t.lossy_scale());
    // The two axes across the height, wrapping round: for axis 1 they are 2 and 0.
    const float r = std::abs(radius) * std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float half_height = std::abs(height) * scale[axis] * 0.5f;
    glm::vec3 local_axis(0.0f);
    local_axis[axis] = 1.0f;
    const glm::vec3 world_axis = t.rotation() * local_axis;
    const glm::vec3 middle = t.transform_point(center);
    // Distance from the middle to each cap's centre. Height 2 and radius 0.5 at scale 1 give 0.5;
    // height 0.6 would give -0.2, so it is clamped to 0 and both ends meet in a sphere.
    const float half_segment = std::max(0.0f, half_height - r);
    return geom::Capsule{middle - world_axis * half_segment, middle + world_axis * half_segment, r};
}

// Fields a shape doesn't use stay constant, so they never make it look changed.
Collider::ShapeFields BoxCollider::shape_fields() const { return {center, size, 0.0f, 0.0f, 0}; }

Collider::ShapeFields SphereCollider::shape_fields() const { return {center, glm::vec3(0.0f), radius, 0.0f, 0}; }

Collider::ShapeFields CapsuleCollider::shape_fields() const {
    return {center, glm::vec3(0.0f), radius, height, direction};
}

// Collider first: the derived declarations look their base up by type.
STEPPE_COMPONENT(Collider).field("isTrigger", &Collider::is_trigger).field("center", &Collider::center);

STEPPE_COMPONENT(BoxCollider).base<Collider>().field("size", &BoxCollider::size);

STEPPE_COMPONENT(SphereCollider).base<Collider>().field("radius", &SphereCollider::radius);

STEPPE_COMPONENT(CapsuleCollider)
    .base<Collider>()
    .field("radius", &CapsuleCollider::radius)
    .field("height", &CapsuleCollider::height)
    .field("direction", &CapsuleCollider::direction);

}  // namespace engine
