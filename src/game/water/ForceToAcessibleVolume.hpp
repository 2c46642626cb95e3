// src/game/water/ForceToAcessibleVolume.hpp — a soft boundary: pulls a rigid body back into the
// volume it may move in (the colliders on layer `accesibleVolumeLayer`) once it has left it.
//
// Inside / outside follow the trigger contacts of the body's colliders with the volume:
// - a volume collider leaving them: outside; `lastContactNormal` = the direction of the body's
//   last step (current position − `previousPosition`, normalised; zero for a body that did not
//   move, and then only the pull below finds the way back).
// - a volume collider staying, or entering: back inside (`lastContanctPosition` = here), so the
//   pull stops on the first step in which the body touches the volume again.
// Every physics step while outside, before the step integrates:
//   1. d = position − `lastContanctPosition`.
//   2. a ray from the position along −`lastContactNormal`, |d| long, against the volume's layer
//      only: a hit re-anchors (`lastContanctPosition` = the hit point, `lastContactNormal` = the
//      surface normal there) and d is measured again.
//   3. the force −normalise(d) × clamp(|d| ^ `distanceExponent`, 0, `maxForce`): never above
//      `maxForce`. At |d| = 0 there is no direction, and no force.
// Then, inside or not, `previousPosition` = the position. Without a Rigidbody nothing is pushed.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class Rigidbody;
}

class ForceToAcessibleVolume : public engine::Component {
public:
    float maxForce = 0.0f;                 // cap of the pull, newtons (scene data)
    float distanceExponent = 1.0f;         // pull = distance ^ this (scene data)
    int accesibleVolumeLayer = 0;          // the layer of the volume's colliders (scene data)
    glm::vec3 lastContanctPosition{0.0f};  // last point known to be inside; the position at start
    glm::vec3 lastContactNormal{0.0f};     // the way back is along minus this
    glm::vec3 previousPosition{0.0f};      // the position at the previous physics step
    bool outsideVolume = false;
    engine::Ref<engine::Rigidbody> rigidbody;  // the body's own, found at start

    float pull() const { return pull_; }  // newtons, the force added in the last step (0 inside)

protected:
    void start() override;
    void fixed_update() override;
    void on_trigger_enter(engine::Collider& other) override { back_inside(other); }
    void on_trigger_stay(engine::Collider& other) override { back_inside(other); }
    void on_trigger_exit(engine::Collider& other) override;

private:
    bool on_volume(const engine::Collider& other) const;
    void back_inside(const engine::Collider& other);
    void pull_back(engine::Rigidbody& body);

    float pull_ = 0.0f;
};
