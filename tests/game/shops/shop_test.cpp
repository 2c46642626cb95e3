// The equipment shop: its 25 rows driven by name as the row buttons drive them, against the
// catalogue as the game's design gives it (written out again here, not read from the code).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/ArrowManager.hpp"
#include "game/player/CanManager.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/shops/EnvanterSecim.hpp"
#include "support/TestWorld.hpp"

namespace shop_test {

using engine::GameObject;
using steppe_test::TestWorld;

// One selection flag for each of the 25 rows, named as the shop's fields are. pending() reports in
// this order.
const std::vector<std::string> flags = {"Yay1",    "Yay2",     "Yay3",    "Klc1",    "Klc2",    "Klc3",    "Klc4",
                                        "Klc5",    "Klc6",     "Klc7",    "Klc8",    "Armr1",   "Armr2",   "Armr3",
                                        "Kalkan1", "Kalkan2",  "Kalkan3", "Kalkan4", "Kalkan5", "Kalkan6", "Kalkan7",
                                        "Bozkurt", "Bozkurt2", "Sifa",    "Ok"};

// The store keys that exclude one another when equipping: one of a group is 1 and the rest are 0.
// Some share their spelling with a selection flag, such as "Kalkan1", but the flag is a field of
// the shop and the key is an entry in the store.
const std::map<std::string, std::vector<std::string>> groups = {
    {"Kilic", {"Kilic1", "Kilic2", "Kilic3", "Kilic4", "Kilic5", "Kilic6", "Kilic7", "Kilic8"}},
    {"Armor", {"Armor1", "Armor2", "Armor3"}},
    {"Kalkan", {"Kalkan1", "Kalkan2", "Kalkan3", "Kalkan4", "Kalkan5", "Kalkan6", "Kalkan7"}},
    {"Yay", {"Yay1", "Yay2", "Yay3"}},
    {"Bozkurt", {"Bozkurt", "Bozkurt2"}},
};

// A negative value cannot be mistaken for a price. It must be checked before price is used in
// arithmetic, as in the starting balance of price - 1.
constexpr int owned = -1;

// One row of the catalogue. op is called by name, flag is the field it sets, unlock is the store
// key a purchase sets to 1, and equipped is the key within group that an equip sets to 1.
struct ItemRow {
    const char* op;
    const char* flag;
    int panel;
    const char* unlock;  // "" for armor 1
    const char* lock;    // "" for the rows owned from the start
    int price;           // owned: never bought
    const char* equipped;
    const char* group;
};

// Names cannot be derived from one another, so they are spelled out: sword 6 has Kilit11, armor 2
// has Kilit16 and armor 3 has Kilit15. Yay1Sec goes by the first sword's unlock key, which the
// start sets to 1, so that bow is owned from the beginning.
const std::vector<ItemRow> item_rows = {
    {"Kilic1Sec", "Klc1", 1, "Kilic1Acik", "", owned, "Kilic1", "Kilic"},
    {"Kilic2Sec", "Klc2", 1, "Kilic2Acik", "Kilit2", 50, "Kilic2", "Kilic"},
    {"Kilic3Sec", "Klc3", 1, "Kilic3Acik", "Kilit3", 100, "Kilic3", "Kilic"},
    {"Kilic4Sec", "Klc4", 1, "Kilic4Acik", "Kilit4", 150, "Kilic4", "Kilic"},
    {"Kilic5Sec", "Klc5", 1, "Kilic5Acik", "Kilit5", 250, "Kilic5", "Kilic"},
    {"Kilic6Sec", "Klc6", 3, "Kilic6Acik", "Kilit11", 10, "Kilic6", "Kilic"},
    {"Kilic7Sec", "Klc7", 3, "Kilic7Acik", "Kilit12", 125, "Kilic7", "Kilic"},
    {"Kilic8Sec", "Klc8", 3, "Kilic8Acik", "Kilit13", 200, "Kilic8", "Kilic"},
    {"Armor1Sec", "Armr1", 1, "", "", owned, "Armor1", "Armor"},
    {"Armor2Sec", "Armr2", 1, "Armor2Acik", "Kilit16", 200, "Armor2", "Armor"},
    {"Armor3Sec", "Armr3", 1, "Armor3Acik", "Kilit15", 300, "Armor3", "Armor"},
    {"Kalkan1Sec", "Kalkan1", 2, "Kalkan1Acik", "", owned, "Kalkan1", "Kalkan"},
    {"Kalkan2Sec", "Kalkan2", 2, "Kalkan2Acik", "Kilit6", 30, "Kalkan2", "Kalkan"},
    {"Kalkan3Sec", "Kalkan3", 2, "Kalkan3Acik", "Kilit7", 60, "Kalkan3", "Kalkan"},
    {"Kalkan4Sec", "Kalkan4", 2, "Kalkan4Acik", "Kilit8", 100, "Kalkan4", "Kalkan"},
    {"Kalkan5Sec", "Kalkan5", 2, "Kalkan5Acik", "Kilit9", 200, "Kalkan5", "Kalkan"},
    {"Kalkan6Sec", "Kalkan6", 3, "Kalkan6Acik", "KilitKalkan6", 80, "Kalkan6", "Kalkan"},
    {"Kalkan7Sec", "Kalkan7", 3, "Kalkan7Acik", "KilitKalkan7", 250, "Kalkan7", "Kalkan"},
    {"Yay1Sec", "Yay1", 1, "Kilic1Acik", "", owned, "Yay1", "Yay"},
    {"Yay2Sec", "Yay2", 1, "Yay2Acik", "KilitYay", 100, "Yay2", "Yay"},
    {"Yay3Sec", "Yay3", 1, "Yay3Acik", "Kilit14", 150, "Yay3", "Yay"},
    {"BozkurtSec", "Bozkurt", 1, "BozkurtAcik", "Kilit10", 250, "Bozkurt", "Bozkurt"},
    {"Bozkurt2Sec", "Bozkurt2", 1, "Bozkurt2Acik", "KilitBozkurt2", 300, "Bozkurt2", "Bozkurt"},
};

// The 23 item rows less the four owned from the start leave these 19 locks.
const std::vector<std::string> lock_names = {"Kilit2",   "Kilit3",       "Kilit4",       "Kilit5",       "Kilit6",
                                             "Kilit7",   "Kilit8",       "Kilit9",       "Kilit10",      "Kilit11",
                                             "Kilit12",  "Kilit13",      "Kilit14",      "Kilit15",      "Kilit16",
                                             "KilitYay", "KilitKalkan6", "KilitKalkan7", "KilitBozkurt2"};

using Presets = std::vector<std::pair<std::string, int>>;

// A shop screen with its three managers, six panel buttons and 19 lock icons, started with `money`
// and the `presets` in the store and the time scale the scene before left; references set by name
// as scene data would set them.
struct Shop {
    // The order matters: balance, presets and time scale are set first, then the objects are made
    // and linked, and the single frame at the end starts them all. The start reads the unlock
    // keys, so a preset written later could not affect the locks.
    explicit Shop(int money, const Presets& presets = {}, bool managers = true, double time_scale = 1) {
        GuardedPrefs::set_int(keys::CurrentMoney, money);
        for (const auto& [key, value] : presets) Prefs::set_int(key, value);
        w.rt.set_time_scale(time_scale);
        // The shop is not handed its managers; it finds them when it starts. Passing false
        // therefore leaves its references to them empty.
        if (managers) {
            w.make_with<MoneyManager>("Money");
            w.make_with<CanManager>("Heals");
            w.make_with<ArrowManager>("Arrows");
        }
        shop = w.make_with<EnvanterSecim>("Shop");
        GameObject& root = shop->game_object();
        for (const char* name :
             {"SecimButton", "SatinAlButton", "SecimButton2", "SatinAlButton2", "SecimButton3", "SatinAlButton3"})
            set_object(name, buttons[name] = w.make(name, &root));
        for (const std::string& name : lock_names) {
            locks[name] = w.make(name, &root);
            locks[name]->set_active(false);  // the start must show it
            set_object(name, locks[name]);
        }
        w.frames(1);
    }

