// src/game/shops/EnvanterSecim.hpp — the equipment shop: 25 fixed rows (eight swords, three armors,
// seven shields, three bows, two wolves, a heal and a bundle of arrows) bought with money and
// equipped through Prefs keys. The catalogue is the one table in EnvanterSecim.cpp (catalogue()).
//
// The screen works with one pending row:
// - a row's selection operation (Kilic2Sec, ...) clears all 25 pending flags, sets its own, and
//   shows the select or the buy button of its own panel, by whether the row is owned (its unlock
//   key reads 1; armor 1 is always owned; the heal and the arrows never are). Only the two buttons
//   of the row's own panel change.
// - SatınAl buys the pending row when the money suffices: an item costs its price, is unlocked
//   (key 1, lock icon hidden) and its buy button hidden; the heal adds 1 heal for 3 and the arrows
//   50 arrows for 2, each hiding the buy button of panel 1 (the next purchase needs another tap on
//   the row). Too little money changes nothing, silently. Prefs is saved in every case.
// - Secim equips the pending row: every equipped key of its group is written, 1 for its own and 0
//   for the others, the select button of its panel is hidden and Prefs saved (twice: after the
//   write and at the end). The heal and the arrows have no equip step.
// The shop never equips anything in the running scene: the weapon loadout, the armor and the wolf
// read the equipped keys when their next scene starts.
//
// Guards beyond the plain steps (each keeps a wrong result out of the save):
// - Secim equips only an owned row: the select button of another panel may still be shown while
//   an unowned row is pending (selection touches only its own panel), and a tap on it must not
//   hand out the item for nothing.
// - SatınAl never buys an item already owned again, and buys nothing while the manager that
//   delivers it (money, heals, arrows) is missing, so no money is taken for nothing.
// - An item's unlock key (and the heal count) is written before the money is taken, so the money
//   manager's save makes the payment and the goods durable in one commit.
//
// Order at start: save Prefs; hide the six panel buttons; find the scene's MoneyManager,
// CanManager and ArrowManager; write "Kilic1Acik" = 1 and "Kalkan1Acik" = 1; time scale 1; each of
// the 19 lock icons shown while its unlock key does not read 1.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class MoneyManager;
class CanManager;
class ArrowManager;

class EnvanterSecim : public engine::Component {
public:
    using Flag = bool EnvanterSecim::*;
    using Lock = engine::Ref<engine::GameObject> EnvanterSecim::*;

    enum class Kind { Item, Heal, Arrows };
    // The five groups of equipped keys; an equip writes the whole group.
    enum class Group { Kilic, Armor, Kalkan, Yay, Bozkurt, None };

    static constexpr int owned_from_start = -1;  // the price of the rows that are never bought

    struct Row {
        const char* op;  // the selection operation, "Kilic2Sec"
        Flag pending;    // &EnvanterSecim::Klc2
        int panel;       // 1 to 3: whose select and buy buttons the row uses
        Kind kind;
        std::string unlock;    // ownership key; empty: always owned (armor 1) or a consumable
        Lock lock;             // null: the row has no lock icon
        int price;             // money; owned_from_start for sword 1, armor 1, shield 1, bow 1
        int gives;             // heals or arrows a consumable adds; 0 for items
        std::string equipped;  // the equipped key; empty for consumables
        Group group;
    };
    static constexpr std::size_t row_count = 25;
    static const std::array<Row, row_count>& catalogue();

    // Pending-row flags, in the catalogue's order of fields; at most one is true.
    bool Yay1 = false, Yay2 = false, Yay3 = false;
    bool Klc1 = false, Klc2 = false, Klc3 = false, Klc4 = false, Klc5 = false, Klc6 = false, Klc7 = false, Klc8 = false;
    bool Armr1 = false, Armr2 = false, Armr3 = false;
    bool Kalkan1 = false, Kalkan2 = false, Kalkan3 = false, Kalkan4 = false, Kalkan5 = false, Kalkan6 = false,
         Kalkan7 = false;
    bool Bozkurt = false, Bozkurt2 = false, Sifa = false, Ok = false;

    // Lock icons, one per buyable item, shown while it is not owned; each optional.
    engine::Ref<engine::GameObject> Kilit2, Kilit3, Kilit4, Kilit5, Kilit6, Kilit7, Kilit8, Kilit9, Kilit10, Kilit11,
        Kilit12, Kilit13, Kilit14, Kilit15, Kilit16, KilitYay, KilitKalkan6, KilitKalkan7, KilitBozkurt2;

    // Select and buy buttons of panels 1, 2 and 3; each optional.
    engine::Ref<engine::GameObject> SecimButton, SatinAlButton, SecimButton2, SatinAlButton2, SecimButton3,
        SatinAlButton3;

    engine::Ref<MoneyManager> theMM;  // found in the scene at start
    engine::Ref<CanManager> theCM;
    engine::Ref<ArrowManager> theAM;

    // The 25 selection operations (bound to the row buttons).
    void Kilic1Sec();
    void Kilic2Sec();
    void Kilic3Sec();
    void Kilic4Sec();
    void Kilic5Sec();
    void Kilic6Sec();
    void Kilic7Sec();
    void Kilic8Sec();
    void Armor1Sec();
    void Armor2Sec();
    void Armor3Sec();
    void Kalkan1Sec();
    void Kalkan2Sec();
    void Kalkan3Sec();
    void Kalkan4Sec();
    void Kalkan5Sec();
    void Kalkan6Sec();
    void Kalkan7Sec();
    void Yay1Sec();
    void Yay2Sec();
    void Yay3Sec();
    void BozkurtSec();
    void Bozkurt2Sec();
    void SifaSec();
    void OkSec();

    void SetFalseAllBools();  // no row pending
    void SatınAl();           // buys the pending row; always saves Prefs
    void Secim();             // equips the pending row; always saves Prefs

    const Row* pending_row() const;    // null when no row is pending
    static bool owns(const Row& row);  // by its unlock key; consumables never

protected:
    void start() override;

private:
    void select(Flag flag);
    void buy_item(const Row& row);
    void buy_consumable(const Row& row);
    void equip(const Row& row);
    engine::GameObject* select_button(int panel) const;
    engine::GameObject* buy_button(int panel) const;
};
