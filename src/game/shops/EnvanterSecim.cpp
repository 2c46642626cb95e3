/*
 * Runs the equipment shop from one static table: a tapped row becomes the pending one, and buying
 * or equipping then acts on whichever row is pending. The selection operations all go through
 * select(), which leaves a single flag set; SatınAl and Secim find that row again with
 * pending_row(), so without an earlier selection they only save. Ownership and the equipped choice
 * live in Prefs, while the pending choice lives in the component's own flags. start() fills the
 * manager references that buying depends on, and a purchase without them changes nothing.
 */
#include "game/shops/EnvanterSecim.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/ArrowManager.hpp"
#include "game/player/CanManager.hpp"
#include "game/player/MoneyManager.hpp"

using engine::GameObject;
using Kind = EnvanterSecim::Kind;
using Group = EnvanterSecim::Group;

namespace {

// Accepts null, so callers can pass the result of get() for an unassigned button or lock icon
// without testing it.
void show(GameObject* object, bool shown) {
    if (object) object->set_active(shown);
}

// Row stores std::string, whose conversion from a string_view is explicit; this wrapper lets view
// constants stand inside the table's braces.
std::string key(std::string_view name) { return std::string(name); }

}  // namespace

// The whole catalogue. Sword 6 (10) is the cheapest sword; bow 1 is owned through the key of
// sword 1; armor 1 has no key and is always owned.
const std::array<EnvanterSecim::Row, EnvanterSecim::row_count>& EnvanterSecim::catalogue() {
    using S = EnvanterSecim;
    // The number of rows must match row_count: a larger count would leave blank rows at the end,
    // whose null pending pointer SetFalseAllBools() would then apply. Lock icon numbers do not
    // follow item numbers, so take them from the table: sword 6 uses Kilit11, and armors 2 and 3
    // use Kilit16 and Kilit15. The static array is built once, on the first call, and its rows
    // never move, which equip() needs because it compares their addresses.
    constexpr int owned = owned_from_start;
    // The catalogue reads as a table.
    // clang-format off
    static const std::array<Row, row_count> rows = {{
        // op            pending      panel kind         unlock key               lock icon          price  gives equipped key        group
        {"Kilic1Sec",   &S::Klc1,     1, Kind::Item,   keys::kilic_acik(1),     nullptr,           owned, 0,  keys::kilic(1),      Group::Kilic},
        {"Kilic2Sec",   &S::Klc2,     1, Kind::Item,   keys::kilic_acik(2),     &S::Kilit2,        50,    0,  keys::kilic(2),      Group::Kilic},
        {"Kilic3Sec",   &S::Klc3,     1, Kind::Item,   keys::kilic_acik(3),     &S::Kilit3,        100,   0,  keys::kilic(3),      Group::Kilic},
        {"Kilic4Sec",   &S::Klc4,     1, Kind::Item,   keys::kilic_acik(4),     &S::Kilit4,        150,   0,  keys::kilic(4),      Group::Kilic},
        {"Kilic5Sec",   &S::Klc5,     1, Kind::Item,   keys::kilic_acik(5),     &S::Kilit5,        250,   0,  keys::kilic(5),      Group::Kilic},
        {"Kilic6Sec",   &S::Klc6,     3, Kind::Item,   keys::kilic_acik(6),     &S::Kilit11,       10,    0,  keys::kilic(6),      Group::Kilic},
        {"Kilic7Sec",   &S::Klc7,     3, Kind::Item,   keys::kilic_acik(7),     &S::Kilit12,       125,   0,  keys::kilic(7),      Group::Kilic},
        {"Kilic8Sec",   &S::Klc8,     3, Kind::Item,   keys::kilic_acik(8),     &S::Kilit13,       200,   0,  keys::kilic(8),      Group::Kilic},
        {"Armor1Sec",   &S::Armr1,    1, Kind::Item,   "",                      nullptr,           owned, 0,  keys::armor(1),      Group::Armor},
        {"Armor2Sec",   &S::Armr2,    1, Kind::Item,   keys::armor_acik(2),     &S::Kilit16,       200,   0,  keys::armor(2),      Group::Armor},
        {"Armor3Sec",   &S::Armr3,    1, Kind::Item,   keys::armor_acik(3),     &S::Kilit15,       300,   0,  keys::armor(3),      Group::Armor},
        {"Kalkan1Sec",  &S::Kalkan1,  2, Kind::Item,   keys::kalkan_acik(1),    nullptr,           owned, 0,  keys::kalkan(1),     Group::Kalkan},
        {"Kalkan2Sec",  &S::Kalkan2,  2, Kind::Item,   keys::kalkan_acik(2),    &S::Kilit6,        30,    0,  keys::kalkan(2),     Group::Kalkan},
        {"Kalkan3Sec",  &S::Kalkan3,  2, Kind::Item,   keys::kalkan_acik(3),    &S::Kilit7,        60,    0,  keys::kalkan(3),     Group::Kalkan},
        {"Kalkan4Sec",  &S::Kalkan4,  2, Kind::Item,   keys::kalkan_acik(4),    &S::Kilit8,        100,   0,  keys::kalkan(4),     Group::Kalkan},
        {"Kalkan5Sec",  &S::Kalkan5,  2, Kind::Item,   keys::kalkan_acik(5),    &S::Kilit9,        200,   0,  keys::kalkan(5),     Group::Kalkan},
        {"Kalkan6Sec",  &S::Kalkan6,  3, Kind::Item,   keys::kalkan_acik(6),    &S::KilitKalkan6,  80,    0,  keys::kalkan(6),     Group::Kalkan},
        {"Kalkan7Sec",  &S::Kalkan7,  3, Kind::Item,   keys::kalkan_acik(7),    &S::KilitKalkan7,  250,   0,  keys::kalkan(7),     Group::Kalkan},
        {"Yay1Sec",     &S::Yay1,     1, Kind::Item,   keys::kilic_acik(1),     nullptr,           owned, 0,  keys::yay(1),        Group::Yay},
        {"Yay2Sec",     &S::Yay2,     1, Kind::Item,   keys::yay_acik(2),       &S::KilitYay,      100,   0,  keys::yay(2),        Group::Yay},
        {"Yay3Sec",     &S::Yay3,     1, Kind::Item,   keys::yay_acik(3),       &S::Kilit14,       150,   0,  keys::yay(3),        Group::Yay},
        {"BozkurtSec",  &S::Bozkurt,  1, Kind::Item,   key(keys::BozkurtAcik),  &S::Kilit10,       250,   0,  key(keys::Bozkurt),  Group::Bozkurt},
        {"Bozkurt2Sec", &S::Bozkurt2, 1, Kind::Item,   key(keys::Bozkurt2Acik), &S::KilitBozkurt2, 300,   0,  key(keys::Bozkurt2), Group::Bozkurt},
        {"SifaSec",     &S::Sifa,     1, Kind::Heal,   "",                      nullptr,           3,     1,  "",                  Group::None},
        {"OkSec",       &S::Ok,       1, Kind::Arrows, "",                      nullptr,           2,     50, "",                  Group::None},
    }};
    // clang-format on
    return rows;
}

