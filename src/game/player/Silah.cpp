/*
 * Chooses the player's sword, shield and bow from stored keys and puts them in the inventory's
 * weapon and shield areas as the player switches weapon, rides or swims. Key lookups yield item
 * ids, and the equip methods, often run after a delay, pass those to the ItemInventory reached
 * through Player. The sword and bow flags record which weapon was last drawn and make a repeated
 * draw do nothing, while Mount and Swimmming are shared by the whole program. Delayed draws test
 * the flags when they run, not when they are scheduled.
 */
#include "game/player/Silah.hpp"

#include <array>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/ItemInventory.hpp"
#include "platform/PlayerBow.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/ArrowManager.hpp"

using engine::GameObject;

namespace {

constexpr int weapon_area = 0;
constexpr int shield_area = 1;

// Item ids of "Kilic1".."Kilic8" and "Kalkan1".."Kalkan7", in key order.
constexpr std::array<int, keys::kilic_count> kilic_ids = {23, 24, 25, 26, 27, 2, 3, 4};
constexpr std::array<int, keys::kalkan_count> kalkan_ids = {29, 30, 31, 32, 33, 5, 6};

bool flag(const std::string& key) { return Prefs::get_int(key) == 1; }

// The id of the highest-numbered key reading 1; `fallback` when none does.
template <std::size_t N> int last_set(const std::array<int, N>& ids, std::string (*key)(int), int fallback) {
    // Later hits overwrite earlier ones: with sword keys 1 and 3 both reading 1, the result is
    // ids[2], 25.
    int found = fallback;
    for (std::size_t i = 0; i < N; ++i)
        if (flag(key(static_cast<int>(i) + 1))) found = ids[i];
    return found;
}

// Writes key 1 = 1 when none of keys 2..count reads 1.
void default_first(int count, std::string (*key)(int)) {
    // Starts at 2 because key 1 is the one to be written; a higher key reading 1 leaves it
    // untouched.
    for (int n = 2; n <= count; ++n)
        if (flag(key(n))) return;
    Prefs::set_int(key(1), 1);
}

}  // namespace

int Silah::sword_id() { return last_set(kilic_ids, &keys::kilic, kilic_ids[0]); }

int Silah::shield_id() { return last_set(kalkan_ids, &keys::kalkan, kalkan_ids[0]); }

// Bow 3 is tested first, so it wins over bow 2. The default, 20, has no key written for it, unlike
// the first sword and shield.
int Silah::bow_id() {
    if (flag(keys::yay(3))) return 1;
    if (flag(keys::yay(2))) return 0;
    return 20;
}

void Silah::default_keys() {
    default_first(keys::kilic_count, &keys::kilic);
    default_first(keys::kalkan_count, &keys::kalkan);
}

void Silah::awake() {
    // The button stays untappable for the first 2.5 seconds, until BtnUse runs.
    invoke(&Silah::BtnUse, 2.5);
    set_tappable(false);
    find_inventory();
    default_keys();
    KilicId = sword_id();
    KalkanId = shield_id();
    YayId = bow_id();
    Water = runtime().find("Water");
    if (BaslangictaEkle) invoke(&Silah::SilahSec, 0.7);
}

void Silah::start() {
    // Repeats the key and id work of awake, except for the bow's id, which only awake reads.
    default_keys();
    KilicId = sword_id();
    KalkanId = shield_id();
    // Both flags are program-wide and would otherwise carry over from an earlier scene.
    Swimmming = false;
    Mount = false;
    find_inventory();
    autoEquip = false;
    sword = false;
    // Once this draw has set sword, the 0.7-second one queued in awake returns at its first test.
    if (BaslangictaEkle) invoke(&Silah::SilahSec, 0.1);
}

void Silah::SilahSec() {
    if (sword || Swimmming) return;
    sword = true;
    bow = false;
    unequip(weapon_area);
    equip_held(KilicId, weapon_area, true);
    // A rider gets no shield, so it is queued only on foot.
    if (!Mount && !Swimmming) invoke(&Silah::KalkanSec, 0.5);
    show_sword_controls();
    set_picture(BW);
}

void Silah::SilahSc(float Time) { invoke(&Silah::SilahSec, Time); }

