// Position, rotation and scale of a GameObject, local to its parent.
//
// World values are composed through the parent chain on each call (parent world rotation, then
// parent scale, then the parent's world position). Rotations are unit quaternions; Euler angles
// are in degrees, applied Z, then X, then Y (yaw last), the usual convention for a Y-up world.
// Change stamps let a reader (the physics) skip work for objects that did not move. Every write
// to a local value takes the next value of one program-wide counter (the runtime is
// single-threaded); a new transform takes one too, and so does a new parent, when stamps() next
// walks the chain. A stamp is never reused, so "no stamp on the chain above the counter's value
// when I last looked" means the world pose is unchanged.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& game_object() const { return owner_; }
    Transform* parent() const;

    glm::vec3 local_position() const { return local_position_; }
    glm::quat local_rotation() const { return local_rotation_; }
    glm::vec3 local_scale() const { return local_scale_; }
    void set_local_position(const glm::vec3& p) {
        local_position_ = p;
        touch();
    }
    void set_local_rotation(const glm::quat& q) {
        local_rotation_ = glm::normalize(q);
        touch();
    }
    void set_local_scale(const glm::vec3& s) {
        local_scale_ = s;
        touch();
    }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossy_scale() const;
    void set_position(const glm::vec3& world);
    void set_rotation(const glm::quat& world);

    glm::vec3 euler_angles() const;  // world rotation, degrees
    void set_euler_angles(const glm::vec3& degrees);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(const glm::vec3& degrees);

    glm::vec3 forward() const;  // +Z of the object in world space
    glm::vec3 right() const;    // +X
    glm::vec3 up() const;       // +Y

    // Turns by Euler degrees about the object's own axes (self) or the world's axes.
    void rotate(const glm::vec3& degrees, bool in_world_space = false);
    // Turns about an axis given in world space.
    void rotate_around_axis(const glm::vec3& axis, float degrees);
    void translate(const glm::vec3& delta, bool in_world_space = true);
    // Points +Z at the target, keeping `world_up` up; does nothing when the target is here.
    void look_at(const glm::vec3& target, const glm::vec3& world_up = {0, 1, 0});

    glm::vec3 transform_point(const glm::vec3& local) const;
    glm::vec3 inverse_transform_point(const glm::vec3& world) const;
    glm::vec3 transform_direction(const glm::vec3& local) const;

    struct Stamps {
        std::uint64_t pose = 0;       // latest change of a local value or a parent on the chain
        std::uint64_t hierarchy = 0;  // latest change of a parent on the chain (creation counts)
    };
    // The latest stamps of this transform and its ancestors. A parent changed since the last call
    // on this chain is noticed here and stamped now.
    Stamps stamps() const;
    // The counter's current value: every later change stamps above it.
    static std::uint64_t stamp_now() { return clock_; }

    static glm::quat quat_from_euler(const glm::vec3& degrees);
    static glm::vec3 euler_from_quat(const glm::quat& q);

private:
    void touch() { pose_stamp_ = ++clock_; }

    static inline std::uint64_t clock_ = 0;
    GameObject& owner_;
    mutable const GameObject* seen_parent_ = nullptr;  // the parent when last stamped
    mutable std::uint64_t hierarchy_stamp_ = ++clock_;
    mutable std::uint64_t pose_stamp_ = hierarchy_stamp_;
    glm::vec3 local_position_{0.0f};
    glm::quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 local_scale_{1.0f};
};

}  // namespace engine
