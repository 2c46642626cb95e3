// src/game/shops/ItemDisplay.hpp — one row of a shopkeeper's list (the row template "RuneRow"). It has
// no behaviour: NpcShops fills its widgets when it builds the list.
//
// The layout the shop relies on: each price text sits in its own box (the text's parent), the
// level text in its own box whose Image is the background the shop switches off, and the button's
// label is the Text among the button's children. The template's button starts not interactable.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"

class ItemDisplay : public engine::Component {
public:
    engine::Ref<engine::Text> itemNameText;               // the name in the current language
    engine::Ref<engine::Image> itemIcon;                  // the item's icon
    engine::Ref<engine::Text> effectAmountText;           // "Attack: +5"
    engine::Ref<engine::Button> CraftButton;              // buy, use, or "Active"
    engine::Ref<engine::Text> PriceText1;                 // money price, inside its box
    engine::Ref<engine::Text> PriceText2;                 // silver price, inside its box
    engine::Ref<engine::Text> missionUnlockRequirements;  // "Level 20" / "Unlock Level 20", inside its box
    engine::Ref<engine::Slider> timeSlider;               // shown for a time-gated item
    engine::Ref<engine::Text> timeReqText;                // the time, then the template's own words
};
