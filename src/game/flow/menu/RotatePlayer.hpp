// RotatePlayer: the turntable under the menu's hero; a finger dragged across the hero turns it.
//
// Every frame while a touch is on the screen, with the first touch:
//   - began: a ray from the main camera through the touch point; a hit on a collider whose object
//     is tagged "Player" sets `rotatable` (a miss leaves it as it is)
//   - moved, with `rotatable` set: the turntable's own object turns about its own vertical axis by
//     minus the touch's horizontal movement since the last frame, one degree per pixel
//   - ended: the log says "Touch Phase Ended." and `rotatable` is cleared
//   - stationary or cancelled: nothing
// So a drag that begins beside the hero never turns it, even when it later passes over the hero.
// Without a main camera a touch that begins hits nothing.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"

class RotatePlayer : public engine::Component {
public:
    bool rotatable = false;  // a drag that began on the hero is under way

protected:
    void update() override;

private:
    bool hero_under(glm::vec2 pixel) const;
};
