// src/game/world/ColDetect.hpp — a deer's side sensor: a trigger collider on a direct child of the
// deer ("Sag" on the right, "Sol" on the left) with this component.
//
// When a collider enters the sensor's trigger: the parent deer (its Geyik) refreshes its
// animation (Yenile); then, when the entering object is named "Player" or tagged "Player", the
// deer bolts: Sol when `sol` is set, then Sag when `sag` is set; then it refreshes again. Any
// collider, not only the player's, refreshes it. A sensor whose parent has no Geyik does nothing.
#pragma once

#include "engine/Component.hpp"

namespace engine {
class Collider;
}
class Geyik;

class ColDetect : public engine::Component {
public:
    bool sag = false;  // this is the right sensor
    bool sol = false;  // this is the left sensor

protected:
    void on_trigger_enter(engine::Collider& other) override;

private:
    Geyik* deer() const;
};
