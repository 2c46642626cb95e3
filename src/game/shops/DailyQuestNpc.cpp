/*
 * Runs a cycle of three quest slots. SetQuests fills the slot fields from Prefs or by a draw,
 * RefreshContent clears the old rows, and ShowQuests builds new ones after a delay. A row's button
 * either loads the level or claims its reward, and a claim empties the slot and starts the cycle
 * again. The fields carry the level numbers from SetQuests to ShowQuests, so SetQuests must come
 * first for the rows to match the stored keys.
 */
#include "game/shops/DailyQuestNpc.hpp"

#include <string>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "engine/WhileAlive.hpp"
#include "game/flow/LoadScene.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/shops/QuestDisplay.hpp"

namespace {

constexpr double rebuild_delay = 1.2;
// The two delays add up after a claim: SetQuests runs 1 s later and the new rows appear 1.2 s
// after that, 2.2 s in all.
constexpr double claim_delay = 1.0;
constexpr int empty_at_most = 10;  // a slot key of 10 or less holds no quest

// Slot k draws from [10k, 10k + 10) and opens at "Level<10(k + 1)>".
int lowest(int k) { return 10 * k; }
// Slot 2 draws from 20 to 29 and opens at level 30, so its gate lies just above its own range.
int gate(int k) { return 10 * (k + 1); }

void set_label(engine::Button& button, const std::string& value) {
    if (auto* label = button.get_component_in_children<engine::Text>(true)) label->set_text(value);
}

}  // namespace

// Returns a reference so that set_quest can write the field through it. Any k other than 1 or 2
// gives quest3.
int& DailyQuestNpc::slot(int k) { return k == 1 ? quest1 : k == 2 ? quest2 : quest3; }

void DailyQuestNpc::SetQuests() {
    for (int k = 1; k <= 3; ++k) set_quest(k);
    RefreshContent();
}

void DailyQuestNpc::set_quest(int k) {
    const std::string key = keys::quest(k);
    if (Prefs::get_int(key) <= empty_at_most) {
        // The upper bound is excluded: for slot 1 the call is range(10, 20), which gives 19 at
        // most.
        const int level = runtime().random().range(lowest(k), lowest(k) + 10);
        slot(k) = level;
        Prefs::set_int(key, level);
        // 2 marks a quest still to be played; open_row offers the reward only when this reads 1.
        Prefs::set_int(keys::level_quest(level), 2);
        Prefs::save();
        log("Quest Added");
        return;
    }
    slot(k) = Prefs::get_int(key);
    // The word lost its letter to an encoding accident long ago; the log keeps the replacement.
    log("G\xEF\xBF\xBD"
        "rev " +
        std::to_string(slot(k)) + " Devam ediyor");
}

void DailyQuestNpc::RefreshContent() {
    if (engine::Image* icon = loadingIcon.get()) icon->game_object().set_active(true);
    if (engine::GameObject* parent = questContentTransform.get()) {
        // The children are copied first, so destroying rows cannot disturb the list being walked.
        const std::vector<engine::GameObject*> rows = parent->children();
        for (engine::GameObject* row : rows) runtime().destroy(row);
    }
    invoke(&DailyQuestNpc::ShowQuests, rebuild_delay);
}

void DailyQuestNpc::ShowQuests() {
    if (engine::Image* icon = loadingIcon.get()) icon->game_object().set_active(false);
    for (int k = 1; k <= 3; ++k) show_slot(k);
}

