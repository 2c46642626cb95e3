// The allied soldiers' acceptance scripts (content/scripts/world_bot_*.steppe), each played by the
// steppe binary on the repo's content from OpenDungeon; a script passes when the run exits 0. Then
// what the scripts cannot see: how the soldiers of OpenDungeon and OpenWorld are wired to fight.
#include <gtest/gtest.h>

#include "ScriptRuns.hpp"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MeleeAI.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Bot.hpp"

namespace world_bot_scripts {

namespace fs = std::filesystem;

const std::vector<content_test::ScriptRun> scripts = {{"world_bot_swing.steppe", "OpenDungeon"},
                                                      {"world_bot_death.steppe", "OpenDungeon"},
                                                      {"world_bot_swim.steppe", "OpenDungeon"}};

TEST(WorldBotScripts, EachScriptPassesOnAFreshSave) { content_test::expect_scripts_pass(scripts); }

// A script that is not in the table above would never run.
TEST(WorldBotScripts, EveryBotScriptIsPlayed) { content_test::expect_every_script_listed(scripts, "world_bot_"); }

bool wb_hits(const engine::GameObject& box_owner, const char* tag) {
    const auto* blow = box_owner.get_component_in_children<platform::ContactDamage>();
    return blow && std::find(blow->target_tags.begin(), blow->target_tags.end(), tag) != blow->target_tags.end();
}

// Allies and enemies hurt each other and nobody else: each ally is tagged "Ally", its hit box is a
// trigger child dealing blows to "Enemy" only, disarmed until a swing arms it; each enemy's blows
// reach "Ally" and "Player", and its brain looks for allies. A soldier's health component gives
// the enemies' blows to the soldier.
TEST(WorldBotContent, SoldiersOfBothSidesFightEachOther) {
    for (const char* scene : {"OpenDungeon", "OpenWorld"}) {
        SCOPED_TRACE(scene);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        w.frames(2);
        const std::vector<Bot*> allies = w.rt.find_objects_of_type<Bot>();
        EXPECT_GE(allies.size(), 2u);
        for (Bot* ally : allies) {
            SCOPED_TRACE(ally->describe());
            EXPECT_TRUE(ally->compare_tag("Ally"));
            ASSERT_TRUE(ally->box);
            EXPECT_NE(&ally->box->game_object(), &ally->game_object()) << "the hit box is a child of its own";
            EXPECT_TRUE(ally->box->is_trigger);
            EXPECT_FALSE(ally->box->enabled());
            EXPECT_TRUE(wb_hits(ally->game_object(), "Enemy"));
            EXPECT_FALSE(wb_hits(ally->game_object(), "Player"));
            EXPECT_TRUE(ally->player);
            auto* health = ally->get_component<platform::HealthComponent>();
            ASSERT_NE(health, nullptr);
            health->take_damage(10);
            EXPECT_EQ(ally->health, ally->maxHealth - 10);
        }
        for (const platform::MeleeAI* enemy : w.rt.find_objects_of_type<platform::MeleeAI>()) {
            SCOPED_TRACE(enemy->describe());
            EXPECT_TRUE(wb_hits(enemy->game_object(), "Ally"));
            EXPECT_NE(std::find(enemy->target_tags.begin(), enemy->target_tags.end(), "Ally"),
                      enemy->target_tags.end());
        }
    }
}

// The dungeon is corridors: walls that block both the walk and the physics, enemies inside them,
// and at least three soldiers that fight back beside the allies.
TEST(WorldBotContent, TheDungeonHoldsGuardedCorridors) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenDungeon"));
    engine::GameObject* walls = w.rt.find_path("Dungeon/Walls");
    ASSERT_NE(walls, nullptr);
    ASSERT_GE(walls->children().size(), 4u);
    for (engine::GameObject* wall : walls->children()) {
        SCOPED_TRACE(wall->name());
        EXPECT_NE(wall->get_component<engine::NavObstacle>(), nullptr);
        EXPECT_NE(wall->get_component<engine::BoxCollider>(), nullptr);
    }
    EXPECT_GE(w.rt.find_objects_of_type<platform::MeleeAI>().size(), 5u);
    EXPECT_GE(w.rt.find_path("Dungeon/Guards")->children().size(), 3u);
}

}  // namespace world_bot_scripts
