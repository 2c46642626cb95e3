// The quest giver's three slots: the draws and their ranges, the gates, the rows, the claim, and
// the level completion that marks a handed-out quest as done.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Random.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/LoadScene.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/CanBari.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/shops/DailyQuestNpc.hpp"
#include "game/shops/QuestDisplay.hpp"
#include "support/TestWorld.hpp"

namespace quests_test {

using namespace engine;
using steppe_test::TestWorld;

// A quest giver on the shipped row template, with its scene changer, money manager and 40 icons.
struct Giver {
    // The world comes first because the pointers below refer to objects made in it; the fixture
    // deletes none of them itself.
    TestWorld w;
    DailyQuestNpc* npc = nullptr;
    MoneyManager* mm = nullptr;
    GameObject* content = nullptr;

    explicit Giver(std::uint64_t seed = 0) : w(TestWorld::repo_content_dir, seed) {
        mm = w.make_with<MoneyManager>("Currency");
        GameObject* root = w.make("QuestGiver");
        root->add_component<LoadScene>();
        npc = root->add_component<DailyQuestNpc>();
        content = w.make("Content", root);
        npc->questDisplay.name = "QuestRow";
        npc->questContentTransform = content;
        npc->loadingIcon = w.make_with<Image>("Loading", root);
        npc->theMM = mm;
        // The list is indexed by level number, so 40 entries (0 to 39) reach up to 39, the highest
        // level slot 3 can draw.
        for (int n = 0; n < 40; ++n) npc->levelImages.push_back(Sprite{"LevelIcon" + std::to_string(n)});
        // The references above are all set before these frames run, so the components do not start
        // with empty ones.
        w.frames();
    }
    // Null means the slot has no live row, either because the list is not built yet or because it
    // has been cleared. title, button and label dereference the result unchecked, so a row must
    // exist before they are used.
    QuestDisplay* row(int slot) const {
        GameObject* r = content->find_child("Quest" + std::to_string(slot));
        return r && r->alive() ? r->get_component<QuestDisplay>() : nullptr;
    }
    std::string title(int slot) const { return row(slot)->questNameText->text; }
    Button& button(int slot) const { return *row(slot)->EventButton; }
    std::string label(int slot) const { return button(slot).get_component_in_children<Text>(true)->text; }
    // The rows follow the call by 1.2 s, so 1.3 s of game time is enough for them to exist on
    // return.
    void set_quests() {
        npc->SetQuests();
        w.seconds(1.3);
    }
};

// With no level keys stored, all three gates are closed. Numbers are still drawn and saved during
// the call itself; it is the later building of the rows that finds the gates closed and deletes
// the slot keys.
TEST(Quests, AFirstCallOnAnEmptyStoreDrawsEverySlotThenDropsTheClosedOnes) {
    Giver g;
    g.npc->SetQuests();
    EXPECT_EQ(g.w.rt.log().count("Quest Added"), 3u);
    for (const int slot : {1, 2, 3}) {
        SCOPED_TRACE(slot);
        const int level = slot == 1 ? g.npc->quest1 : slot == 2 ? g.npc->quest2 : g.npc->quest3;
        EXPECT_EQ(Prefs::get_int(keys::quest(slot)), level);
        EXPECT_EQ(Prefs::get_int(keys::level_quest(level)), 2);
    }
    EXPECT_TRUE(g.npc->loadingIcon->game_object().active_self());
    g.w.seconds(1.1);
    EXPECT_EQ(g.row(1), nullptr) << "the rows come 1.2 s after the call";
    g.w.seconds(0.2);
    EXPECT_FALSE(g.npc->loadingIcon->game_object().active_self());
    for (const int slot : {1, 2, 3}) {
        SCOPED_TRACE(slot);
        ASSERT_NE(g.row(slot), nullptr);
        // Slot k opens with level 10(k + 1): slot 1 asks for level 20, slot 3 for level 40. That
        // is one decade above the quests it hands out.
        EXPECT_EQ(g.title(slot), "Level " + std::to_string(10 * (slot + 1)) + " required");
        EXPECT_FALSE(g.row(slot)->questIconImage->game_object().active_self());
        EXPECT_TRUE(g.row(slot)->lockedIcon->game_object().active_self());
        EXPECT_FALSE(g.button(slot).interactable);
        // Without its key the slot counts as empty, so the next SetQuests draws for it again.
        EXPECT_FALSE(Prefs::has_key(keys::quest(slot)));
    }
}

// Slot k draws from 10k to 10k + 9: over many draws every number of the range comes, the upper
// end never does.
TEST(Quests, EachSlotDrawsFromItsRangeWithoutTheUpperEnd) {
    // A fixed seed keeps the run repeatable. With 200 even draws from ten numbers, the chance of
    // missing a given end would be 0.9^200, below one in a billion.
    Giver g(7);
    std::vector<int> seen[3];
    for (int i = 0; i < 200; ++i) {
        // A stored number above 10 would be kept as the running quest, so the keys go before each
        // call to force a fresh draw. No game time passes in this loop; the numbers are read
        // straight after the call.
        for (const int slot : {1, 2, 3}) Prefs::delete_key(keys::quest(slot));
        g.npc->SetQuests();
        seen[0].push_back(g.npc->quest1);
        seen[1].push_back(g.npc->quest2);
        seen[2].push_back(g.npc->quest3);
    }
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k + 1);
        const auto [lo, hi] = std::minmax_element(seen[k].begin(), seen[k].end());
        EXPECT_EQ(*lo, 10 * (k + 1));
        EXPECT_EQ(*hi, 10 * (k + 1) + 9);
    }
}

