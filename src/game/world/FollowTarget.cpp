/*
 * Records the gap to a target at start and restores it every frame by moving this object.
 */
#include "game/world/FollowTarget.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"

void FollowTarget::start() {
    if (!target) {
        engine::Camera* camera = engine::Camera::main(runtime());
        if (!camera) {
            log("FollowTarget needs a target to be assigned");
            enable = false;
            return;
        }
        target = &camera->game_object();
        // playerOffset then keeps its scene value, which update uses if enable is set later.
        if (!enable) return;
    } else {
        enable = true;
    }
    // Target at x 10 and this object at 4 give 6; when the target reaches 12, update places this
    // object at 6.
    playerOffset = target->transform().position() - transform().position();
}

void FollowTarget::update() {
    if (!enable) return;
    if (const engine::GameObject* t = target.get()) transform().set_position(t->transform().position() - playerOffset);
}

STEPPE_COMPONENT(FollowTarget)
    .field("target", &FollowTarget::target)
    .field("enable", &FollowTarget::enable)
    .field("playerOffset", &FollowTarget::playerOffset);