// Tests the kind before the key because the heal and the arrows also have an empty unlock key and
// would otherwise count as owned, like armor 1. For an item with a key only the value 1 means
// owned; any other number leaves it for sale.
bool EnvanterSecim::owns(const Row& row) {
    if (row.kind != Kind::Item) return false;
    return row.unlock.empty() || Prefs::get_int(row.unlock) == 1;
}

// Returns the first row in table order whose flag is set, which is the right one only while no
// second flag is set. The pointer leads into the static table, so it stays valid and the caller
// must not free it.
const EnvanterSecim::Row* EnvanterSecim::pending_row() const {
    for (const Row& row : catalogue())
        if (this->*row.pending) return &row;
    return nullptr;
}

// Panels count from 1 and the array from 0: panel 3 reads buttons[2], which is SecimButton3. There
// is no range check, so a new catalogue row must keep its panel within 1 to 3.
GameObject* EnvanterSecim::select_button(int panel) const {
    const engine::Ref<GameObject>* buttons[] = {&SecimButton, &SecimButton2, &SecimButton3};
    return buttons[panel - 1]->get();
}

// Uses the same indexing as select_button(). Both arrays must list the panels in the same order,
// or select() would switch buttons on two different panels.
GameObject* EnvanterSecim::buy_button(int panel) const {
    const engine::Ref<GameObject>* buttons[] = {&SatinAlButton, &SatinAlButton2, &SatinAlButton3};
    return buttons[panel - 1]->get();
}

