// src/game/player/ArrowManager.hpp — the player's arrow count and the aiming controls.
//
// The count lives in "CurrentArrow" of GuardedPrefs: read when the manager starts (100, written
// but not saved, when missing), written after every change; AddArrow and ReduceArrow also save.
// No operation bounds the count.
//
// Two independent toggles:
// - aiming: `isInUse`, mirrored by the virtual button "LT" held down (the platform bow aims while
//   it is held). AimBut starts it only with stored arrows above 0 and out of water; the next tap
//   ends it. Without arrows the tap shows `OkYetersiz` instead.
// - mounted aim mode: `Aim`, with `Buttons` and `SwordButton` hidden. AimChanger enters it only
//   with arrows left and out of water; it ends by a second toggle, by AimFalser (entering water),
//   or when HorseAddArrow finds the count empty. AimFalser outside aim mode does nothing: an aim
//   taken on foot stays held through a swim or a switch to the sword, and holds no sword back
//   (melee attacks wait only while a bow in hand aims).
// The manager sits on the same object as Silah, which calls AimFalse when the bow is drawn.
// Order at start: load the count, show it, clear Aim, release "LT", release "RB" and "RT".
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
class GameObject;
}

class ArrowManager : public engine::Component {
public:
    static constexpr int first_count = 100;  // the count of a fresh save

    int currentOk = 0;                                // the arrow count
    engine::Ref<engine::Text> ArrowText, ArrowText2;  // each optional
    bool isInUse = false;                             // this manager holds "LT" down
    bool Aim = false;                                 // mounted aim mode is on
    engine::Ref<engine::GameObject> Buttons;          // the other on-screen buttons, hidden in aim mode
    engine::Ref<engine::GameObject> SwordButton;      // hidden in aim mode
    engine::Ref<engine::Button> AimButton;            // optional for AimBut; BtnUse needs it
    engine::Ref<engine::GameObject> OkYetersiz;       // optional not-enough-arrows notice
    engine::Ref<engine::GameObject> Player;           // carries the ItemInventory stocked with arrows
    int id = 0;                                       // item reference of SilahEkle
    int amount = 0;
    bool autoEquip = false;

    void AddArrow(int goToAdd);        // count + goToAdd, written, shown, saved
    void ReduceArrow(int goToReduce);  // count - goToReduce, written, shown, saved
    void HorseAddArrow(int goToAdd);   // changes the count only in aim mode (no save); ends it when empty
    void OyunaOkEkle();                // count = 50 (written, not saved, not shown); 9999 arrow items
    void SilahEkle();                  // adds (id, amount, autoEquip) to Player's inventory
    void AimBut();                     // the aim button
    void AimChanger();                 // toggles mounted aim mode
    void AimFalser();                  // only in aim mode: leaves it and releases the aim
    void AimFalse();                   // releases the aim
    void InputReset();                 // releases "RB" and "RT"
    void BtnUse();                     // unlocks AimButton
    void BtnDontUse2Second();          // locks AimButton for 2 s

protected:
    void start() override;

private:
    void keep(bool save);  // write, show, maybe save
    void show() const;
    void toggle_aim();
    void show_buttons(bool shown) const;
    void set_aim_tappable(bool tappable) const;
};