    // Each object is named after the field it fills, so one name serves for both. The function
    // returns void because ASSERT_NE needs that, and a failed ASSERT leaves this function alone,
    // not the calling test.
    void set_object(const std::string& field, GameObject* object) {
        const engine::FieldInfo* info = shop->type_info()->field(field);
        ASSERT_NE(info, nullptr) << field;
        // Through the registry's reader, as a scene file would: the object's path from the root.
        struct Context : engine::DataContext {
            GameObject* target;
            explicit Context(GameObject* t) : target(t) {}
            // The function may not return, so a failed read throws, which ends the test with the
            // message.
            [[noreturn]] void fail(std::string_view e, const engine::Json&) override {
                throw std::runtime_error(std::string(e));
            }
            [[noreturn]] void fail_text(std::string_view m) override { throw std::runtime_error(std::string(m)); }
            void enter(std::string_view) override {}
            void enter(std::size_t) override {}
            void leave() override {}
            // A reference can be resolved at once, since its target already exists; there is no
            // later pass to wait for.
            void defer(std::function<void(engine::DataContext&)> resolve) override { resolve(*this); }
            // The path is ignored and the given target returned, so the name passed to read below
            // just has to be a string the reader accepts.
            GameObject* object_at(std::string_view) override { return target; }
        } ctx(object);
        info->read(shop, engine::Json(object->name()), ctx);
    }
    // Runs an operation by its registered name with no argument. A misspelled name fails on the
    // ASSERT instead of passing as an operation that did nothing.
    void call(const char* op) {
        const engine::OpInfo* info = shop->type_info()->op(op);
        ASSERT_NE(info, nullptr) << op;
        info->invoker.call(*shop, nullptr);
    }
    // Reads the field through the registry's writer, which yields its value as JSON.
    bool flag(const std::string& name) const { return shop->type_info()->field(name)->write(shop).get<bool>(); }
    // Lists every flag that is set, so comparing it with a one-element list also proves that no
    // other row is selected.
    std::vector<std::string> pending() const {
        std::vector<std::string> out;
        for (const std::string& f : flags)
            if (flag(f)) out.push_back(f);
        return out;
    }
    bool shown(const std::string& name) { return buttons.at(name)->active_self(); }
    // Panel p's buttons: "select,buy" as shown (1) or hidden (0).
    std::string panel(int p) {
        // Panel 1's buttons carry no number: p = 1 gives "SecimButton" and p = 2 gives
        // "SecimButton2". The bools print as 0 or 1.
        const std::string n = p == 1 ? "" : std::to_string(p);
        return std::to_string(shown("SecimButton" + n)) + "," + std::to_string(shown("SatinAlButton" + n));
    }
    // Reads as 0 when there is no money manager, so a test without managers has to check the store
    // instead.
    int balance() const { return shop->theMM ? shop->theMM->currentGold : 0; }
    // True when the store holds no unsaved change, which is also the case if nothing was written
    // since the last save.
    bool saved() { return !w.rt.storage().dirty(); }

