/*
 * Keeps the arrow count in step between memory, guarded storage and two labels, and turns taps
 * into a held virtual aim button. The operations change currentOk first and then write it out,
 * while AimBut reads the stored number back before it decides. Mounted aim mode and the held
 * button are separate flags, so an operation may change one and leave the other alone.
 */
#include "game/player/ArrowManager.hpp"

#include <string>

#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/ItemInventory.hpp"
#include "game/player/Silah.hpp"

using engine::GameObject;

namespace {

constexpr std::string_view aim_button = "LT";

void set_button(engine::Runtime& rt, std::string_view name, bool down) { rt.input().set_button(name, down); }

}  // namespace

void ArrowManager::start() {
    // The key's presence is tested rather than its value, so a stored 0 stays 0 and only a missing
    // key gives 100.
    if (GuardedPrefs::has_key(keys::CurrentArrow)) {
        currentOk = GuardedPrefs::get_int(keys::CurrentArrow);
    } else {
        currentOk = first_count;
        GuardedPrefs::set_int(keys::CurrentArrow, currentOk);
    }
    show();
    Aim = false;
    AimFalse();
    InputReset();
}

void ArrowManager::AddArrow(int goToAdd) {
    currentOk += goToAdd;
    keep(true);
}

void ArrowManager::ReduceArrow(int goToReduce) {
    currentOk -= goToReduce;
    keep(true);
}

// A negative argument spends arrows. With Aim on, a count of 1 and goToAdd -1, 0 is written and
// shown, Aim ends, the hidden buttons return and the notice appears. Outside aim mode the argument
// is ignored, yet a count of 0 or less still brings up the notice.
void ArrowManager::HorseAddArrow(int goToAdd) {
    if (Aim) {
        currentOk += goToAdd;
        GuardedPrefs::set_int(keys::CurrentArrow, currentOk);
    }
    show();
    if (currentOk > 0) return;
    if (Aim) {
        Aim = false;
        show_buttons(true);
        toggle_aim();
    }
    if (GameObject* notice = OkYetersiz.get()) notice->set_active(true);
}

void ArrowManager::OyunaOkEkle() {
    currentOk = 50;
    GuardedPrefs::set_int(keys::CurrentArrow, currentOk);
    // SilahEkle takes its item from these fields, so they are filled before the call; they keep
    // these values for later SilahEkle calls too.
    id = Silah::arrow_item;
    amount = 9999;
    SilahEkle();
}

void ArrowManager::SilahEkle() {
    GameObject* player = Player.get();
    auto* items = player ? player->get_component<platform::ItemInventory>() : nullptr;
    if (items) items->add_item(id, amount, autoEquip);
}

void ArrowManager::AimBut() {
    if (AimButton.get()) {
        // The button is locked for half a second, so a quick second tap on it cannot undo the
        // first. BtnUse unlocks it.
        set_aim_tappable(false);
        invoke(&ArrowManager::BtnUse, 0.5);
    }
    // The stored count decides, as the shop may have changed it since this scene started.
    const int stored = GuardedPrefs::get_int(keys::CurrentArrow);
    // In water with arrows left neither branch acts: the aim does not change and no notice
    // appears.
    if (stored > 0 && !Silah::Swimmming) toggle_aim();
    if (stored <= 0)
        if (GameObject* notice = OkYetersiz.get()) notice->set_active(true);
}

void ArrowManager::AimChanger() {
    // The guard holds for leaving the mode as well as entering it. With no arrows left
    // HorseAddArrow ends the mode, and in water AimFalser does.
    if (currentOk < 1 || Silah::Swimmming) return;
    Aim = !Aim;
    show_buttons(!Aim);
}

void ArrowManager::AimFalser() {
    if (!Aim) return;  // an aim taken on foot stays: it holds back no sword (CombatInput)
    Aim = false;
    show_buttons(true);
    isInUse = false;
    set_button(runtime(), aim_button, false);
}

// Sets the released state outright instead of toggling, so repeated calls are harmless. Aim and
// the hidden buttons are left as they are.
void ArrowManager::AimFalse() {
    isInUse = false;
    set_button(runtime(), aim_button, false);
}

void ArrowManager::InputReset() {
    set_button(runtime(), "RB", false);
    set_button(runtime(), "RT", false);
}

void ArrowManager::BtnUse() { set_aim_tappable(true); }

void ArrowManager::BtnDontUse2Second() {
    set_aim_tappable(false);
    invoke(&ArrowManager::BtnUse, 2.0);
}

void ArrowManager::keep(bool save) {
    // The count is written before the optional save, so that the save includes it.
    GuardedPrefs::set_int(keys::CurrentArrow, currentOk);
    show();
    if (save) GuardedPrefs::save();
}

void ArrowManager::show() const {
    const std::string shown = std::to_string(currentOk);
    if (engine::Text* text = ArrowText.get()) text->set_text(shown);
    if (engine::Text* text = ArrowText2.get()) text->set_text(shown);
}

// The flag and the virtual button change together; a change to only one would make the next toggle
// send the wrong state.
void ArrowManager::toggle_aim() {
    isInUse = !isInUse;
    set_button(runtime(), aim_button, isInUse);
}

// Callers pass the opposite of Aim: false on entering mounted aim mode, true on leaving it.
void ArrowManager::show_buttons(bool shown) const {
    if (GameObject* group = Buttons.get()) group->set_active(shown);
    if (GameObject* button = SwordButton.get()) button->set_active(shown);
}

void ArrowManager::set_aim_tappable(bool tappable) const {
    // BtnUse and BtnDontUse2Second are bound only where the aim button is set.
    if (engine::Button* button = AimButton.get()) button->set_interactable(tappable);
}

STEPPE_COMPONENT(ArrowManager)
    .field("currentOk", &ArrowManager::currentOk)
    .field("ArrowText", &ArrowManager::ArrowText)
    .field("ArrowText2", &ArrowManager::ArrowText2)
    .field("isInUse", &ArrowManager::isInUse)
    .field("Aim", &ArrowManager::Aim)
    .field("Buttons", &ArrowManager::Buttons)
    .field("SwordButton", &ArrowManager::SwordButton)
    .field("AimButton", &ArrowManager::AimButton)
    .field("OkYetersiz", &ArrowManager::OkYetersiz)
    .field("Player", &ArrowManager::Player)
    .field("id", &ArrowManager::id)
    .field("amount", &ArrowManager::amount)
    .field("autoEquip", &ArrowManager::autoEquip)
    .op("AddArrow", &ArrowManager::AddArrow)
    .op("ReduceArrow", &ArrowManager::ReduceArrow)
    .op("HorseAddArrow", &ArrowManager::HorseAddArrow)
    .op("OyunaOkEkle", &ArrowManager::OyunaOkEkle)
    .op("SilahEkle", &ArrowManager::SilahEkle)
    .op("AimBut", &ArrowManager::AimBut)
    .op("AimChanger", &ArrowManager::AimChanger)
    .op("AimFalser", &ArrowManager::AimFalser)
    .op("AimFalse", &ArrowManager::AimFalse)
    .op("InputReset", &ArrowManager::InputReset)
    .op("BtnUse", &ArrowManager::BtnUse)
    .op("BtnDontUse2Second", &ArrowManager::BtnDontUse2Second);
