/*
 * Shows and hides the mission menu, driven by two timed calls set up in start() and by a button
 * that toggles it.
 */
#include "game/shops/Gorev.hpp"

#include "engine/Registry.hpp"

namespace {

constexpr double menu_close = 15.0;
constexpr double menu_open = 2.5;

}  // namespace

void Gorev::start() {
    invoke(&Gorev::GorevKapat, menu_close);
    show_menu(false);
    Acik = false;
    invoke(&Gorev::GorevGir, menu_open);
}

// Leaves Acik alone: after an untouched start it is still false, so the first press once the menu
// appears closes it.
void Gorev::GorevGir() { show_menu(true); }

void Gorev::GorevAc() {
    if (!Acik) {
        Acik = true;
        show_menu(false);
        return;
    }
    show_menu(true);
    Acik = false;
}

void Gorev::GorevKapat() {
    Acik = true;
    show_menu(false);
}

void Gorev::show_menu(bool shown) {
    if (engine::GameObject* menu = GorevMenu.get()) menu->set_active(shown);
}

STEPPE_COMPONENT(Gorev)
    .field("GorevMenu", &Gorev::GorevMenu)
    .field("Acik", &Gorev::Acik)
    .op("GorevGir", &Gorev::GorevGir)
    .op("GorevAc", &Gorev::GorevAc)
    .op("GorevKapat", &Gorev::GorevKapat);
