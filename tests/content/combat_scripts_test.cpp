// The fight's acceptance scripts (content/scripts/combat_*.steppe), each played by the steppe
// binary on the repo's content from the start scene it names; a script passes when the run exits
// 0. Then what the scripts cannot see: how the story levels' goals and soldiers are wired, and
// that every fighting scene carries the same bindings between the hero, the horse and the HUD.
#include <gtest/gtest.h>

#include "ScriptRuns.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/Horse.hpp"
#include "platform/MeleeAI.hpp"
#include "platform/PlayerBow.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/ArrowManager.hpp"
#include "game/player/CanBari.hpp"
#include "game/player/DusmanaBak.hpp"
#include "game/player/EnemyCan.hpp"
#include "game/player/MountedStartEnd.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"

namespace combat_scripts {

namespace fs = std::filesystem;

using content_test::ScriptRun;

const std::vector<ScriptRun> scripts = {
    {"combat_level_complete.steppe", "Level7"}, {"combat_game_over.steppe", "Level7"},
    {"combat_heals.steppe", "Level7"},          {"combat_armor.steppe", "Level7"},
    {"combat_mounted_death.steppe", "Level7"},  {"combat_health_zero.steppe", "Level7"},
};

TEST(CombatScripts, EachScriptPassesOnAFreshSave) { content_test::expect_scripts_pass(scripts); }

// A script that is not in the table above would never run.
TEST(CombatScripts, EveryCombatScriptIsPlayed) { content_test::expect_every_script_listed(scripts, "combat_"); }

// Every story level can be completed by its own soldiers: at least as many soldiers as the goal,
// each one's death bound to the scene's bar, and goals that never fall from one level to the next.
TEST(CombatContent, StoryLevelsHoldEnoughSoldiersBoundToTheBar) {
    float previous_goal = 0;
    for (const int n : {1, 2, 7, 8, 55, 109, 110}) {
        const std::string scene = "Level" + std::to_string(n);
        SCOPED_TRACE(scene);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        const CanBari* bar = w.rt.find_object_of_type<CanBari>();
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->experienceBase, 0.0f);
        EXPECT_GE(bar->experienceBase, previous_goal);
        previous_goal = bar->experienceBase;
        int bound = 0;
        for (const platform::MeleeAI* soldier : w.rt.find_objects_of_type<platform::MeleeAI>()) {
            EXPECT_TRUE(soldier->compare_tag("Enemy")) << soldier->describe();
            for (const engine::SceneEvent::Binding& b : soldier->on_dead.bindings())
                if (b.target.get() == bar && b.text.find("AddExp") != std::string::npos) ++bound;
        }
        EXPECT_GT(bound, static_cast<int>(bar->experienceBase)) << "a spare soldier beyond the goal";
    }
}

// Whether `event` holds a binding to `target` running `op` (the binding text ends ".op").
bool cs_binds(const engine::SceneEvent& event, const engine::Component* target, const std::string& op) {
    for (const engine::SceneEvent::Binding& b : event.bindings())
        if (target && b.target.get() == target && b.text.ends_with("." + op)) return true;
    return false;
}

// Every fighting scene extends one base, so each carries the whole wiring: the hero's health,
// swimming and bow; the horse's mount events, its bow and the rider's death; one swap of the
// control sets between the HUD's on-foot set (sword and bow controls) and its mounted set; the
// enemy health bar, reachable by the experience bar that takes it away.
TEST(CombatContent, EveryFightingSceneCarriesTheSameWiring) {
    for (const char* scene : {"Level1", "Level7", "Level110", "OpenWorld", "OpenDungeon", "OpenHunting"}) {
        SCOPED_TRACE(scene);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        auto* bar = w.rt.find_object_of_type<CanBari>();
        auto* silah = w.rt.find_object_of_type<Silah>();
        auto* arrows = w.rt.find_object_of_type<ArrowManager>();
        auto* finder = w.rt.find_object_of_type<DusmanaBak>();
        auto* player = w.rt.find_object_of_type<platform::PlayerCharacter>();
        auto* horse = w.rt.find_object_of_type<platform::Horse>();
        ASSERT_TRUE(bar && silah && arrows && finder && player && horse);
        engine::GameObject& hero = player->game_object();

        auto* health = hero.get_component<platform::HealthComponent>();
        ASSERT_NE(health, nullptr);
        EXPECT_TRUE(cs_binds(health->on_health_changed, bar, "BarUpdate"));
        EXPECT_EQ(player->arrow_manager.get(), arrows);
        EXPECT_TRUE(cs_binds(player->on_swim_start, silah, "SwimStart"));
        EXPECT_TRUE(cs_binds(player->on_swim_end, silah, "SwimEnd"));
        auto* hero_bow = hero.get_component<platform::PlayerBow>();
        ASSERT_NE(hero_bow, nullptr);
        EXPECT_TRUE(cs_binds(hero_bow->on_shot, arrows, "ReduceArrow"));
        EXPECT_EQ(arrows->Player.get(), &hero);

        const std::vector<MountedStartEnd*> swaps = w.rt.find_objects_of_type<MountedStartEnd>(true);
        ASSERT_EQ(swaps.size(), 1u) << "one swap of the control sets";
        MountedStartEnd* swap = swaps.front();
        EXPECT_TRUE(cs_binds(horse->on_mount, silah, "Bin"));
        EXPECT_TRUE(cs_binds(horse->on_mount, swap, "Mounted"));
        EXPECT_TRUE(cs_binds(horse->on_dismount, silah, "In"));
        EXPECT_TRUE(cs_binds(horse->on_dismount, swap, "UnMounted"));
        EXPECT_TRUE(cs_binds(bar->OnMountedDead, horse, "Dismount"));
        ASSERT_NE(horse->mounted_bow.get(), nullptr);
        auto* mounted_bow = horse->mounted_bow->get_component<platform::PlayerBow>();
        ASSERT_NE(mounted_bow, nullptr);
        EXPECT_TRUE(cs_binds(mounted_bow->on_shot, arrows, "HorseAddArrow"));
        EXPECT_TRUE(cs_binds(mounted_bow->on_shot, finder, "HorseEnemyHealthShow"));

        ASSERT_TRUE(silah->SwordUi.get() && silah->BowUi.get() && arrows->Buttons.get());
        EXPECT_EQ(swap->ThirdUI.get(), silah->SwordUi->parent());
        EXPECT_EQ(swap->ThirdUI.get(), silah->BowUi->parent());
        EXPECT_EQ(swap->HorseUI.get(), arrows->Buttons->parent());

        const std::vector<EnemyCan*> enemy_bars = w.rt.find_objects_of_type<EnemyCan>(true);
        ASSERT_EQ(enemy_bars.size(), 1u);
        EXPECT_EQ(bar->EnemyHealth.get(), &enemy_bars.front()->game_object());
    }
}

}  // namespace combat_scripts
