/*
 * Shows one of three heroes and stores the confirmed one. The three bool flags are the shared
 * state: show() sets them together so that one is true, the arrow methods read them to find the
 * neighbour, and Secim copies them to the store. Starting goes through the same display path as
 * browsing and then corrects the confirm button.
 */
#include "game/flow/menu/Choosen.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

namespace {

void set_shown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->set_active(shown);
}

}  // namespace

void Choosen::start() {
    // Harkelan is the fallback, so his own key is not read here. If both other keys held 1, Dravo
    // would win because he is tested first.
    if (Prefs::get_int(keys::Dravo) == 1) DravoSec();
    else if (Prefs::get_int(keys::Belkar) == 1) BelkarSec();
    else HarkelanSec();
    // Must come after the selection above, since showing a hero can switch this button on.
    set_shown(SecimButton, false);
    // Testing the reference as well keeps the first bow visible when the second model is not set;
    // otherwise both could end up absent.
    const bool second_bow = Prefs::get_int(keys::yay(2)) == 1 && Yay2;
    set_shown(Yay2, second_bow);
    set_shown(Yay1, !second_bow);
}

void Choosen::HarkelanSec() { show(Hero::Harkelan); }
void Choosen::DravoSec() { show(Hero::Dravo); }
void Choosen::BelkarSec() { show(Hero::Belkar); }

void Choosen::show(Hero hero) {
    set_shown(Harkelans, hero == Hero::Harkelan);
    set_shown(Dravos, hero == Hero::Dravo);
    set_shown(Belkars, hero == Hero::Belkar);
    set_shown(HarkelanText, hero == Hero::Harkelan);
    set_shown(DravoText, hero == Hero::Dravo);
    set_shown(BelkarText, hero == Hero::Belkar);
    Harkelan = hero == Hero::Harkelan;
    Dravo = hero == Hero::Dravo;
    Belkar = hero == Hero::Belkar;
    // Only Belkar has an unlock condition, so the other two are finished here.
    if (hero != Hero::Belkar) {
        set_shown(SecimButton, true);
        return;
    }
    // Lock and confirm button are always set to opposite states: any value other than 1 shows the
    // lock and hides the button.
    const bool available = Prefs::get_int(keys::level(20)) == 1;
    set_shown(BelkarKilit, !available);
    set_shown(SecimButton, available);
}

void Choosen::ButtonSag() {
    // The else branches are essential because each call changes the flags. With separate tests, a
    // start from Harkelan would set Dravo, then match Dravo, then match Belkar and end at Harkelan
    // again.
    if (Harkelan) DravoSec();
    else if (Dravo) BelkarSec();
    else if (Belkar) HarkelanSec();
}

void Choosen::ButtonSol() {
    if (Harkelan) BelkarSec();
    else if (Belkar) DravoSec();
    else if (Dravo) HarkelanSec();
}

void Choosen::Secim() {
    // With no flag set, as before the start, the stored choice is kept instead of being
    // overwritten with three zeros.
    if (Harkelan || Dravo || Belkar) {
        Prefs::set_int(keys::Harkelan, Harkelan ? 1 : 0);
        Prefs::set_int(keys::Dravo, Dravo ? 1 : 0);
        Prefs::set_int(keys::Belkar, Belkar ? 1 : 0);
    }
    set_shown(SecimButton, false);
}

void Choosen::GoScene() {
    if (!loadLevel.empty()) runtime().scenes().load_scene(loadLevel);
}

STEPPE_COMPONENT(Choosen)
    .field("Harkelan", &Choosen::Harkelan)
    .field("Dravo", &Choosen::Dravo)
    .field("Belkar", &Choosen::Belkar)
    .field("Harkelans", &Choosen::Harkelans)
    .field("Dravos", &Choosen::Dravos)
    .field("Belkars", &Choosen::Belkars)
    .field("HarkelanText", &Choosen::HarkelanText)
    .field("DravoText", &Choosen::DravoText)
    .field("BelkarText", &Choosen::BelkarText)
    .field("BelkarKilit", &Choosen::BelkarKilit)
    .field("SecimButton", &Choosen::SecimButton)
    .field("Yay1", &Choosen::Yay1)
    .field("Yay2", &Choosen::Yay2)
    .field("loadLevel", &Choosen::loadLevel)
    .op("HarkelanSec", &Choosen::HarkelanSec)
    .op("DravoSec", &Choosen::DravoSec)
    .op("BelkarSec", &Choosen::BelkarSec)
    .op("ButtonSag", &Choosen::ButtonSag)
    .op("ButtonSol", &Choosen::ButtonSol)
    .op("Secim", &Choosen::Secim)
    .op("GoScene", &Choosen::GoScene);
