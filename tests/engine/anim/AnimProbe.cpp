/*
 * Registers AnimProbe with its ops, so scene data can bind animation events to Hit and Note by
 * name.
 */
#include "engine/Registry.hpp"
#include "engine/anim/AnimTestSupport.hpp"

using steppe_test::AnimProbe;

STEPPE_COMPONENT(AnimProbe).op("Hit", &AnimProbe::Hit).op("Note", &AnimProbe::Note);