void EnvanterSecim::start() {
    Prefs::save();
    // With every button hidden, the screen offers no action until a row is tapped and select()
    // shows one of them.
    for (int panel = 1; panel <= 3; ++panel) {
        show(select_button(panel), false);
        show(buy_button(panel), false);
    }
    theMM = runtime().find_object_of_type<MoneyManager>();
    theCM = runtime().find_object_of_type<CanManager>();
    theAM = runtime().find_object_of_type<ArrowManager>();
    // Writing these keys at each start makes owns() true for sword 1, shield 1 and, through the
    // sword's key, bow 1. Even with empty Prefs, select() can then offer them for equipping.
    Prefs::set_int(keys::kilic_acik(1), 1);
    Prefs::set_int(keys::kalkan_acik(1), 1);
    runtime().set_time_scale(1);
    // Each icon is set either way, so its state in the scene beforehand does not matter. Rows with
    // a null lock are skipped because a null member pointer must not be applied; an icon that is
    // merely unassigned is handled by show().
    for (const Row& row : catalogue())
        if (row.lock) show((this->*row.lock).get(), !owns(row));
}

// Reaches the flags through the table, so a newly added flag is cleared only once it has a
// catalogue row.
void EnvanterSecim::SetFalseAllBools() {
    for (const Row& row : catalogue()) this->*row.pending = false;
}

// The flag must belong to a catalogue row, since the result of pending_row() is dereferenced
// without a null test. Clearing has to come first: if Klc1 stayed set when Klc2 is chosen,
// pending_row() would return sword 1 and the wrong buttons would appear.
void EnvanterSecim::select(Flag flag) {
    SetFalseAllBools();
    this->*flag = true;
    const Row& row = *pending_row();
    const bool owned = owns(row);
    // Both buttons are set on every selection, because the panel may still show the opposite one
    // from the row tapped before.
    show(select_button(row.panel), owned);
    show(buy_button(row.panel), !owned);
}

// Buying does not clear the pending flag. A following Secim can therefore equip the item just
// bought, and a second call here buys the heal or the arrows once more.
void EnvanterSecim::SatınAl() {
    if (const Row* row = pending_row()) {
        if (row->kind == Kind::Item) buy_item(*row);
        else buy_consumable(*row);
    }
    Prefs::save();
}

void EnvanterSecim::buy_item(const Row& row) {
    // The price -1 would pass the gold test below for any balance of 0 or more, so those rows must
    // be turned away before it.
    if (row.price == owned_from_start || owns(row)) return;  // nothing to buy, or bought already
    MoneyManager* money = theMM.get();
    // The comparison is strict, so exact money is enough: 50 gold buys sword 2 at 50, while 49
    // returns with nothing changed.
    if (!money || money->currentGold < row.price) return;
    // Owned first: the money manager's save then makes the payment and the item durable together.
    Prefs::set_int(row.unlock, 1);
    money->ReduceMoney(row.price);
    if (row.lock) show((this->*row.lock).get(), false);
    // The select button stays hidden, as select() left it for an unowned row; tapping the row
    // again brings it up.
    show(buy_button(row.panel), false);
}

// Writes no ownership key, so the same row can be bought any number of times. Every early return
// comes before both the delivery and the payment, so a refused purchase leaves both counters as
// they were.
void EnvanterSecim::buy_consumable(const Row& row) {
    MoneyManager* money = theMM.get();
    if (!money || money->currentGold < row.price) return;
    // The counter's owner must be there to take the goods before any money is taken.
    if (row.kind == Kind::Heal) {
        CanManager* heals = theCM.get();
        if (!heals) return;
        heals->AddCan(row.gives);
    } else {
        ArrowManager* arrows = theAM.get();
        if (!arrows) return;
        arrows->AddArrow(row.gives);
    }
    // Reached only after the goods were handed over. From the table, 50 arrows cost 2 and one heal
    // costs 3.
    money->ReduceMoney(row.price);
    show(buy_button(row.panel), false);
}

// The null test must come first, as owns() takes a reference. Letting only items through also
// keeps Group::None out of equip(), where the heal and arrow rows would write to an empty key.
void EnvanterSecim::Secim() {
    const Row* row = pending_row();
    if (row && row->kind == Kind::Item && owns(*row)) equip(*row);
    Prefs::save();
}

// Finds the chosen row by address, so the argument must be the table's own row; a copy would match
// nothing and set the whole group to 0. Equipping shield 2 writes 1 to kalkan(2) and 0 to the
// other six shield keys, leaving swords, armors, bows and wolves alone.
void EnvanterSecim::equip(const Row& row) {
    for (const Row& other : catalogue())
        if (other.group == row.group) Prefs::set_int(other.equipped, &other == &row ? 1 : 0);
    show(select_button(row.panel), false);
    Prefs::save();
}

