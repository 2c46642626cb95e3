// The creatures' acceptance scripts (content/scripts/creatures_*.steppe), each played by the
// steppe binary on the repo's content from the start scene it names; a script passes when the run
// exits 0. Then what the scripts cannot see: how the wildlife of the open world and of the hunting
// ground is wired, and what is left of a bear two seconds after its death.
#include <gtest/gtest.h>

#include "ScriptRuns.hpp"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "game/base/Prefs.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/CombatInput.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"
#include "platform/NavAgent.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Bear.hpp"
#include "game/world/ColDetect.hpp"
#include "game/world/Eagle.hpp"
#include "game/world/Geyik.hpp"
#include "game/world/Wolf.hpp"

namespace creatures_scripts {

namespace fs = std::filesystem;

using content_test::ScriptRun;

const std::vector<ScriptRun> scripts = {
    {"creatures_wolves.steppe", "OpenWorld"},  {"creatures_wolf_store.steppe", "Menu"},
    {"creatures_bear.steppe", "OpenHunting"},  {"creatures_deer.steppe", "OpenHunting"},
    {"creatures_eagle.steppe", "OpenHunting"},
};

TEST(CreaturesScripts, EachScriptPassesOnAFreshSave) { content_test::expect_scripts_pass(scripts); }

// A script that is not in the table above would never run.
TEST(CreaturesScripts, EveryCreaturesScriptIsPlayed) {
    content_test::expect_every_script_listed(scripts, "creatures_");
}

// Every deer of a scene: hurt and death bound to its Geyik, its two side sensors right and left.
void check_deer(engine::Runtime& rt, std::size_t at_least) {
    const std::vector<Geyik*> herd = rt.find_objects_of_type<Geyik>();
    EXPECT_GE(herd.size(), at_least);
    for (Geyik* deer : herd) {
        SCOPED_TRACE(deer->describe());
        const auto* health = deer->get_component<platform::HealthComponent>();
        ASSERT_NE(health, nullptr);
        EXPECT_TRUE(content_test::binds(health->on_damage, deer, "HitedRun"));
        EXPECT_TRUE(content_test::binds(health->on_death, deer, "Dead"));
        EXPECT_NE(deer->get_component<engine::CapsuleCollider>(), nullptr);
        EXPECT_NE(deer->get_component<platform::NavAgent>(), nullptr);
        for (const char* side : {"Sag", "Sol"}) {
            const engine::GameObject* sensor = deer->game_object().find_child(side);
            ASSERT_NE(sensor, nullptr) << side;
            const auto* detect = sensor->get_component<ColDetect>();
            const auto* volume = sensor->get_component<engine::BoxCollider>();
            ASSERT_TRUE(detect && volume) << side;
            EXPECT_TRUE(volume->is_trigger);
            EXPECT_EQ(detect->sag, std::string(side) == "Sag");
            EXPECT_EQ(detect->sol, std::string(side) == "Sol");
        }
    }
}

// Every eagle has a destination point of its own; every bear dies through its health.
void check_eagles_and_bears(engine::Runtime& rt, std::size_t eagles) {
    const std::vector<Eagle*> flock = rt.find_objects_of_type<Eagle>();
    EXPECT_EQ(flock.size(), eagles);
    for (const Eagle* eagle : flock) {
        EXPECT_NE(eagle->Destination.get(), nullptr) << eagle->describe();
        EXPECT_FALSE(eagle->get_component<platform::NavAgent>()->update_rotation) << "the eagle turns itself";
    }
    const std::vector<Bear*> bears = rt.find_objects_of_type<Bear>();
    EXPECT_EQ(bears.size(), 1u);
    for (Bear* bear : bears) {
        EXPECT_TRUE(bear->compare_tag("Enemy"));
        const auto* health = bear->get_component<platform::HealthComponent>();
        ASSERT_NE(health, nullptr);
        EXPECT_TRUE(content_test::binds(health->on_death, bear, "Dead"));
        ASSERT_NE(bear->box.get(), nullptr);
        const auto* blow = bear->box->game_object().get_component<platform::ContactDamage>();
        ASSERT_NE(blow, nullptr);
        EXPECT_EQ(blow->target_tags, std::vector<std::string>{"Player"});
    }
}

TEST(CreaturesContent, TheOpenWorldsWildlifeHoldsBothWolvesABearAHerdAndTwoEagles) {
    // Each wolf is shown when the store has equipped it (the other is removed after the start).
    for (const auto& [key, name] :
         {std::pair{"Bozkurt", "Wildlife/Bozkurt"}, std::pair{"Bozkurt2", "Wildlife/Bozkurt2"}}) {
        SCOPED_TRACE(name);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        Prefs::set_int(key, 1);
        ASSERT_TRUE(w.rt.scenes().load_now("OpenWorld"));
        EXPECT_EQ(w.rt.find_objects_of_type<Wolf>(true).size(), 2u);
        w.frames();
        engine::GameObject* object = w.rt.find_path(name);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->active_in_hierarchy());
        const Wolf* wolf = object->get_component<Wolf>();
        ASSERT_NE(wolf, nullptr);
        ASSERT_TRUE(wolf->box && wolf->anim && wolf->agent && wolf->player);
        const auto* bite = wolf->box->game_object().get_component<platform::ContactDamage>();
        ASSERT_NE(bite, nullptr);
        EXPECT_EQ(bite->target_tags, std::vector<std::string>{"Enemy"});
        EXPECT_NE(&wolf->box->game_object(), object) << "the bite comes from a child, never the body";
        EXPECT_EQ(w.rt.find_objects_of_type<Wolf>().size(), 1u);
        check_deer(w.rt, 3);
        check_eagles_and_bears(w.rt, 2);
    }
}

