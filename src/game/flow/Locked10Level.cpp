/*
 * Reads the key "Level10" once at start and sets the button, Marker and Kilit from that single
 * answer, so they cannot disagree. A key written later has no effect until a new start; unset
 * references are skipped.
 */
#include "game/flow/Locked10Level.hpp"

#include "engine/Registry.hpp"
#include "engine/ui/Button.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

constexpr int village_level = 10;

}  // namespace

void Locked10Level::start() {
    const bool open = Prefs::get_int(keys::level(village_level)) == 1;
    if (MyVillage)
        if (auto* button = MyVillage->get_component<engine::Button>()) button->set_interactable(open);
    if (Marker) Marker->set_active(open);
    if (Kilit) Kilit->set_active(!open);
}

STEPPE_COMPONENT(Locked10Level)
    .field("Kilit", &Locked10Level::Kilit)
    .field("Marker", &Locked10Level::Marker)
    .field("MyVillage", &Locked10Level::MyVillage);
