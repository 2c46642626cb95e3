// src/game/player/Silah.hpp — the player's weapon loadout and the two program-wide state flags.
//
// The component sits on the weapon-switch button (its own Image and Button are the switch's
// picture and lock). It turns the equipped keys of the plain store into item ids, adds the items
// to the scene's ItemInventory and equips them: sword (area 0) with shield (area 1), or the bow
// (area 0). `sword` and `bow` are the draw state: none at scene start, then one of the two.
//
// Order of a scene:
//   awake   lock the switch for 2.5 s; find the inventory; write "Kilic1"/"Kalkan1" = 1 when no
//           other sword/shield key reads 1; read the three ids; find "Water"; with
//           BaslangictaEkle, draw the sword set after 0.7 s
//   start   read sword and shield ids again; clear Mount and Swimmming; clear autoEquip and
//           sword; with BaslangictaEkle, draw the sword set after 0.1 s (the 0.7 s call then
//           finds it drawn and does nothing)
// While Swimmming is set nothing is drawn or switched; while Mount is set no shield follows a
// sword. An id the inventory does not hold equips nothing.
//
// Mount and Swimmming: whether the player rides a horse, and whether the player is in water
// (swimming, or riding through it). They are independent, keep their values across scene changes
// until the next Silah starts, and read false at program start (each new runtime starts them over).
#pragma once

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/RunValue.hpp"

namespace engine {
class GameObject;
}
namespace platform {
class ItemInventory;
}

class Silah : public engine::Component {
public:
    static inline engine::RunValue<bool> Mount{false};      // the player is riding a horse
    static inline engine::RunValue<bool> Swimmming{false};  // the player is in water (three m)

    static constexpr int arrow_item = 21;  // the inventory's arrow item

    engine::Ref<engine::GameObject> Player;  // carries the ItemInventory; found at awake and start
    int id = 0;                              // item reference of the add operations
    int amount = 1;
    bool autoEquip = false;                          // cleared at start
    bool sword = false, bow = false;                 // which set is drawn; at most one is true
    int KilicId = 0, KalkanId = 0, YayId = 0;        // item ids of the equipped sword, shield, bow
    engine::Ref<engine::GameObject> SwordUi, BowUi;  // sword and bow controls, one shown at a time
    engine::Ref<engine::GameObject> ActionButton;    // optional, shown on mounting
    engine::Sprite Swrd, BW;                         // switch picture while the bow / the sword is drawn
    bool BaslangictaEkle = false;                    // draw the sword set when the scene starts
    engine::Ref<engine::GameObject> Water;           // the scene object named "Water"

    // The equipped keys → item ids. A key counts when it reads exactly 1; the highest-numbered wins.
    static int sword_id();   // 23 when no sword key reads 1
    static int shield_id();  // 29 when no shield key reads 1
    static int bow_id();     // "Yay3" 1, else "Yay2" 0, else 20
    // Writes "Kilic1" / "Kalkan1" = 1 when none of the other sword / shield keys reads 1.
    static void default_keys();

    void SilahSec();            // draw sword, then the shield 0.5 s later
    void SilahSc(float Time);   // SilahSec after Time seconds
    void KilicSc();             // draw the sword alone, no unequip first
    void KilicSec(float Time);  // KilicSc after Time seconds
    void KalkanSec();           // put the shield on, only while the sword is drawn
    void OkSec();               // draw the bow and release the aim
    void SilahDegistir();       // the switch button: alternate the sets, lock for 2 s
    void Bin();                 // the player mounts
    void In();                  // the player dismounts
    void Started();             // add and draw everything again
    void OkEkle();
    void KilicEkle();
    void KalkanEkle();        // adds nothing while swimming
    void AddArrow();          // 50 arrow items; `amount` stays 50
    void SilahCikar();        // unequip the weapon hand
    static void AllRemove();  // unequip both hands of the scene's inventory
    static void AllAdd();     // the scene's Silah draws the sword set 0.15 s later
    void BowActivate();       // restart and rebind the animators of the player's and the horse's bows
    void BtnUse();            // the switch button can be tapped again

    // The game's additions to the player's swimming action (bound to its swim start / end events):
    // on foot, entering water empties both hands and ends the aim mode of the PlayerCharacter's
    // `arrow_manager`; leaving it draws the sword set again. Swimmming follows in both cases.
    void SwimStart();
    void SwimEnd();

    // AllRemove and AllAdd as scene data binds them.
    void bound_all_remove() { AllRemove(); }
    void bound_all_add() { AllAdd(); }

    bool mount_flag() const { return Mount; }
    bool swimming_flag() const { return Swimmming; }

protected:
    void awake() override;
    void start() override;

private:
    platform::ItemInventory* inventory() const;  // Player's, may be null
    void find_inventory();
    void equip_held(int item, int area, bool auto_equip) const;
    void unequip(int area) const;
    void show_sword_controls() const;
    void set_picture(const engine::Sprite& sprite) const;
    void set_tappable(bool tappable) const;
    void add_reference() const;
    void move_water(int layer) const;
};
