/*
 * Turns the probe's first water contact into a scene event, then clears the shared flag that Move
 * reads.
 */
#include "game/water/BoatDis.hpp"

#include "engine/Registry.hpp"
#include "game/water/BoatUc.hpp"

void BoatDis::on_trigger_enter(engine::Collider& other) {
    if (water_.touch(other, +1) != platform::WaterContacts::Change::Entered) return;
    OnWaterEnter.invoke();
    BoatUc::isSwimming = false;
}

STEPPE_COMPONENT(BoatDis).field("OnWaterEnter", &BoatDis::OnWaterEnter);
