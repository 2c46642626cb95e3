/*
 * Registers the component's three operations by name; closing the result deactivates the game
 * object that the component sits on.
 */
#include "water/FishingResultDisplay.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

void FishingResultDisplay::CloseResult() { game_object().set_active(false); }

STEPPE_COMPONENT(FishingResultDisplay)
    .op("Success", &FishingResultDisplay::Success)
    .op("FishingUnSuccessful", &FishingResultDisplay::FishingUnSuccessful)
    .op("CloseResult", &FishingResultDisplay::CloseResult);
