/*
 * Two scene operations write one program-wide flag; calls are not counted, so the latest one
 * decides.
 */
#include "game/water/HorseSwim.hpp"

#include "engine/Registry.hpp"
#include "game/player/Silah.hpp"

void HorseSwim::SwimEnter() { Silah::Swimmming = true; }

void HorseSwim::SwimExit() { Silah::Swimmming = false; }

STEPPE_COMPONENT(HorseSwim).op("SwimEnter", &HorseSwim::SwimEnter).op("SwimExit", &HorseSwim::SwimExit);
