// src/game/shops/DailyQuestNpc.hpp — the quest giver: three quest slots, each holding a story level to
// play, shown as rows built from the row template under questContentTransform.
//
// Rules:
// - Slot k draws from [lo, hi): slot 1 from 10 to 19, slot 2 from 20 to 29, slot 3 from 30 to 39
//   (the upper end excluded). A slot key ("quest1".."quest3") reading 10 or less holds no quest,
//   so a drawn 10 is drawn again at the next SetQuests.
// - SetQuests: each empty slot draws, stores its key and the marker "Level<N>quest" = 2, saves
//   Prefs and logs "Quest Added"; a held slot is read back and logged; then RefreshContent.
// - RefreshContent shows the loading icon, destroys every row, and ShowQuests follows 1.2 s later.
// - ShowQuests: a slot behind its gate ("Level20", "Level30", "Level40" not reading 1) gets a locked
//   row "Level <gate> required" and loses its key; an open slot's row loads scene "Level<N>"
//   through the LoadScene on this object, or, once its marker reads 1, says "Claim Reward" and
//   claims. Rows are named "Quest1".."Quest3" by slot.
// - The marker turns from 2 to 1 when level N is completed (CanBari's level-up).
// - ClaimReward(N, button): every slot holding N gets key 2, the marker is deleted, the button
//   stops taking taps, 1 money is paid, Prefs saved, and SetQuests follows 1 s later.
// - levelImages is indexed by the level number (at least 40 entries); a number outside it shows no
//   icon and logs an error naming the quest giver.
#pragma once

#include <vector>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/player/MoneyManager.hpp"

class QuestDisplay;

class DailyQuestNpc : public engine::Component {
public:
    engine::TemplateAsset questDisplay;                     // the row template (a QuestDisplay at its root)
    engine::Ref<engine::GameObject> questContentTransform;  // the parent of the rows
    engine::Ref<engine::Image> loadingIcon;                 // shown while the list is rebuilt
    std::vector<engine::Sprite> levelImages;                // entry N: the icon of level N
    int quest1 = 0, quest2 = 0, quest3 = 0;                 // the level number each slot holds
    engine::Ref<MoneyManager> theMM;                        // pays the reward

    void SetQuests();
    void RefreshContent();
    void ShowQuests();
    void ClaimReward(int quest, engine::Button* btn);  // btn may be null
    void ClaimReward(int quest);                       // for bindings and the host: no button

private:
    int& slot(int k);  // quest1, quest2, quest3 for k = 1, 2, 3
    void set_quest(int k);
    void show_slot(int k);
    QuestDisplay* make_row(int k);
    void open_row(QuestDisplay& row, int level);
};