// Draws the sword without clearing the weapon area first and without queuing a shield, unlike
// SilahSec.
void Silah::KilicSc() {
    if (sword || Swimmming) return;
    sword = true;
    bow = false;
    equip_held(KilicId, weapon_area, true);
    show_sword_controls();
    set_picture(BW);
}

void Silah::KilicSec(float Time) { invoke(&Silah::KilicSc, Time); }

void Silah::KalkanSec() {
    if (!sword) return;  // the bow was drawn meanwhile
    unequip(shield_area);
    equip_held(KalkanId, shield_area, true);
}

void Silah::OkSec() {
    if (bow || Swimmming) return;
    sword = false;
    bow = true;
    unequip(weapon_area);
    equip_held(YayId, weapon_area, true);
    if (GameObject* ui = BowUi.get()) ui->set_active(true);
    if (GameObject* ui = SwordUi.get()) ui->set_active(false);
    set_picture(Swrd);
    if (auto* arrows = get_component<ArrowManager>()) arrows->AimFalse();
}

void Silah::SilahDegistir() {
    if (Swimmming) return;
    // With neither weapon drawn this goes to the sword. The button then rests for 2 seconds before
    // the next switch.
    if (sword) {
        OkSec();
        set_picture(Swrd);
    } else {
        SilahSec();
        set_picture(BW);
    }
    set_tappable(false);
    invoke(&Silah::BtnUse, 2.0);
}

void Silah::Bin() {
    Mount = true;
    // SilahSec would return at once while Swimmming is true, so the sword is set up here directly;
    // the shield is still taken off below.
    if (Swimmming) {
        sword = true;
        bow = false;
        equip_held(KilicId, weapon_area, false);
        show_sword_controls();
    }
    // Bin and In move the water between two layers: water while riding, triggers after
    // dismounting.
    move_water(engine::Layers::water);
    unequip(shield_area);
    if (GameObject* button = ActionButton.get()) button->set_active(true);
}

void Silah::In() {
    Mount = false;
    move_water(engine::Layers::triggers);
    BowActivate();
}

void Silah::BowActivate() {
    // The player's bow and the horse's mounted bow are both PlayerBows; the mounted one is inactive
    // while nobody rides.
    for (auto* bow_part : runtime().find_objects_of_type<platform::PlayerBow>(true)) {
        auto* animator = bow_part->get_component<engine::Animator>();
        if (!animator) continue;
        animator->set_enabled(false);
        animator->set_enabled(true);
        animator->rebind();
    }
}

void Silah::Started() {
    find_inventory();
    autoEquip = false;
    // The items are added 0.1 seconds apart and ahead of SilahSec, which looks its sword up among
    // the held items.
    invoke(&Silah::OkEkle, 0.2);
    invoke(&Silah::KilicEkle, 0.3);
    invoke(&Silah::KalkanEkle, 0.4);
    invoke(&Silah::SilahSec, 0.5);
}

void Silah::OkEkle() {
    // add_reference takes its item from the id field, so each caller sets it just before the call.
    id = YayId;
    add_reference();
}

void Silah::KilicEkle() {
    id = KilicId;
    add_reference();
}

void Silah::KalkanEkle() {
    if (Swimmming) return;
    id = KalkanId;
    add_reference();
}

void Silah::AddArrow() {
    id = arrow_item;
    amount = 50;
    add_reference();
}

void Silah::SilahCikar() { unequip(weapon_area); }

// Works on an ItemInventory found through the current runtime rather than through Player, and
// quietly returns when there is no runtime or no inventory.
void Silah::AllRemove() {
    engine::Runtime* rt = engine::Runtime::current();
    if (!rt) return;
    auto* items = rt->find_object_of_type<platform::ItemInventory>();
    if (!items) return;
    items->unequip(weapon_area, true);
    items->unequip(shield_area, true);
}

void Silah::AllAdd() {
    engine::Runtime* rt = engine::Runtime::current();
    if (!rt) return;
    auto* loadout = rt->find_object_of_type<Silah>();
    if (!loadout) return;
    // SwimStart empties both areas but leaves sword as it was; if it stayed true, SilahSec would
    // return at once and equip nothing.
    loadout->sword = false;
    loadout->invoke(&Silah::SilahSec, 0.15);
}

void Silah::BtnUse() { set_tappable(true); }

