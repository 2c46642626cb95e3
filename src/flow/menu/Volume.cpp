/*
 * Applies the stored volume at start through the same operation that handles later changes, so
 * start also writes the value back.
 */
#include "flow/menu/Volume.hpp"

#include "engine/Registry.hpp"
#include "flow/prefs/Keys.hpp"
#include "flow/prefs/Prefs.hpp"

void Volume::start() { VolumeControl(Prefs::get_float(keys::Volume)); }

void Volume::VolumeControl(float volumeControl) {
    if (As) As->volume = volumeControl;
    // The silent setter raises no change event from here.
    if (sd) sd->set_value_without_notify(volumeControl);
    Prefs::set_float(keys::Volume, volumeControl);
}

STEPPE_COMPONENT(Volume)
    .field("sd", &Volume::sd)
    .field("As", &Volume::As)
    .op("VolumeControl", &Volume::VolumeControl);
