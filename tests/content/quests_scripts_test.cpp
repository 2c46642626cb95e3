// The shops', quests' and mission chain's acceptance scripts (content/scripts/quests_*.steppe),
// each played by the steppe binary on the repo's content; a script passes when the run exits 0.
// Then what the scripts cannot see: that the world's shopkeepers, quest giver and mission panel
// carry complete data in every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/kit/Kit.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/flow/LoadScene.hpp"
#include "game/base/Prefs.hpp"
#include "ScriptRuns.hpp"
#include "host/HostTestSupport.hpp"
#include "game/shops/DailyQuestNpc.hpp"
#include "game/shops/Gorev.hpp"
#include "game/shops/Mission.hpp"
#include "game/world/ColEnt.hpp"
#include "game/shops/NpcShops.hpp"
#include "support/TestWorld.hpp"

namespace quests_scripts {

const std::vector<content_test::ScriptChain> cases = {
    {"a rune bought, used, and still active at the next start",
     {{"quests_runes.steppe", "OpenWorld"}, {"quests_runes_again.steppe", "OpenWorld"}}},
    {"a daily quest played and claimed", {{"quests_daily.steppe", "OpenWorld"}}},
    {"the mission chain", {{"quests_mission.steppe", "OpenWorld"}}},
    {"the mission chain played in the world", {{"quests_chain.steppe", "OpenWorld"}}},
};

TEST(QuestsScripts, EachScriptPasses) { content_test::expect_chains_pass(cases); }

// A script that is not in the table above would never run.
TEST(QuestsScripts, EveryQuestsScriptIsPlayed) { content_test::expect_every_script_listed(cases, "quests_"); }

bool qs_named_in_every_language(const Item& item) {
    for (const std::string* name : {&item.itemName, &item.itemNameEn, &item.itemNameRu, &item.itemNameEsp,
                                    &item.itemNameArp, &item.itemNameUr, &item.itemNameSwe, &item.itemNameGer})
        if (name->empty()) return false;
    return true;
}

// At least two shopkeepers whose runes cover the three gates, each rune named in eight languages
// and carrying the numbers its gate needs; one rune name is one key, so no two runes share one.
TEST(QuestsContent, TheShopkeepersSellRunesOfEveryGateNamedInEightLanguages) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    const std::vector<NpcShops*> shops = w.rt.find_objects_of_type<NpcShops>(true);
    EXPECT_GE(shops.size(), 2u);
    std::set<Item::RequirementTypes> kinds;
    std::set<std::string> names;
    for (const NpcShops* shop : shops) {
        SCOPED_TRACE(shop->describe());
        EXPECT_TRUE(shop->game_object().path().starts_with("Shops/"));
        EXPECT_TRUE(shop->theMM.get() && shop->theSM.get() && shop->shopContentTransform.get());
        EXPECT_EQ(shop->itemDisplay.name, "RuneRow");
        EXPECT_FALSE(shop->npcItemList.empty());
        for (const Item& item : shop->npcItemList) {
            SCOPED_TRACE(item.itemName);
            EXPECT_TRUE(qs_named_in_every_language(item));
            EXPECT_GE(item.requirementAmount.size(), item.amounts_needed());
            EXPECT_GT(item.effectAmount, 0);
            EXPECT_TRUE(names.insert(item.itemName).second) << "two runes share one ownership key";
            kinds.insert(item.requirement);
        }
    }
    EXPECT_EQ(kinds.size(), 3u);
}

// The quest giver has its scene changer and one icon for every level up to 39; the mission chain
// has its ten lines in eight languages, its panel, its menu, and the market's trigger advancing it.
// The wolves stay unset here: they belong to the wildlife's objects.
TEST(QuestsContent, TheQuestGiverAndTheMissionChainAreComplete) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
    const DailyQuestNpc* giver = w.rt.find_object_of_type<DailyQuestNpc>(true);
    ASSERT_NE(giver, nullptr);
    EXPECT_EQ(giver->levelImages.size(), 40u);
    for (const engine::Sprite& icon : giver->levelImages) EXPECT_FALSE(icon.name.empty());
    EXPECT_NE(giver->get_component<LoadScene>(), nullptr);
    EXPECT_TRUE(giver->theMM.get() && giver->questContentTransform.get());

    engine::GameObject* holder = w.rt.find_path("Shops/Mission");
    ASSERT_NE(holder, nullptr);
    const Mission* m = holder->get_component<Mission>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->Gorev.get() && m->GorevText.get());
    EXPECT_NE(holder->get_component<Gorev>(), nullptr);
    for (const char* flag : {"", "English", "Rusca", "Spanish", "Arapca", "Urduca", "Swedish", "German"}) {
        if (*flag) Prefs::set_int(flag, 1);
        for (int k = 1; k <= 10; ++k) EXPECT_FALSE(m->line(k).empty()) << flag << " line " << k;
        if (*flag) Prefs::set_int(flag, 0);
    }

    // Ten gated steps, each moving the chain on once in its turn; only the first is open at start.
    for (int k = 1; k <= 10; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const engine::GameObject* step = w.rt.find_path("Shops/Chain/Step" + std::to_string(k));
        ASSERT_NE(step, nullptr);
        const auto* gate = step->get_component<engine::Gate>();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->open, k == 1);
        ASSERT_FALSE(gate->onPass.bindings().empty());
        EXPECT_EQ(gate->onPass.bindings()[0].target.get(), m);
        EXPECT_TRUE(gate->onPass.bindings()[0].text.ends_with(".GelecekGorev"));
    }
    const engine::GameObject* market = w.rt.find_path("Shops/Market");
    ASSERT_NE(market, nullptr);
    const auto* relay = market->get_component<ColEnt>();  // one-shot: the first step passes once
    ASSERT_NE(relay, nullptr);
    ASSERT_EQ(relay->OnEnter.bindings().size(), 1u);
    EXPECT_TRUE(relay->OnEnter.bindings()[0].text.ends_with(".Pass"));
}

}  // namespace quests_scripts