void Silah::SwimStart() {
    // A rider keeps the weapon in the water: only the flag changes.
    if (!Mount) {
        AllRemove();
        auto* player = platform::PlayerCharacter::find(runtime());
        auto* arrows = player ? dynamic_cast<ArrowManager*>(player->arrow_manager.get()) : nullptr;
        if (arrows) arrows->AimFalser();
    }
    Swimmming = true;
}

void Silah::SwimEnd() {
    // AllAdd runs while Swimmming is still true; its draw comes 0.15 seconds later, after the flag
    // is cleared, so SilahSec goes through.
    if (!Mount) AllAdd();
    Swimmming = false;
}

platform::ItemInventory* Silah::inventory() const {
    GameObject* player = Player.get();
    return player ? player->get_component<platform::ItemInventory>() : nullptr;
}

// Clears Player when no inventory exists, which makes later equips, unequips and adds do nothing.
void Silah::find_inventory() {
    auto* items = runtime().find_object_of_type<platform::ItemInventory>();
    Player = items ? &items->game_object() : nullptr;
}

void Silah::equip_held(int item, int area, bool auto_equip) const {
    if (auto* items = inventory()) items->equip(items->find_held(item), area, auto_equip, true);
}

void Silah::unequip(int area) const {
    if (auto* items = inventory()) items->unequip(area, true);
}

void Silah::show_sword_controls() const {
    if (GameObject* ui = SwordUi.get()) ui->set_active(true);
    if (GameObject* ui = BowUi.get()) ui->set_active(false);
}

void Silah::set_picture(const engine::Sprite& sprite) const {
    if (auto* image = get_component<engine::Image>()) image->sprite = sprite;
}

void Silah::set_tappable(bool tappable) const {
    if (auto* button = get_component<engine::Button>()) button->set_interactable(tappable);
}

void Silah::add_reference() const {
    if (auto* items = inventory()) items->add_item(id, amount, autoEquip);
}

void Silah::move_water(int layer) const {
    if (GameObject* water = Water.get()) water->set_layer(layer);
}

// Mount and Swimmming are exposed for reading only. AllRemove and AllAdd are registered through
// bound_all_remove and bound_all_add.
STEPPE_COMPONENT(Silah)
    .field("Player", &Silah::Player)
    .field("id", &Silah::id)
    .field("amount", &Silah::amount)
    .field("autoEquip", &Silah::autoEquip)
    .field("sword", &Silah::sword)
    .field("bow", &Silah::bow)
    .field("KilicId", &Silah::KilicId)
    .field("KalkanId", &Silah::KalkanId)
    .field("YayId", &Silah::YayId)
    .field("SwordUi", &Silah::SwordUi)
    .field("BowUi", &Silah::BowUi)
    .field("ActionButton", &Silah::ActionButton)
    .field("Swrd", &Silah::Swrd)
    .field("BW", &Silah::BW)
    .field("BaslangictaEkle", &Silah::BaslangictaEkle)
    .field("Water", &Silah::Water)
    .view("Mount", &Silah::mount_flag, "is the program-wide riding flag and cannot be set")
    .view("Swimmming", &Silah::swimming_flag, "is the program-wide swimming flag and cannot be set")
    .op("SilahSec", &Silah::SilahSec)
    .op("SilahSc", &Silah::SilahSc)
    .op("KilicSc", &Silah::KilicSc)
    .op("KilicSec", &Silah::KilicSec)
    .op("KalkanSec", &Silah::KalkanSec)
    .op("OkSec", &Silah::OkSec)
    .op("SilahDegistir", &Silah::SilahDegistir)
    .op("Bin", &Silah::Bin)
    .op("In", &Silah::In)
    .op("Started", &Silah::Started)
    .op("OkEkle", &Silah::OkEkle)
    .op("KilicEkle", &Silah::KilicEkle)
    .op("KalkanEkle", &Silah::KalkanEkle)
    .op("AddArrow", &Silah::AddArrow)
    .op("SilahCikar", &Silah::SilahCikar)
    .op("AllRemove", &Silah::bound_all_remove)
    .op("AllAdd", &Silah::bound_all_add)
    .op("BowActivate", &Silah::BowActivate)
    .op("BtnUse", &Silah::BtnUse)
    .op("SwimStart", &Silah::SwimStart)
    .op("SwimEnd", &Silah::SwimEnd);
