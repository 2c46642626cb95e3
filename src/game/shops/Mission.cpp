/*
 * Steps a counter through a list of objective lines, shows and hides their panel with delayed
 * calls, and switches two companion objects by saved flags. start sets this going and GelecekGorev
 * moves it on; both pick their text through line(), which reads a table of member pointers. Panel
 * changes run through show_panel, so acik follows the last request and AcKapat can invert it.
 */
#include "game/shops/Mission.hpp"

#include <array>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

constexpr double first_toggle = 3.0;
constexpr double first_close = 13.0;
constexpr double advance_close = 10.0;
constexpr double wolf_removal = 2.0;
constexpr int missions = 10;

// An empty ending pastes nothing, so the last row names the plain Gorev1 to Gorev10 members.
#define STEPPE_MISSION_ROW(ending)                                                                                  \
    {                                                                                                               \
        &Mission::Gorev1##ending, &Mission::Gorev2##ending, &Mission::Gorev3##ending, &Mission::Gorev4##ending,     \
            &Mission::Gorev5##ending, &Mission::Gorev6##ending, &Mission::Gorev7##ending, &Mission::Gorev8##ending, \
            &Mission::Gorev9##ending, &Mission::Gorev10##ending                                                     \
    }

// Rows in the order of keys::language_read_order, then Turkish.
const std::array<std::array<std::string Mission::*, missions>, 8> lines = {{
    STEPPE_MISSION_ROW(Eng),
    STEPPE_MISSION_ROW(Rus),
    STEPPE_MISSION_ROW(Esp),
    STEPPE_MISSION_ROW(Arb),
    STEPPE_MISSION_ROW(Urdu),
    STEPPE_MISSION_ROW(Swedish),
    STEPPE_MISSION_ROW(German),
    STEPPE_MISSION_ROW(),
}};

// Gives a row index into lines. With no flag at 1 it returns the size of the key list, which must
// be 7 for that to be the last, Turkish row.
std::size_t language() {
    for (std::size_t i = 0; i < keys::language_read_order.size(); ++i)
        if (Prefs::get_int(keys::language_read_order[i]) == 1) return i;
    return keys::language_read_order.size();
}

void hide_and_remove(engine::Runtime& rt, engine::GameObject* wolf) {
    if (!wolf) return;
    wolf->set_active(false);
    rt.destroy(wolf, wolf_removal);
}

}  // namespace

const std::string& Mission::line(int k) const { return this->*lines[language()][static_cast<std::size_t>(k - 1)]; }

void Mission::start() {
    place_wolves(BozkurtAcik);
    invoke(&Mission::AcKapat, first_toggle);
    if (engine::Text* t = GorevText.get()) t->set_text(line(1));
    acik = false;
    grvint = 1;
    invoke(&Mission::Kapat, first_close);
}

void Mission::BozkurtActive() { place_wolves(true); }

// Wolf 1 is settled first, so with both flags at 1 it is hidden again, but not destroyed, by the
// wolf 2 branch.
void Mission::place_wolves(bool show) {
    engine::GameObject* wolf1 = Bozkurt.get();
    engine::GameObject* wolf2 = Bozkurt2.get();
    if (Prefs::get_int(keys::Bozkurt) != 1) hide_and_remove(runtime(), wolf1);
    else if (show && wolf1) wolf1->set_active(true);
    if (Prefs::get_int(keys::Bozkurt2) == 1) {
        if (show && wolf2) wolf2->set_active(true);
        if (wolf1) wolf1->set_active(false);  // one companion: wolf 2 wins
    } else {
        hide_and_remove(runtime(), wolf2);
    }
}

void Mission::GelecekGorev() {
    // Without this, an advance 12 s after the start would be hidden 1 s later by the old 13 s
    // call; now the close comes at 22 s.
    cancel_invoke(&Mission::Kapat);
    if (engine::Text* t = GorevText.get()) {
        if (grvint >= 1 && grvint < missions) t->set_text(line(grvint + 1));
        else if (grvint == missions) t->set_text("");
    }
    // Counts on even when the text object is unset, so progress does not depend on the display.
    ++grvint;
    show_panel(true);
    invoke(&Mission::Kapat, advance_close);
}

void Mission::AcKapat() { show_panel(!acik); }

void Mission::Kapat() { show_panel(false); }

void Mission::show_panel(bool shown) {
    if (engine::GameObject* panel = Gorev.get()) panel->set_active(shown);
    acik = shown;
}

// Adjacent literals join, so Eng registers "Gorev1Eng" and an empty ending registers "Gorev1"; the
// names must stay equal to those in scene data.
#define STEPPE_MISSION_FIELDS(ending)                      \
    .field("Gorev1" #ending, &Mission::Gorev1##ending)     \
        .field("Gorev2" #ending, &Mission::Gorev2##ending) \
        .field("Gorev3" #ending, &Mission::Gorev3##ending) \
        .field("Gorev4" #ending, &Mission::Gorev4##ending) \
        .field("Gorev5" #ending, &Mission::Gorev5##ending) \
        .field("Gorev6" #ending, &Mission::Gorev6##ending) \
        .field("Gorev7" #ending, &Mission::Gorev7##ending) \
        .field("Gorev8" #ending, &Mission::Gorev8##ending) \
        .field("Gorev9" #ending, &Mission::Gorev9##ending) \
        .field("Gorev10" #ending, &Mission::Gorev10##ending)

STEPPE_COMPONENT(Mission)
    .field("BozkurtAcik", &Mission::BozkurtAcik)
    .field("Bozkurt", &Mission::Bozkurt)
    .field("Bozkurt2", &Mission::Bozkurt2)
    .field("Gorev", &Mission::Gorev)
    .field("GorevText", &Mission::GorevText)
    .field("grvint", &Mission::grvint)
    .field("acik", &Mission::acik) STEPPE_MISSION_FIELDS() STEPPE_MISSION_FIELDS(Eng) STEPPE_MISSION_FIELDS(Rus)
        STEPPE_MISSION_FIELDS(Esp) STEPPE_MISSION_FIELDS(Arb) STEPPE_MISSION_FIELDS(Urdu) STEPPE_MISSION_FIELDS(Swedish)
            STEPPE_MISSION_FIELDS(German)
    .op("GelecekGorev", &Mission::GelecekGorev)
    .op("AcKapat", &Mission::AcKapat)
    .op("Kapat", &Mission::Kapat)
    .op("BozkurtActive", &Mission::BozkurtActive);
