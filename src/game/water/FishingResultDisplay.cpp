/*
 * Switches its own object on and off. The two result operations only schedule CloseResult, so
 * neither of them makes the panel visible by itself.
 */
#include "game/water/FishingResultDisplay.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

void FishingResultDisplay::ShowResult() { game_object().set_active(true); }

void FishingResultDisplay::CloseResult() { game_object().set_active(false); }

STEPPE_COMPONENT(FishingResultDisplay)
    .op("Success", &FishingResultDisplay::Success)
    .op("FishingUnSuccessful", &FishingResultDisplay::FishingUnSuccessful)
    .op("ShowResult", &FishingResultDisplay::ShowResult)
    .op("CloseResult", &FishingResultDisplay::CloseResult);