QuestDisplay* DailyQuestNpc::make_row(int k) {
    engine::GameObject* parent = questContentTransform.get();
    if (!parent || !questDisplay) return nullptr;
    // The row starts at position zero with no rotation; glm takes the quaternion's w first, so (1,
    // 0, 0, 0) is the identity.
    engine::GameObject* made = runtime().instantiate(questDisplay.name, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
    if (!made) return nullptr;  // the missing template is already reported
    made->set_name(keys::numbered("Quest", k));
    auto* row = made->get_component<QuestDisplay>();
    if (!row) {
        log_error(describe() + ": the template '" + questDisplay.name + "' has no QuestDisplay at its root");
        // Without a QuestDisplay the object could not be filled in, so it is removed instead of
        // staying as a blank row.
        runtime().destroy(made);
    }
    return row;
}

// The row may be null. The gate is still checked then, and a locked slot still loses its key.
void DailyQuestNpc::show_slot(int k) {
    const int level = slot(k);
    QuestDisplay* row = make_row(k);
    if (Prefs::get_int(keys::level(gate(k))) == 1) {
        if (row) open_row(*row, level);
        return;
    }
    if (row) {
        if (engine::Text* t = row->questNameText.get()) t->set_text("Level " + std::to_string(gate(k)) + " required");
        if (engine::Image* icon = row->questIconImage.get()) icon->game_object().set_active(false);
        if (engine::Image* lock = row->lockedIcon.get()) lock->game_object().set_active(true);
        if (engine::Button* b = row->EventButton.get()) b->set_interactable(false);
    }
    Prefs::delete_key(keys::quest(k));  // the slot draws anew once its gate is reached
}

void DailyQuestNpc::open_row(QuestDisplay& row, int level) {
    if (engine::Text* t = row.questNameText.get()) t->set_text("Level " + std::to_string(level));
    if (engine::Image* icon = row.questIconImage.get()) {
        if (level >= 0 && static_cast<std::size_t>(level) < levelImages.size())
            icon->sprite = levelImages[static_cast<std::size_t>(level)];
        else
            log_error(describe() + ": levelImages has no entry " + std::to_string(level) + " (it holds " +
                      std::to_string(levelImages.size()) + "); the quest row shows no icon");
    }
    engine::Button* button = row.EventButton.get();
    if (!button) return;
    // The level is captured by value because the click comes after this method has returned.
    button->on_click
        .add_listener(engine::while_alive(this,
                                          [level](DailyQuestNpc& npc) {
                                              if (auto* changer = npc.get_component<LoadScene>())
                                                  changer->ChangeToScene(keys::level(level));
                                          }))
        .keep();
    if (Prefs::get_int(keys::level_quest(level)) != 1) return;
    // The listener that loads the level was added just above, so both kinds of handler are
    // cleared; otherwise one tap would claim the reward and change the scene too.
    button->on_click.clear_bindings();
    button->on_click.remove_all_listeners();
    set_label(*button, "Claim Reward");
    // The button is captured as a Ref and looked up at the click, not kept as a raw pointer.
    button->on_click
        .add_listener(engine::while_alive(this, [level, btn = engine::Ref<engine::Button>(button)](
                                                    DailyQuestNpc& npc) { npc.ClaimReward(level, btn.get()); }))
        .keep();
}

void DailyQuestNpc::ClaimReward(int quest, engine::Button* btn) {
    // 2 is within empty_at_most, so the next SetQuests treats the slot as empty. If slot 1 holds
    // 14, claiming 14 sets its key to 2 and a new level is drawn.
    for (int k = 1; k <= 3; ++k)
        if (slot(k) == quest) Prefs::set_int(keys::quest(k), 2);
    Prefs::delete_key(keys::level_quest(quest));
    // The row stays on screen until SetQuests runs, so a second tap in that second would otherwise
    // pay again.
    if (btn) btn->set_interactable(false);
    if (MoneyManager* mm = theMM.get()) mm->AddMoney(1);
    Prefs::save();
    invoke(&DailyQuestNpc::SetQuests, claim_delay);
}

void DailyQuestNpc::ClaimReward(int quest) { ClaimReward(quest, nullptr); }

// ClaimReward has two overloads; the cast picks the one that takes only the quest number.
STEPPE_COMPONENT(DailyQuestNpc)
    .field("questDisplay", &DailyQuestNpc::questDisplay)
    .field("questContentTransform", &DailyQuestNpc::questContentTransform)
    .field("loadingIcon", &DailyQuestNpc::loadingIcon)
    .field("levelImages", &DailyQuestNpc::levelImages)
    .field("quest1", &DailyQuestNpc::quest1)
    .field("quest2", &DailyQuestNpc::quest2)
    .field("quest3", &DailyQuestNpc::quest3)
    .field("theMM", &DailyQuestNpc::theMM)
    .op("SetQuests", &DailyQuestNpc::SetQuests)
    .op("RefreshContent", &DailyQuestNpc::RefreshContent)
    .op("ShowQuests", &DailyQuestNpc::ShowQuests)
    .op("ClaimReward", static_cast<void (DailyQuestNpc::*)(int)>(&DailyQuestNpc::ClaimReward));
