// src/game/water/BoatUc.hpp — the boat's afloat probe: a small trigger that tells whether the boat
// sits in the water.
//
// `isSwimming` is one value for the whole program (a new runtime starts it false): set when a
// BoatUc starts and when water (an object named or tagged "Water") touches the probe; cleared
// when the last water leaves it, right before `OnWaterExit` runs (once per leaving). Move drives
// a boat only while it is set; BoatDis clears it.
// The probe's object carries its own kinematic Rigidbody, so its contacts reach only it and the
// boat's own Move keeps to the hull's contacts.
#pragma once

#include "engine/Component.hpp"
#include "engine/RunValue.hpp"
#include "engine/SceneEvent.hpp"
#include "platform/Water.hpp"

class BoatUc : public engine::Component {
public:
    static inline engine::RunValue<bool> isSwimming{false};  // the probe is in water

    engine::SceneEvent OnWaterExit;  // after the probe has left the water

    bool swimming_flag() const { return isSwimming; }

protected:
    void start() override { isSwimming = true; }
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

private:
    platform::WaterContacts water_;
};
