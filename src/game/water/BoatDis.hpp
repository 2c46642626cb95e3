// src/game/water/BoatDis.hpp — the boat's sinking probe: a trigger placed where water should never
// reach while the boat floats (high on the hull).
//
// When water (an object named or tagged "Water") first touches it, `OnWaterEnter` runs and then
// BoatUc::isSwimming is cleared: the boat cannot be driven, although its hull is still in the
// water, until the BoatUc probe meets water again. More water touching it meanwhile fires nothing.
// Like BoatUc, the probe's object carries its own kinematic Rigidbody.
#pragma once

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"
#include "platform/Water.hpp"

class BoatDis : public engine::Component {
public:
    engine::SceneEvent OnWaterEnter;  // the probe touched water

protected:
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override { water_.touch(other, -1); }

private:
    platform::WaterContacts water_;
};