    // Declared before the pointers and maps that refer to its objects, so it is destroyed after
    // them.
    TestWorld w;
    EnvanterSecim* shop = nullptr;
    std::map<std::string, GameObject*> buttons, locks;
};

TEST(EquipmentShop, AFreshStartOwnsTheFirstItemsAndShowsEveryLock) {
    // The time scale is 0, as a paused scene would leave it, and the start has to set it back to
    // 1.
    Shop s(0, {}, true, /*time_scale=*/0);
    EXPECT_EQ(Prefs::get_int("Kilic1Acik"), 1);
    EXPECT_EQ(Prefs::get_int("Kalkan1Acik"), 1);
    EXPECT_EQ(s.w.rt.time_scale(), 1.0);
    for (const auto& [name, lock] : s.locks) EXPECT_TRUE(lock->active_self()) << name;
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(s.panel(p), "0,0") << "panel " << p;
    EXPECT_TRUE(s.pending().empty());
    EXPECT_TRUE(s.shop->theMM && s.shop->theCM && s.shop->theAM);
    // The four first items offer select without a purchase. Armor 1 has no unlock key to read and
    // bow 1 uses the sword's, yet both must behave as owned. The map orders by pointer, so the
    // calls come in no fixed order.
    for (const auto& [op, button] : std::map<const char*, const char*>{{"Kilic1Sec", "SecimButton"},
                                                                       {"Kalkan1Sec", "SecimButton2"},
                                                                       {"Armor1Sec", "SecimButton"},
                                                                       {"Yay1Sec", "SecimButton"}}) {
        s.call(op);
        EXPECT_TRUE(s.shown(button)) << op;
    }
}

TEST(EquipmentShop, OwnedItemsKeepTheirLocksHiddenAtStart) {
    // "Kilic3Acik" = 2 is not exactly 1: not owned.
    Shop s(0, {{"Yay2Acik", 1}, {"Kalkan7Acik", 1}, {"Kilic3Acik", 2}});
    EXPECT_FALSE(s.locks["KilitYay"]->active_self());
    EXPECT_FALSE(s.locks["KilitKalkan7"]->active_self());
    EXPECT_TRUE(s.locks["Kilit3"]->active_self());
}

// Every item row: its flag and panel on selection; a purchase refused one short of the price,
// made at exactly the price (leaving 0); the row then offering select; the equip writing its group.
TEST(EquipmentShop, EachItemRowSelectsBuysAndEquipsAsTheCatalogueSays) {
    for (const ItemRow& row : item_rows) {
        SCOPED_TRACE(row.op);
        const bool from_start = row.price == owned;
        // An owned row gets 1000 so that a wrong charge would show. Any other starts one short of
        // its price, for example 49 for Kilic2Sec.
        Shop s(from_start ? 1000 : row.price - 1);
        s.call(row.op);
        EXPECT_EQ(s.pending(), std::vector<std::string>{row.flag});
        for (int p = 1; p <= 3; ++p)
            if (p != row.panel) {
                EXPECT_EQ(s.panel(p), "0,0") << "another panel's buttons were touched: " << p;
            }

        if (from_start) {
            EXPECT_EQ(s.panel(row.panel), "1,0");
            // Buying an item that is already owned must change nothing, even though the money
            // would suffice.
            s.call("SatınAl");
            EXPECT_EQ(s.balance(), 1000);
            EXPECT_TRUE(s.saved());
        } else {
            EXPECT_EQ(s.panel(row.panel), "0,1");
            // The refused purchase leaves the balance, unlock key, lock and buy button as they
            // were, so the same selection can be bought once the money is there.
            s.call("SatınAl");
            EXPECT_EQ(s.balance(), row.price - 1);
            EXPECT_EQ(Prefs::get_int(row.unlock), 0);
            EXPECT_TRUE(s.locks[row.lock]->active_self());
            EXPECT_EQ(s.panel(row.panel), "0,1");

            // One more brings the balance to exactly the price, 49 + 1 = 50 for Kilic2Sec, and the
            // purchase leaves 0.
            s.shop->theMM->AddMoney(1);
            s.call("SatınAl");
            EXPECT_EQ(s.balance(), 0);
            EXPECT_EQ(GuardedPrefs::get_int(keys::CurrentMoney), 0);
            EXPECT_EQ(Prefs::get_int(row.unlock), 1);
            EXPECT_FALSE(s.locks[row.lock]->active_self());
            EXPECT_EQ(s.panel(row.panel), "0,0") << "a purchase neither equips nor offers select";
            EXPECT_TRUE(s.saved());
            for (const auto& [name, lock] : s.locks)
                if (name != row.lock) {
                    EXPECT_TRUE(lock->active_self()) << name;
                }
            // The item is owned now, but select appears when the row is tapped again.
            s.call(row.op);
            EXPECT_EQ(s.panel(row.panel), "1,0");
        }

        // All keys of the group start at 1, so the equip has to clear the others as well as set
        // its own. With just missing keys, a forgotten reset would still read as 0.
        for (const std::string& k : groups.at(row.group)) Prefs::set_int(k, 1);
        s.call("Secim");
        for (const std::string& k : groups.at(row.group)) EXPECT_EQ(Prefs::get_int(k), k == row.equipped ? 1 : 0) << k;
        EXPECT_EQ(s.panel(row.panel), "0,0");
        EXPECT_TRUE(s.saved());
        for (const auto& [name, keys_of] : groups)
            if (name != row.group) {
                // has_key is used because a 0 written into another group would read the same as no
                // key at all.
                for (const std::string& k : keys_of) EXPECT_FALSE(Prefs::has_key(k)) << k;
            }
    }
}

// Kept apart from ItemRow because a consumable has no unlock key, lock or equip group; it has an
// amount given per purchase instead.
struct ConsumableRow {
    const char* op;
    const char* flag;
    int price;
    int gives;
    bool heal;  // else arrows
};

// The heal (3 money, 1 heal) and the arrows (2 money, 50 arrows): always on sale on panel 1, each
// purchase hiding the buy button until the row is tapped again, nothing to equip.
TEST(EquipmentShop, HealsAndArrowsAreBoughtOneTapAtATime) {
    const std::vector<ConsumableRow> rows = {{"SifaSec", "Sifa", 3, 1, true}, {"OkSec", "Ok", 2, 50, false}};
    for (const ConsumableRow& row : rows) {
        SCOPED_TRACE(row.op);
        Shop s(row.price - 1);
        // The starting count is read from the manager and not assumed, and the later checks are
        // relative to it.
        const int before = row.heal ? s.shop->theCM->currentCan : s.shop->theAM->currentOk;
        auto count = [&] { return row.heal ? s.shop->theCM->currentCan : s.shop->theAM->currentOk; };
        s.call(row.op);
        EXPECT_EQ(s.pending(), std::vector<std::string>{row.flag});
        EXPECT_EQ(s.panel(1), "0,1");
        s.call("SatınAl");
        EXPECT_EQ(count(), before);
        EXPECT_EQ(s.balance(), row.price - 1);

        // The balance becomes (price - 1) + (price + 1) = 2 * price. For heals that is 2 + 4 = 6,
        // then 3 after one purchase and 0 after the next.
        s.shop->theMM->AddMoney(row.price + 1);  // enough for one more, with one left over
        s.call("SatınAl");
        EXPECT_EQ(count(), before + row.gives);
        EXPECT_EQ(s.balance(), row.price);
        EXPECT_EQ(s.panel(1), "0,0");
        // The two counts are saved in different places: heals in the plain store, arrows in the
        // guarded one.
        if (row.heal) {
            EXPECT_EQ(Prefs::get_int(keys::CurrentHeal), before + row.gives);
        } else {
            EXPECT_EQ(GuardedPrefs::get_int(keys::CurrentArrow), before + row.gives);
        }
        s.call(row.op);
        EXPECT_EQ(s.panel(1), "0,1");
        s.call("SatınAl");
        EXPECT_EQ(count(), before + 2 * row.gives);
        EXPECT_EQ(s.balance(), 0);

        // Counting the entries before and after the equip catches a new key whatever its name.
        const auto entries = s.w.rt.storage().entries().size();
        s.call("Secim");
        EXPECT_EQ(s.w.rt.storage().entries().size(), entries) << "an equip of a consumable writes no key";
        EXPECT_TRUE(s.saved());
    }
}

// Selection touches only its own panel, so panel 1's select button can still be up while an
// unowned shield of panel 2 is pending: its tap must not equip the shield for nothing.
TEST(EquipmentShop, AnUnownedRowIsNeverEquipped) {
    Shop s(0);
    // Written after the start, so the lock is not affected, but the tap reads the key and offers
    // select for the sword.
    Prefs::set_int("Kilic2Acik", 1);
    s.call("Kilic2Sec");
    s.call("Kalkan3Sec");
    EXPECT_EQ(s.panel(1), "1,0");
    EXPECT_EQ(s.panel(2), "0,1");
    // The equip acts on the row tapped last, the unowned shield, and not on the sword whose select
    // button is still showing. Neither item may end up equipped.
    s.call("Secim");
    EXPECT_FALSE(Prefs::has_key("Kalkan3"));
    EXPECT_FALSE(Prefs::has_key("Kilic2"));
    EXPECT_TRUE(s.saved());
}

// The buy button is hidden for an owned item, but the operation is reachable from any panel's
// buy button: a second purchase must not take the price again.
TEST(EquipmentShop, AnOwnedItemIsNotChargedAgain) {
    Shop s(500);
    s.call("Kilic3Sec");
    s.call("SatınAl");
    s.call("SatınAl");
    // One charge of 100 leaves 400; a second would have left 300.
    EXPECT_EQ(s.balance(), 400);
}

// No purchase without the manager that delivers the goods: the money stays.
TEST(EquipmentShop, NothingIsSoldWhileItsManagerIsMissing) {
    // The stored 10 is exactly the price of Kilic6Sec, so the missing manager is the one thing
    // that can stop this sale.
    Shop s(10, {}, /*managers=*/false);
    EXPECT_FALSE(s.shop->theMM);
    s.call("Kilic6Sec");
    s.call("SatınAl");
    EXPECT_EQ(Prefs::get_int("Kilic6Acik"), 0);
    EXPECT_TRUE(s.saved());
}

TEST(EquipmentShop, HealsAndArrowsNeedTheirOwnManager) {
    Shop s(5);
    // Cleared after the frame in which the shop found its managers. The 5 money covers the heal
    // (3) as well as the arrows (2), so a refusal cannot come from the price.
    s.shop->theCM = nullptr;
    s.call("SifaSec");
    s.call("SatınAl");
    EXPECT_EQ(s.balance(), 5);
    s.shop->theAM = nullptr;
    s.call("OkSec");
    s.call("SatınAl");
    EXPECT_EQ(s.balance(), 5);
}

TEST(EquipmentShop, SetFalseAllBoolsLeavesNoRowToBuyOrEquip) {
    Shop s(100);
    s.call("Kilic2Sec");
    // With no flag set, neither buying nor equipping has a row to act on. The balance of 100 would
    // have paid for the 50 of Kilic2Sec, so an unchanged balance shows that the selection is
    // really gone.
    s.call("SetFalseAllBools");
    EXPECT_TRUE(s.pending().empty());
    s.call("SatınAl");
    s.call("Secim");
    EXPECT_EQ(s.balance(), 100);
    EXPECT_EQ(Prefs::get_int("Kilic2Acik"), 0);
    EXPECT_TRUE(s.saved());
}

}  // namespace shop_test
