// src/game/world/Eagle.hpp — a bird that keeps near the player: when the player is far it flies to the
// player, when the player is near it flies to a destination point of its own, always turning
// smoothly towards where it is going.
//
// Order and operations:
//   start     find the scene's PlayerCharacter (`player`); fetch the NavAgent; schedule BotAI
//             after 1 s, then every 0.1 s
//   BotAI     nearer than 10 to the player (straight line, strict): the agent's destination
//             becomes the position of `Destination` and the eagle turns towards it; otherwise (10
//             or more) the destination is the player's position and it turns towards the player.
//             Without a player nothing happens; without a `Destination`, the near case does nothing.
//   RotateTowards(target)  the wanted rotation looks along the direction from the eagle to the
//             target; the rotation becomes the spherical interpolation from the current one
//             towards it by the fraction (last frame's duration × `rotationSpeed`), so the rate
//             depends on the frame the tick falls in. The fraction is capped at 1 (a long frame
//             arrives, it never overshoots); a target at the eagle's own position changes nothing.
//   ChageDestination(target)  `Destination` becomes the target and the agent's destination its
//             position at once (none: nothing changes)
// The agent should be given updateRotation false in scene data: the eagle turns itself.
// Arrows: as the wolf's (Beast.hpp): an arrow whose collider enters a trigger of the eagle's object,
// or hits it, is destroyed.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Collider;
class GameObject;
struct Collision;
}  // namespace engine
namespace platform {
class NavAgent;
}

class Eagle : public engine::Component {
public:
    static constexpr float near_player = 10.0f;  // nearer than this: off to its own destination

    engine::Ref<engine::GameObject> player;       // found at start
    engine::Ref<engine::GameObject> Destination;  // its own destination point; may be empty
    engine::Ref<platform::NavAgent> agent;        // its own, fetched at start
    float rotationSpeed = 10.0f;                  // fraction of the turn per second of frame time

    static float Distance(const glm::vec3& a, const glm::vec3& b);  // straight-line

    void BotAI();
    void RotateTowards(engine::GameObject* target);
    void ChageDestination(engine::GameObject* target);

protected:
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(engine::Collision& contact) override;

private:
    void fly_to(engine::GameObject& target);
};
