/*
 * Eases the camera towards a viewpoint. Setting a mount only swaps the target; each frame then
 * closes a share of the remaining gap, so the motion slows as it arrives.
 */
#include "game/flow/menu/MenuCamControl.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/Registry.hpp"

namespace {

// From 10 units away, 9 remain after one frame, 8.1 after two and about 3.5 after ten.
constexpr float move_share = 0.1f;  // of the remaining way, per frame

}  // namespace

void MenuCamControl::setMount(engine::GameObject* newMount) { currentMount = newMount; }

void MenuCamControl::update() {
    const engine::GameObject* mount = currentMount.get();
    if (!mount) return;
    engine::Transform& camera = transform();
    camera.set_position(glm::mix(camera.position(), mount->transform().position(), move_share));
    camera.set_rotation(glm::slerp(camera.rotation(), mount->transform().rotation(), speedFactor));
}

STEPPE_COMPONENT(MenuCamControl)
    .field("currentMount", &MenuCamControl::currentMount)
    .field("speedFactor", &MenuCamControl::speedFactor)
    .op("setMount", &MenuCamControl::setMount);
