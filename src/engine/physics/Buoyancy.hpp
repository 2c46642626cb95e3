// Buoyancy: keeps a rigid body afloat on water, the objects named or tagged "Water".
//
// Rules of use:
// - It sits on the object of a Rigidbody and feels the water that the body's colliders touch
//   (trigger contacts of any of them with a water collider, counted, so overlapping volumes and
//   several colliders are fine; up to max_waters volumes at once, more are not felt).
// - The surface is the top of the highest touched water collider's bounds (a box of water is
//   flat). depth = surface − the object's height. Each fixed step, while depth > 0, the body gets
//     a = |gravity| · min(depth / draft, max_lift) − damping · v.y     (upwards, mass ignored)
//   so a body with gravity comes to rest with its origin `draft` below the surface, and bobbing
//   dies away. Out of the water it adds nothing: the body falls back in.
// - Assumes gravity along −y (Physics::gravity); only the vertical motion is touched.
// - The lift is added in fixed_update, before the step integrates it.
#pragma once

#include <array>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {

class Collider;
class GameObject;

// True for an object named "Water" or tagged "Water".
bool is_water(const GameObject& object);

class Buoyancy : public Component {
public:
    static constexpr int max_waters = 4;

    float draft = 0.3f;     // m: how deep the origin floats below the surface at rest (below 0.01 reads 0.01)
    float max_lift = 2.0f;  // the lift stops growing at this many times gravity
    float damping = 6.0f;   // 1/s: vertical speed lost per second while in water

    bool in_water() const;                // touching water now
    float surface() const;                // the height of the water's surface; meaningless out of water
    float lift() const { return lift_; }  // m/s², the upward acceleration added in the last step

protected:
    void fixed_update() override;
    void on_trigger_enter(Collider& other) override { touch(other, +1); }
    void on_trigger_exit(Collider& other) override { touch(other, -1); }

private:
    struct Touch {
        Ref<Collider> water;
        int count = 0;
    };
    void touch(Collider& other, int change);

    std::array<Touch, max_waters> waters_;
    float lift_ = 0.0f;
};

}  // namespace engine
