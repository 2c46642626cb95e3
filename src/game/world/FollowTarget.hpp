// src/game/world/FollowTarget.hpp — keeps its object at a fixed offset from a target; only the
// position follows, the rotation is left alone.
//
// Rules, at start:
// - With a `target`: `enable` is set and the offset taken.
// - Without one: with no main camera, the log message "FollowTarget needs a target to be
//   assigned", `enable` cleared, and nothing more; with one, the camera's object becomes the
//   target, and the offset is taken only if `enable` was already set.
// - playerOffset = the target's position − this object's position.
// Every frame while `enable` is set and the target is there: position = target − playerOffset.
// A target removed later leaves the object where it is.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class FollowTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // optional: the main camera when unset
    bool enable = false;                     // following
    glm::vec3 playerOffset{0.0f};            // computed at start

protected:
    void start() override;
    void update() override;
};
