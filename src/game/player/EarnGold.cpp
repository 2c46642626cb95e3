/*
 * Shows or hides a pickup at startup from a stored flag; GoldEarned only sets that flag and leaves
 * the box as it is.
 */
#include "game/player/EarnGold.hpp"

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

void EarnGold::start() {
    if (engine::GameObject* box = GoldBox.get()) box->set_active(Prefs::get_int(keys::TenGoldEarned) != 1);
}

void EarnGold::GoldEarned() { Prefs::set_int(keys::TenGoldEarned, 1); }

STEPPE_COMPONENT(EarnGold).field("GoldBox", &EarnGold::GoldBox).op("GoldEarned", &EarnGold::GoldEarned);
