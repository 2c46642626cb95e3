// HitParticles: the hit effect of a character: a short-lived object made where it is hurt.
//
// Rules:
// - It listens to the HealthComponent on its own object (found when it wakes; without one it
//   does nothing). Each blow taken while this component is enabled makes one copy of the template
//   `effect` at the character's position plus `offset`, destroyed `lifetime` seconds of game time
//   later. An empty `effect` makes nothing but still counts the blow.
// - Destroying the component stops the effects; copies already made finish their lifetime.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

namespace platform {

class HitParticles : public engine::Component {
public:
    std::string effect;                  // template name; empty: no object
    float lifetime = 1.0f;               // seconds of game time an effect lasts
    glm::vec3 offset{0.0f, 1.0f, 0.0f};  // from the character's position, world axes

    int shown() const { return shown_; }  // blows shown so far

protected:
    void awake() override;

private:
    void show();

    engine::Subscription hurt_;
    int shown_ = 0;
};

}  // namespace platform
