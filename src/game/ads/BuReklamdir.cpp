/*
 * Counts starts in the preferences and removes its own object past the limit.
 */
#include "game/ads/BuReklamdir.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

void BuReklamdir::awake() { PlayCount = Prefs::get_int(keys::PlayCount); }

void BuReklamdir::start() {
    PlayCount += 1;
    Prefs::set_int(keys::PlayCount, PlayCount);
    // A stored 4 becomes 5 and the object stays; a stored 5 becomes 6 and it goes.
    if (Prefs::get_int(keys::PlayCount) > 5) runtime().destroy(&game_object());
}

STEPPE_COMPONENT(BuReklamdir).field("PlayCount", &BuReklamdir::PlayCount);
