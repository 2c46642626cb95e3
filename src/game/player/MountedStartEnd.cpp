/*
 * Swaps two control sets by hiding one at once and scheduling the other for two seconds later.
 */
#include "game/player/MountedStartEnd.hpp"

#include "engine/Registry.hpp"

void MountedStartEnd::Mounted() {
    ThirdOff();
    invoke(&MountedStartEnd::HorseOn, 2.0);
}

void MountedStartEnd::UnMounted() {
    HorseOff();
    // Each delayed call stands on its own: mounting at 0 s and dismounting at 1 s shows HorseUI at
    // 2 s and ThirdUI at 3 s.
    invoke(&MountedStartEnd::ThirdOn, 2.0);
}

void MountedStartEnd::show(const engine::Ref<engine::GameObject>& set, bool on) {
    if (engine::GameObject* object = set.get()) object->set_active(on);
}

STEPPE_COMPONENT(MountedStartEnd)
    .field("ThirdUI", &MountedStartEnd::ThirdUI)
    .field("HorseUI", &MountedStartEnd::HorseUI)
    .op("Mounted", &MountedStartEnd::Mounted)
    .op("UnMounted", &MountedStartEnd::UnMounted)
    .op("HorseOn", &MountedStartEnd::HorseOn)
    .op("HorseOff", &MountedStartEnd::HorseOff)
    .op("ThirdOn", &MountedStartEnd::ThirdOn)
    .op("ThirdOff", &MountedStartEnd::ThirdOff);
