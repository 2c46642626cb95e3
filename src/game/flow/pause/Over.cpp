/*
 * Sets game time running again after a menu has stopped it.
 */
#include "game/flow/pause/Over.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

void Over::GameOver() { runtime().set_time_scale(1.0); }

STEPPE_COMPONENT(Over).field("OverMenu", &Over::OverMenu).op("GameOver", &Over::GameOver);
