// Colliders: the box, sphere and capsule shapes an object takes part in physics with.
//
// Rules of use:
// - A collider takes part while it is enabled and its object active in the hierarchy: it joins the
//   runtime's Physics in on_enable and leaves it in on_disable. Fields and the transform may
//   change at any time: a physics step rebuilds the world shape when the transform (its own or an
//   ancestor's) or a shape field changed since the last one, and queries read it afresh.
// - A trigger reports on_trigger_enter/stay/exit against any collider it overlaps, rigidbody or not.
//   Two solids report on_collision_enter when they start touching, provided at least one of them
//   has a Rigidbody (on its object or an ancestor). Physics.hpp gives the order and the edge cases.
// - The object's scale applies: a box's size × the lossy scale per axis; a sphere's radius × the
//   largest absolute scale component; a capsule's height × the absolute scale along its direction
//   and its radius × the larger of the two other absolute scale components. `center` is local.
// - The layer is the object's (GameObject::layer()).
#pragma once

#include <cstdint>
#include <limits>

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/physics/Shapes.hpp"

namespace engine {

class Rigidbody;

// What a solid contact tells each side, in on_collision_enter. Valid during the callback only.
struct Collision {
    Collider* collider = nullptr;       // the other side's collider
    GameObject* game_object = nullptr;  // the other side's object
    glm::vec3 point{0.0f};              // world contact point (an estimate for deep overlaps)
    glm::vec3 normal{0.0f};             // unit, from the other collider toward this one
    glm::vec3 relative_velocity{0.0f};  // other side's body velocity minus this side's (no body: 0)
};

// The result of a ray cast. `collider` stays valid until the end of the frame.
struct RaycastHit {
    glm::vec3 point{0.0f};   // world point where the ray enters the collider
    glm::vec3 normal{0.0f};  // unit surface normal there
    float distance = 0.0f;   // from the ray's origin, world units
    Collider* collider = nullptr;
};

class Collider : public Component {
public:
    bool is_trigger = false;  // reports trigger callbacks; false: a solid
    glm::vec3 center{0.0f};   // centre of the shape in the object's local space

    // The nearest Rigidbody on this object or an ancestor; null when there is none.
    Rigidbody* attached_rigidbody() const;
    // World-space axis-aligned bounds of the current shape.
    Bounds bounds() const;
    // The current shape in world space (pose, scale and fields as they are now).
    virtual geom::Shape world_shape() const = 0;
    // Narrow-phase test of the two current shapes; ignores layers, triggers and enabled flags.
    bool overlaps(const Collider& other) const;
    // The nearest entry of the ray into this collider within max_distance; false when the ray
    // misses or starts inside. Ignores the layer and the enabled flag.
    bool raycast(const Ray& ray, RaycastHit& hit, float max_distance = std::numeric_limits<float>::infinity()) const;
    // True while the collider takes part in the physics (enabled, active, not destroyed).
    bool registered() const { return proxy_ >= 0; }

protected:
    void on_enable() override;
    void on_disable() override;

    // The fields a world shape is built from (besides the transform), so the physics can tell an
    // unchanged collider; a new collider type must list every field its world_shape reads.
    struct ShapeFields {
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};  // box only
        float radius = 0.0f;   // sphere, capsule
        float height = 0.0f;   // capsule
        int direction = 0;     // capsule
        bool operator==(const ShapeFields&) const = default;
    };
    virtual ShapeFields shape_fields() const = 0;

private:
    friend class Physics;
    int proxy_ = -1;           // index into Physics::proxies_, -1 when not registered
    std::uint32_t epoch_ = 0;  // bumped at each registration, so a re-enable is a new contact
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};  // full extents in local space, before scale

    geom::Shape world_shape() const override;

protected:
    ShapeFields shape_fields() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // local, before scale

    geom::Shape world_shape() const override;

protected:
    ShapeFields shape_fields() const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  // local, before scale
    float height = 2.0f;  // end to end, caps included; below 2 × radius the capsule is a sphere
    int direction = 1;    // local axis of the height: 0 = X, 1 = Y, 2 = Z (any other value reads as Y)

    geom::Shape world_shape() const override;

protected:
    ShapeFields shape_fields() const override;
};

}  // namespace engine