TEST(Quests, ASlotKeyOfTenOrLessHoldsNoQuest) {
    struct Case {
        int stored;
        bool drawn;
    };
    // The boundary lies between 10, which is replaced, and 11, which is kept. The 2 matters
    // because a claim leaves exactly that value in the slot key.
    for (const Case c : {Case{0, true}, Case{2, true}, Case{10, true}, Case{11, false}, Case{19, false}}) {
        SCOPED_TRACE(c.stored);
        Giver g;
        Prefs::set_int(keys::quest1, c.stored);
        // Slots 2 and 3 hold numbers above 10, so they draw nothing and any "Quest Added" in the
        // log belongs to slot 1.
        Prefs::set_int(keys::quest2, 25);
        Prefs::set_int(keys::quest3, 33);
        g.npc->SetQuests();
        EXPECT_EQ(g.w.rt.log().count("Quest Added"), c.drawn ? 1u : 0u);
        if (!c.drawn) {
            EXPECT_EQ(g.npc->quest1, c.stored);
        }
        EXPECT_TRUE(
            g.w.logged("G\xEF\xBF\xBD"
                       "rev 25 Devam ediyor"));
        EXPECT_EQ(g.npc->quest2, 25);
        EXPECT_EQ(g.npc->quest3, 33);
    }
}

// A drawn 10 is stored as 10, which the next call draws again.
TEST(Quests, ADrawnTenIsDrawnAgainNextTime) {
    // Finds the first seed whose opening draw from 10 to 19 is 10. This relies on slot 1 making
    // the first draw of the world's generator, which the ASSERT below confirms before the rest is
    // judged.
    std::uint64_t seed = 0;
    for (;; ++seed) {
        Random r(seed);
        if (r.range(10, 20) == 10) break;
    }
    Giver g(seed);
    g.npc->SetQuests();
    ASSERT_EQ(g.npc->quest1, 10);
    EXPECT_EQ(Prefs::get_int(keys::quest1), 10);
    EXPECT_EQ(Prefs::get_int(keys::level_quest(10)), 2);
    g.w.rt.log().clear();
    g.npc->SetQuests();
    // Just slot 1 draws again: slots 2 and 3 got at least 20 and 30, and their keys are still
    // stored because no time has passed for the closed rows to drop them.
    EXPECT_EQ(g.w.rt.log().count("Quest Added"), 1u);
    EXPECT_GE(g.npc->quest1, 10);
    EXPECT_LT(g.npc->quest1, 20);
}

// Level20 opens slot 1 and Level30 opens slot 2, while slot 3 stays shut without Level40. Stored
// quests above 10 keep the draws out of it, so titles and icons can be checked against known
// numbers.
TEST(Quests, TwoGatesReachedShowTwoQuestRowsAndTheThirdLocked) {
    Giver g;
    Prefs::set_int("Level20", 1);
    Prefs::set_int("Level30", 1);
    Prefs::set_int(keys::quest1, 14);
    Prefs::set_int(keys::quest2, 27);
    Prefs::set_int(keys::quest3, 35);
    g.set_quests();
    EXPECT_EQ(g.title(1), "Level 14");
    EXPECT_EQ(g.row(1)->questIconImage->sprite.name, "LevelIcon14");
    EXPECT_EQ(g.title(2), "Level 27");
    EXPECT_EQ(g.row(2)->questIconImage->sprite.name, "LevelIcon27");
    EXPECT_EQ(g.title(3), "Level 40 required");
    EXPECT_EQ(Prefs::get_int(keys::quest1), 14);
    // A closed gate drops even a quest that was already stored, here 35, while the open slot 1
    // keeps its 14.
    EXPECT_FALSE(Prefs::has_key(keys::quest3));
    EXPECT_EQ(g.label(1), "Play");

    // Until its marker reads 1, a row's button only loads its level (locked here).
    g.button(1).click();
    EXPECT_TRUE(g.w.logged("LevelKilitli!"));
    EXPECT_EQ(g.mm->currentGold, 0);
}

