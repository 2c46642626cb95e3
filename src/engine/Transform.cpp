/*
 * Turns a stored local position, rotation and scale into world values and back. World reads
 * recurse through parent() up to the root each time and cache nothing, so their cost grows with
 * depth and a moved ancestor shows at once. World writes go the other way: they undo the parent's
 * pose, store a local value and take a new stamp. Turning, moving and aiming go through the
 * setters, so they are stamped too.
 */
#include "engine/Transform.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/GameObject.hpp"

namespace engine {

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Transform::Stamps Transform::stamps() const {
    Stamps s;
    for (const Transform* t = this; t; t = t->parent()) {
        const GameObject* parent = t->owner_.parent();
        if (parent != t->seen_parent_) {
            t->seen_parent_ = parent;
            // A new parent changes the world pose as well as the hierarchy, so both stamps take
            // the same new value. With clock_ at 7 both become 8, and a descendant's walk, which
            // passes through here, then reports at least 8.
            t->hierarchy_stamp_ = t->pose_stamp_ = ++clock_;
        }
        s.pose = std::max(s.pose, t->pose_stamp_);
        s.hierarchy = std::max(s.hierarchy, t->hierarchy_stamp_);
    }
    return s;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->transform_point(local_position_) : local_position_;
}

glm::quat Transform::rotation() const {
    const Transform* p = parent();
    // Normalizing at each level keeps rounding errors from building up along a deep chain.
    return p ? glm::normalize(p->rotation() * local_rotation_) : local_rotation_;
}

glm::vec3 Transform::lossy_scale() const {
    const Transform* p = parent();
    return p ? p->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const glm::vec3& world) {
    const Transform* p = parent();
    local_position_ = p ? p->inverse_transform_point(world) : world;
    touch();
}

void Transform::set_rotation(const glm::quat& world) {
    const Transform* p = parent();
    // From world = parent * local follows local = inverse(parent) * world; quaternion products do
    // not commute, so the order matters.
    local_rotation_ = glm::normalize(p ? glm::inverse(p->rotation()) * world : world);
    touch();
}

glm::quat Transform::quat_from_euler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Z first, then X, then Y: q = qy * qx * qz
    return glm::normalize(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

glm::vec3 Transform::euler_from_quat(const glm::quat& q) {
    float y = 0, x = 0, z = 0;
    glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    // The extracted angles can be negative; those move up by a full turn, so -90 reads as 270.
    for (int i = 0; i < 3; ++i)
        if (deg[i] < 0) deg[i] += 360.0f;
    return deg;
}

glm::vec3 Transform::euler_angles() const { return euler_from_quat(rotation()); }
void Transform::set_euler_angles(const glm::vec3& degrees) { set_rotation(quat_from_euler(degrees)); }
glm::vec3 Transform::local_euler_angles() const { return euler_from_quat(local_rotation_); }
void Transform::set_local_euler_angles(const glm::vec3& degrees) {
    local_rotation_ = quat_from_euler(degrees);
    touch();
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::rotate(const glm::vec3& degrees, bool in_world_space) {
    const glm::quat turn = quat_from_euler(degrees);
    // A factor on the left turns about the world's axes, one on the right about the object's own.
    if (in_world_space) set_rotation(turn * rotation());
    else set_local_rotation(local_rotation_ * turn);
}

void Transform::rotate_around_axis(const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    set_rotation(glm::angleAxis(glm::radians(degrees), glm::normalize(axis)) * rotation());
}

void Transform::translate(const glm::vec3& delta, bool in_world_space) {
    // A delta in the object's own space is turned but not scaled, so its length stays in world
    // units.
    set_position(position() + (in_world_space ? delta : rotation() * delta));
}

void Transform::look_at(const glm::vec3& target, const glm::vec3& world_up) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    set_rotation(glm::quatLookAtLH(glm::normalize(dir), world_up));
}

glm::vec3 Transform::transform_point(const glm::vec3& local) const {
    return position() + rotation() * (lossy_scale() * local);
}

// Undoes transform_point in reverse order: shift, turn back, divide by scale. With scale 2 at (10,
// 0, 0) and no rotation, (14, 0, 0) gives 4 / 2 = 2 on x. An axis scaled to zero cannot be
// inverted and gives 0 instead of a division by zero.
glm::vec3 Transform::inverse_transform_point(const glm::vec3& world) const {
    const glm::vec3 s = lossy_scale();
    const glm::vec3 v = glm::inverse(rotation()) * (world - position());
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

glm::vec3 Transform::transform_direction(const glm::vec3& local) const { return rotation() * local; }

}  // namespace engine