// These wrappers take no arguments so that each can be registered as an operation below; the flag
// passed on is the only difference between them.
void EnvanterSecim::Kilic1Sec() { select(&EnvanterSecim::Klc1); }
void EnvanterSecim::Kilic2Sec() { select(&EnvanterSecim::Klc2); }
void EnvanterSecim::Kilic3Sec() { select(&EnvanterSecim::Klc3); }
void EnvanterSecim::Kilic4Sec() { select(&EnvanterSecim::Klc4); }
void EnvanterSecim::Kilic5Sec() { select(&EnvanterSecim::Klc5); }
void EnvanterSecim::Kilic6Sec() { select(&EnvanterSecim::Klc6); }
void EnvanterSecim::Kilic7Sec() { select(&EnvanterSecim::Klc7); }
void EnvanterSecim::Kilic8Sec() { select(&EnvanterSecim::Klc8); }
void EnvanterSecim::Armor1Sec() { select(&EnvanterSecim::Armr1); }
void EnvanterSecim::Armor2Sec() { select(&EnvanterSecim::Armr2); }
void EnvanterSecim::Armor3Sec() { select(&EnvanterSecim::Armr3); }
void EnvanterSecim::Kalkan1Sec() { select(&EnvanterSecim::Kalkan1); }
// With shield 2 not owned, this hides panel 2's select button and shows its buy button. SatınAl
// then needs 30 gold, sets kalkan_acik(2) to 1 and hides Kilit6.
void EnvanterSecim::Kalkan2Sec() { select(&EnvanterSecim::Kalkan2); }
void EnvanterSecim::Kalkan3Sec() { select(&EnvanterSecim::Kalkan3); }
void EnvanterSecim::Kalkan4Sec() { select(&EnvanterSecim::Kalkan4); }
void EnvanterSecim::Kalkan5Sec() { select(&EnvanterSecim::Kalkan5); }
void EnvanterSecim::Kalkan6Sec() { select(&EnvanterSecim::Kalkan6); }
void EnvanterSecim::Kalkan7Sec() { select(&EnvanterSecim::Kalkan7); }
void EnvanterSecim::Yay1Sec() { select(&EnvanterSecim::Yay1); }
void EnvanterSecim::Yay2Sec() { select(&EnvanterSecim::Yay2); }
void EnvanterSecim::Yay3Sec() { select(&EnvanterSecim::Yay3); }
void EnvanterSecim::BozkurtSec() { select(&EnvanterSecim::Bozkurt); }
void EnvanterSecim::Bozkurt2Sec() { select(&EnvanterSecim::Bozkurt2); }
// owns() is false for this row and for the arrows, so both always bring up the buy button of panel
// 1.
void EnvanterSecim::SifaSec() { select(&EnvanterSecim::Sifa); }
void EnvanterSecim::OkSec() { select(&EnvanterSecim::Ok); }