// Marker 1 turns the row's button into a claim. The claim pays, removes the marker and empties the
// slot at once; the list is cleared 1 s later and the new rows come 1.2 s after that.
TEST(Quests, AClaimPaysOneMoneyAndDrawsANewQuestForItsSlot) {
    Giver g(3);
    Prefs::set_int("Level20", 1);
    Prefs::set_int(keys::quest1, 14);
    Prefs::set_int(keys::level_quest(14), 1);
    g.set_quests();
    ASSERT_EQ(g.label(1), "Claim Reward");
    EXPECT_EQ(g.button(1).on_click.listener_count(), 1u);
    // The Ref can still be asked after the row is destroyed, where a plain pointer would dangle,
    // and it tells the old row from the new one of the same name.
    const Ref<GameObject> claimed_row(&g.row(1)->game_object());
    g.button(1).click();
    EXPECT_EQ(g.mm->currentGold, 1);
    EXPECT_EQ(GuardedPrefs::get_int(keys::CurrentMoney), 1);
    EXPECT_FALSE(Prefs::has_key(keys::level_quest(14)));
    // The 2 is not above 10, so the next SetQuests takes the slot as empty and draws a new quest.
    EXPECT_EQ(Prefs::get_int(keys::quest1), 2);
    EXPECT_FALSE(g.button(1).interactable);
    g.button(1).click();  // a second tap finds the button disabled
    EXPECT_EQ(g.mm->currentGold, 1);

    g.w.seconds(0.9);
    EXPECT_TRUE(claimed_row.get()) << "the list is cleared 1 s after the claim";
    g.w.seconds(0.2);
    EXPECT_FALSE(claimed_row.get());
    EXPECT_EQ(g.row(1), nullptr);
    // This brings the total to 2.3 s after the claim, just past the 1 s clearing plus the 1.2 s
    // wait for rows.
    g.w.seconds(1.2);
    ASSERT_NE(g.row(1), nullptr);
    EXPECT_GE(g.npc->quest1, 10);
    EXPECT_LT(g.npc->quest1, 20);
    EXPECT_EQ(Prefs::get_int(keys::level_quest(g.npc->quest1)), 2);
    EXPECT_EQ(g.label(1), "Play");
    EXPECT_EQ(g.mm->currentGold, 1);
}

TEST(Quests, AnIconIndexOutsideTheListIsReportedNotRead) {
    Giver g;
    // Valid indices now end at 19, so quest 27 has no icon. The row must still be built with its
    // title, with an empty sprite in place of the icon.
    g.npc->levelImages.resize(20);
    Prefs::set_int("Level30", 1);
    Prefs::set_int(keys::quest2, 27);
    auto e = g.w.expect_error("levelImages has no entry 27 (it holds 20)");
    g.set_quests();
    EXPECT_EQ(g.title(2), "Level 27");
    EXPECT_TRUE(g.row(2)->questIconImage->sprite.name.empty());
}

// Completing story level N turns a handed-out quest of N (marker 2) into a claimable one (1), in
// the level-up's save; other markers are left as they are.
TEST(Quests, CompletingTheQuestsLevelMarksItClaimable) {
    struct Case {
        const char* scene;
        int marker;  // 0: missing
        int after;
    };
    // The last case completes level 7 while the marker belongs to level 14, so it must stay 2: a
    // completion touches the marker of its own level.
    for (const Case c : {Case{"Level14", 2, 1}, Case{"Level14", 0, 0}, Case{"Level14", 1, 1}, Case{"Level7", 2, 2}}) {
        SCOPED_TRACE(std::string(c.scene) + " marker " + std::to_string(c.marker));
        TestWorld w(TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(c.scene));
        if (c.marker) Prefs::set_int(keys::level_quest(14), c.marker);
        w.frames();
        w.rt.find_object_of_type<CanBari>()->ExpFulle();
        w.seconds(2.1);
        EXPECT_EQ(Prefs::get_int(keys::level_quest(14)), c.after);
        // get_int reads a missing key as 0, so has_key is needed to show that no marker was
        // created where there was none.
        EXPECT_EQ(Prefs::has_key(keys::level_quest(14)), c.marker != 0);
    }
}

}  // namespace quests_test
