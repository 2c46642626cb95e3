/*
 * Carries one stored number to the music source and the slider; start() uses the same path as a
 * slider change, so all three agree.
 */
#include "game/flow/menu/Volume.hpp"

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

void Volume::start() { VolumeControl(Prefs::get_float(keys::Volume)); }

void Volume::VolumeControl(float volumeControl) {
    if (As) As->volume = volumeControl;
    if (sd) sd->set_value_without_notify(volumeControl);
    Prefs::set_float(keys::Volume, volumeControl);
}

STEPPE_COMPONENT(Volume).field("sd", &Volume::sd).field("As", &Volume::As).op("VolumeControl", &Volume::VolumeControl);
