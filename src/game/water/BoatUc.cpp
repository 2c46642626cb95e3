/*
 * Turns the probe's trigger contacts into the shared flag that Move reads, acting only when the
 * contact tracker reports a change.
 */
#include "game/water/BoatUc.hpp"

#include "engine/Registry.hpp"

void BoatUc::on_trigger_enter(engine::Collider& other) {
    if (water_.touch(other, +1) == platform::WaterContacts::Change::Entered) isSwimming = true;
}

void BoatUc::on_trigger_exit(engine::Collider& other) {
    if (water_.touch(other, -1) != platform::WaterContacts::Change::Left) return;
    // Cleared before the event, so its listeners already read false.
    isSwimming = false;
    OnWaterExit.invoke();
}

STEPPE_COMPONENT(BoatUc)
    .field("OnWaterExit", &BoatUc::OnWaterExit)
    .view("isSwimming", &BoatUc::swimming_flag, "is the program-wide probe flag and cannot be set");
