/*
 * Registers the widget references of one shop row under string names, which are separate from the
 * member names and so stay unchanged when a C++ member is renamed.
 */
#include "game/shops/ItemDisplay.hpp"

#include "engine/Registry.hpp"

STEPPE_COMPONENT(ItemDisplay)
    .field("itemNameText", &ItemDisplay::itemNameText)
    .field("itemIcon", &ItemDisplay::itemIcon)
    .field("effectAmountText", &ItemDisplay::effectAmountText)
    .field("CraftButton", &ItemDisplay::CraftButton)
    .field("PriceText1", &ItemDisplay::PriceText1)
    .field("PriceText2", &ItemDisplay::PriceText2)
    .field("missionUnlockRequirements", &ItemDisplay::missionUnlockRequirements)
    .field("timeSlider", &ItemDisplay::timeSlider)
    .field("timeReqText", &ItemDisplay::timeReqText);
