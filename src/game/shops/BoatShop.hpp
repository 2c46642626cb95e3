// src/game/shops/BoatShop.hpp — the boat shop screen: browse the boats one at a time in a 3D preview,
// read each one's name, description, speed and price in the player's language, buy it with money
// and select one owned boat. The selected boat is the one the world shows (SelectedBoat).
//
// Rules:
// - Keys: "Boat<i>Opened" = 1 when boat i is owned; "selectedBoatID" the selected boat. The
//   first-start set-up (Dil) makes boat 0 owned and selected.
// - on_enable shows the preview camera, on_disable hides it (when still there); both then hide
//   every preview model (RefreshViewer), put the selected boat on show and fill the screen
//   (SetAttributes), so each opening starts again at the selected boat.
// - NextBoat / PreviousBoat step one boat and stop at the ends; browsing does not wrap.
// - BuyBoat takes the price through theMM when currentGold covers it and makes the boat owned; it
//   does not select. Too little money changes nothing, silently. A boat owned already is not
//   bought again. The ownership key is written before the money is taken, so the money manager's
//   save makes both durable at once: no crash can keep the payment and lose the boat.
// - SelectBoat selects the boat on show only when it is owned, and saves Prefs.
// - SetAttributes: buy button shown; speed and price texts; for an owned boat the select button
//   shown and the buy button hidden, the select label "Selected" (not interactable) for the
//   selected boat and "Select" (interactable) otherwise; for a boat not owned the select button
//   keeps its state. Name and description follow the first of "English", "Rusca", "Spanish",
//   "Arapca", "Urduca", "Swedish", "German" reading 1, Turkish when none does.
// - A stored selection that names no boat of the list (a damaged save) is reported to the error
//   log and boat 0 is shown in its place; an empty list shows nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/shops/Boat.hpp"

class MoneyManager;

class BoatShop : public engine::Component {
public:
    static constexpr const char* selected_label = "Selected";
    static constexpr const char* select_label = "Select";

    engine::Ref<MoneyManager> theMM;                                                 // pays for the boats
    engine::Ref<engine::GameObject> boatViewCam;                                     // the preview camera
    int showedBoatIndex = 0;                                                         // the boat on show
    engine::Ref<engine::Text> itemNameText, itemDSCRText, itemSpeedText, priceText;  // each optional
    engine::Ref<engine::Button> buyButton, selectButton;  // the select label is the Text among its children
    std::vector<Boat> boats;                              // the list, by index

    void NextBoat();
    void PreviousBoat();
    void BuyBoat();
    void SelectBoat();
    void RefreshViewer();  // hides every preview model
    void SetAttributes();  // fills texts and buttons for the boat on show

    const std::string& boat_name(const Boat& boat) const;  // in the current language
    const std::string& boat_description(const Boat& boat) const;

protected:
    void on_enable() override;
    void on_disable() override;

private:
    void open(bool camera_shown);
    void show_boat(int index);  // index on show, its model shown, screen filled
    int stored_selection() const;
    static bool owned(int index);
};
