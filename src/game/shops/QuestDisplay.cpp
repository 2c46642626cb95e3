/*
 * Registers the quest row's four references by name, so that scene data can fill them.
 */
#include "game/shops/QuestDisplay.hpp"

#include "engine/Registry.hpp"

STEPPE_COMPONENT(QuestDisplay)
    .field("questNameText", &QuestDisplay::questNameText)
    .field("questIconImage", &QuestDisplay::questIconImage)
    .field("lockedIcon", &QuestDisplay::lockedIcon)
    .field("EventButton", &QuestDisplay::EventButton);
