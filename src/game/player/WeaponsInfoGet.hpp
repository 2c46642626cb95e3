// src/game/player/WeaponsInfoGet.hpp — one weapon's name, info text, damage and defence on a shop
// screen, in the player's language.
//
// The language is the first of the flags "English", "Rusca", "Spanish", "Arapca", "Urduca",
// "Swedish", "German" that reads 1, and Turkish when none does; it is read at every call, so a
// language chosen meanwhile shows at the next one. Every label is optional.
// Order: awake → on_enable (ChangeItemText, then ChangeInfoText) → start (the item name again).
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Text.hpp"

class WeaponsInfoGet : public engine::Component {
public:
    std::string itemNameTr, itemNameEng, itemNameRus, itemNameEsp, itemNameArb, itemNameUrdu, itemNameSwedish,
        itemNameGerman;                                         // the item's name in each language
    std::string Tr, Eng, Rus, Esp, Arb, Urdu, Swedish, German;  // the info text in each language
    engine::Ref<engine::Text> ItemNameText, ItemNameHeaderText, InfoText, DamageText, DefenceText;
    int DamageValue = 0;
    int DefenceValue = 0;

    void ChangeTextDisplay();  // damage and defence, then ChangeInfoText, then ChangeItemText
    void ChangeInfoText();     // InfoText shows the info text
    void ChangeItemText();     // ItemNameText, then ItemNameHeaderText, show the item name

    const std::string& item_name() const;  // in the current language
    const std::string& info() const;

protected:
    void on_enable() override;
    void start() override;

private:
    int language() const;  // index into the read order; 7 for Turkish
};