// The names are strings separate from the member pointers, so renaming a C++ member does not
// change its registered name. Each op text in the catalogue matches an operation registered here.
STEPPE_COMPONENT(EnvanterSecim)
    .field("Yay1", &EnvanterSecim::Yay1)
    .field("Yay2", &EnvanterSecim::Yay2)
    .field("Yay3", &EnvanterSecim::Yay3)
    .field("Klc1", &EnvanterSecim::Klc1)
    .field("Klc2", &EnvanterSecim::Klc2)
    .field("Klc3", &EnvanterSecim::Klc3)
    .field("Klc4", &EnvanterSecim::Klc4)
    .field("Klc5", &EnvanterSecim::Klc5)
    .field("Klc6", &EnvanterSecim::Klc6)
    .field("Klc7", &EnvanterSecim::Klc7)
    .field("Klc8", &EnvanterSecim::Klc8)
    .field("Armr1", &EnvanterSecim::Armr1)
    .field("Armr2", &EnvanterSecim::Armr2)
    .field("Armr3", &EnvanterSecim::Armr3)
    .field("Kalkan1", &EnvanterSecim::Kalkan1)
    .field("Kalkan2", &EnvanterSecim::Kalkan2)
    .field("Kalkan3", &EnvanterSecim::Kalkan3)
    .field("Kalkan4", &EnvanterSecim::Kalkan4)
    .field("Kalkan5", &EnvanterSecim::Kalkan5)
    .field("Kalkan6", &EnvanterSecim::Kalkan6)
    .field("Kalkan7", &EnvanterSecim::Kalkan7)
    .field("Bozkurt", &EnvanterSecim::Bozkurt)
    .field("Bozkurt2", &EnvanterSecim::Bozkurt2)
    .field("Sifa", &EnvanterSecim::Sifa)
    .field("Ok", &EnvanterSecim::Ok)
    .field("Kilit2", &EnvanterSecim::Kilit2)
    .field("Kilit3", &EnvanterSecim::Kilit3)
    .field("Kilit4", &EnvanterSecim::Kilit4)
    .field("Kilit5", &EnvanterSecim::Kilit5)
    .field("Kilit6", &EnvanterSecim::Kilit6)
    .field("Kilit7", &EnvanterSecim::Kilit7)
    .field("Kilit8", &EnvanterSecim::Kilit8)
    .field("Kilit9", &EnvanterSecim::Kilit9)
    .field("Kilit10", &EnvanterSecim::Kilit10)
    .field("Kilit11", &EnvanterSecim::Kilit11)
    .field("Kilit12", &EnvanterSecim::Kilit12)
    .field("Kilit13", &EnvanterSecim::Kilit13)
    .field("Kilit14", &EnvanterSecim::Kilit14)
    .field("Kilit15", &EnvanterSecim::Kilit15)
    .field("Kilit16", &EnvanterSecim::Kilit16)
    .field("KilitYay", &EnvanterSecim::KilitYay)
    .field("KilitKalkan6", &EnvanterSecim::KilitKalkan6)
    .field("KilitKalkan7", &EnvanterSecim::KilitKalkan7)
    .field("KilitBozkurt2", &EnvanterSecim::KilitBozkurt2)
    .field("SecimButton", &EnvanterSecim::SecimButton)
    .field("SatinAlButton", &EnvanterSecim::SatinAlButton)
    .field("SecimButton2", &EnvanterSecim::SecimButton2)
    .field("SatinAlButton2", &EnvanterSecim::SatinAlButton2)
    .field("SecimButton3", &EnvanterSecim::SecimButton3)
    .field("SatinAlButton3", &EnvanterSecim::SatinAlButton3)
    .field("theMM", &EnvanterSecim::theMM)
    .field("theCM", &EnvanterSecim::theCM)
    .field("theAM", &EnvanterSecim::theAM)
    .op("Kilic1Sec", &EnvanterSecim::Kilic1Sec)
    .op("Kilic2Sec", &EnvanterSecim::Kilic2Sec)
    .op("Kilic3Sec", &EnvanterSecim::Kilic3Sec)
    .op("Kilic4Sec", &EnvanterSecim::Kilic4Sec)
    .op("Kilic5Sec", &EnvanterSecim::Kilic5Sec)
    .op("Kilic6Sec", &EnvanterSecim::Kilic6Sec)
    .op("Kilic7Sec", &EnvanterSecim::Kilic7Sec)
    .op("Kilic8Sec", &EnvanterSecim::Kilic8Sec)
    .op("Armor1Sec", &EnvanterSecim::Armor1Sec)
    .op("Armor2Sec", &EnvanterSecim::Armor2Sec)
    .op("Armor3Sec", &EnvanterSecim::Armor3Sec)
    .op("Kalkan1Sec", &EnvanterSecim::Kalkan1Sec)
    .op("Kalkan2Sec", &EnvanterSecim::Kalkan2Sec)
    .op("Kalkan3Sec", &EnvanterSecim::Kalkan3Sec)
    .op("Kalkan4Sec", &EnvanterSecim::Kalkan4Sec)
    .op("Kalkan5Sec", &EnvanterSecim::Kalkan5Sec)
    .op("Kalkan6Sec", &EnvanterSecim::Kalkan6Sec)
    .op("Kalkan7Sec", &EnvanterSecim::Kalkan7Sec)
    .op("Yay1Sec", &EnvanterSecim::Yay1Sec)
    .op("Yay2Sec", &EnvanterSecim::Yay2Sec)
    .op("Yay3Sec", &EnvanterSecim::Yay3Sec)
    .op("BozkurtSec", &EnvanterSecim::BozkurtSec)
    .op("Bozkurt2Sec", &EnvanterSecim::Bozkurt2Sec)
    .op("SifaSec", &EnvanterSecim::SifaSec)
    .op("OkSec", &EnvanterSecim::OkSec)
    .op("SetFalseAllBools", &EnvanterSecim::SetFalseAllBools)
    .op("SatınAl", &EnvanterSecim::SatınAl)
    .op("Secim", &EnvanterSecim::Secim);
