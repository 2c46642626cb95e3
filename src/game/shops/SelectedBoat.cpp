/*
 * Reads the saved boat number at the start and swaps the default boat for that one.
 */
#include "game/shops/SelectedBoat.hpp"

#include <string>

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

// index must already be in range; an unset boat is skipped.
void show(const std::vector<engine::Ref<engine::GameObject>>& boats, int index, bool shown) {
    if (engine::GameObject* boat = boats[static_cast<std::size_t>(index)].get()) boat->set_active(shown);
}

}  // namespace

void SelectedBoat::start() {
    currentBoat = Prefs::get_int(keys::selectedBoatID);
    if (boats.empty()) return;
    // With three boats, 0 to 2 pass. On a rejected number currentBoat keeps it.
    if (currentBoat < 0 || currentBoat >= static_cast<int>(boats.size())) {
        log_error(describe() + ": the saved \"selectedBoatID\" " + std::to_string(currentBoat) +
                  " names no world boat (expected 0 to " + std::to_string(boats.size() - 1) + "); boat 0 stays");
        return;
    }
    // Hiding comes first, so a selection of 0 is shown again by the next call.
    show(boats, 0, false);
    show(boats, currentBoat, true);
}

STEPPE_COMPONENT(SelectedBoat).field("boats", &SelectedBoat::boats).field("currentBoat", &SelectedBoat::currentBoat);
