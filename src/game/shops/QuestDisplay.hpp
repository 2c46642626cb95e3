// src/game/shops/QuestDisplay.hpp — one row of the quest giver's list (the row template "QuestRow"). It
// has no behaviour: DailyQuestNpc fills it. The button's label is the Text among its children.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

class QuestDisplay : public engine::Component {
public:
    engine::Ref<engine::Text> questNameText;    // "Level 14", or "Level 40 required"
    engine::Ref<engine::Image> questIconImage;  // the level's icon; hidden on a closed slot
    engine::Ref<engine::Image> lockedIcon;      // the lock, shown on a closed slot
    engine::Ref<engine::Button> EventButton;    // loads the level, or claims the reward
};