TEST(CreaturesContent, TheHuntingGroundHoldsHerdsEaglesABearAndItsSoldiers) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenHunting"));
    w.frames();
    check_deer(w.rt, 5);
    check_eagles_and_bears(w.rt, 2);
    EXPECT_EQ(w.rt.count_with_tag("Enemy"), 3u) << "two soldiers and the bear";
    EXPECT_EQ(w.rt.find_objects_of_type<Wolf>().size(), 0u);
}

// What the bear script cannot see: two seconds after its death, its AI, health, hit effects and
// agent are gone, and only the body (capsule, animator, mesh) remains where it fell.
TEST(CreaturesContent, TwoSecondsAfterItsDeathOnlyTheBearsBodyRemains) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenHunting"));
    w.seconds(1.5);
    engine::GameObject* bear = w.rt.find_path("Bear");
    ASSERT_NE(bear, nullptr);
    bear->get_component<platform::HealthComponent>()->take_damage(1000);
    w.seconds(1.9);
    EXPECT_NE(bear->get_component<Bear>(), nullptr);
    w.seconds(0.2);
    ASSERT_TRUE(bear->alive());
    EXPECT_EQ(bear->get_component<Bear>(), nullptr);
    EXPECT_EQ(bear->get_component<platform::HealthComponent>(), nullptr);
    EXPECT_EQ(bear->get_component<platform::HitParticles>(), nullptr);
    EXPECT_EQ(bear->get_component<platform::NavAgent>(), nullptr);
    EXPECT_NE(bear->get_component<engine::CapsuleCollider>(), nullptr);
    ASSERT_NE(bear->get_component<engine::Animator>(), nullptr);
    EXPECT_TRUE(bear->get_component<engine::Animator>()->in_state("Dead"));
}

// The hero's sword reaches the game's animals as well as its enemies: a deer struck runs off,
// and the wolves leave deer alone (no "Enemy" tag on them).
TEST(CreaturesContent, TheHerosSwordHurtsADeerThatThenRunsOff) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("OpenHunting"));
    w.seconds(1.2);
    engine::GameObject* deer = w.rt.find_path("Herds/Deer4");
    ASSERT_NE(deer, nullptr);
    EXPECT_FALSE(deer->compare_tag("Enemy"));
    engine::GameObject* hero = w.rt.find_path("Hero");
    hero->transform().set_position(deer->transform().position() + glm::vec3(0, 0, -1.2f));
    hero->transform().set_rotation(glm::quat(1, 0, 0, 0));  // facing +z, the deer
    w.frames();
    hero->get_component<platform::CombatInput>()->StrongAttack();
    w.seconds(1.2);
    const auto* health = deer->get_component<platform::HealthComponent>();
    ASSERT_NE(health, nullptr);
    EXPECT_LT(health->current_health(), static_cast<float>(health->max_health));
    EXPECT_TRUE(deer->get_component<engine::ClipPlayer>()->is_playing("Run"));
}

}  // namespace creatures_scripts
