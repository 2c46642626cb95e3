// The experience bar, level completion, game over and the unlock of the next level.
#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Image.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/CanBari.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/player/Silah.hpp"
#include "game/player/SilverManager.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace hp_experience {

// A fighting scene in small: the player, both bars, both menus, the two currencies and the bar
// component, with listeners counting its three notices.
struct Level {
    // The points count up from 0, so the default of -1 never equals them and RunOnExp stays silent
    // unless a test asks for it.
    explicit Level(float goal, int run_on_ex = -1) {
        GameObject* p = world.make("Player");
        health = p->add_component<platform::HealthComponent>();
        p->add_component<platform::PlayerCharacter>();
        input = p->add_component<platform::CombatInput>();
        health->max_health = 1000;
        health->set_health(1000);
        health_bar = world.make_with<Image>("HealthBar");
        exp_bar = world.make_with<Image>("ExpBar");
        over = world.make("OverMenu");
        over->set_active(false);
        complete = world.make("LevelMenu");
        complete->set_active(false);
        enemy_bar = world.make("EnemyHealth");
        money = world.make_with<MoneyManager>("Money");
        silver = world.make_with<SilverManager>("Silver");
        bar = world.make_with<CanBari>("Bar");
        // The fields are filled before the frames at the end of the constructor, so the bar has
        // them when it starts.
        bar->canbar = health_bar;
        bar->exbar = exp_bar;
        bar->OverMenu = over;
        bar->LevelMenu = complete;
        bar->EnemyHealth = enemy_bar;
        bar->experienceBase = goal;
        bar->RunOnEx = run_on_ex;
        // The listeners capture this, so a Level must stay where it was built: a copied or moved
        // one would leave them counting into the old object.
        subs[0] = bar->RunOnExp.add_listener([this] { ++run_on_exp; });
        subs[1] = bar->ExperienceNearlyFull.add_listener([this] { ++nearly_full; });
        subs[2] = bar->OnMountedDead.add_listener([this] { ++mounted_dead; });
        world.frames();
    }
    // Each call adds one point. Calls past the goal are still made, which lets a test check that
    // the points stop there.
    void add(int points) {
        for (int i = 0; i < points; ++i) bar->AddExp();
    }
    float exp_scale() const { return exp_bar->transform().local_scale().x; }

    // Declared before subs, so it is destroyed after them: the subscriptions end while the bar
    // they listen to still exists.
    TestWorld world;
    platform::HealthComponent* health = nullptr;
    platform::CombatInput* input = nullptr;
    Image* health_bar = nullptr;
    Image* exp_bar = nullptr;
    GameObject* over = nullptr;
    GameObject* complete = nullptr;
    GameObject* enemy_bar = nullptr;
    MoneyManager* money = nullptr;
    SilverManager* silver = nullptr;
    CanBari* bar = nullptr;
    Subscription subs[3];
    int run_on_exp = 0, nearly_full = 0, mounted_dead = 0;
};

TEST(CanBari, FullBarOpensTheLevelMenuTwoSecondsLaterOnce) {
    Level l(10);
    // 9 of 10 is one point short of the goal, which is when ExperienceNearlyFull fires; the bar
    // stands at 9 / 10 = 0.9.
    l.add(9);
    EXPECT_EQ(l.nearly_full, 1);
    EXPECT_FLOAT_EQ(l.exp_scale(), 0.9f);
    l.add(1);
    EXPECT_FLOAT_EQ(l.exp_scale(), 1.0f);
    EXPECT_FALSE(l.world.rt.find_path("EnemyHealth")) << "the enemy bar goes when the bar fills";
    // The menu comes 2 seconds after the bar fills: 1.9 seconds is still before it, and the
    // further 0.2 reaches 2.1.
    l.world.seconds(1.9);
    EXPECT_FALSE(l.complete->active_self());
    l.world.seconds(0.2);
    EXPECT_TRUE(l.complete->active_self());
    // Opening the menu stops game time, pays 1 gold and 10 silver, sets died and turns the combat
    // input off.
    EXPECT_EQ(l.world.rt.time_scale(), 0.0);
    EXPECT_EQ(l.money->currentGold, 1);
    EXPECT_EQ(l.silver->currentSilver, 10);
    EXPECT_TRUE(l.bar->died);
    EXPECT_FALSE(l.input->enabled());

    l.world.rt.set_time_scale(1);  // let a second menu through if one were scheduled
    // The points are already at the goal, so these three change nothing, and no second menu or
    // reward may follow within the 2.5 seconds.
    l.add(3);
    l.world.seconds(2.5);
    EXPECT_FLOAT_EQ(l.bar->experience_points(), 10.0f);
    EXPECT_EQ(l.money->currentGold, 1);
    EXPECT_EQ(l.silver->currentSilver, 10);
    EXPECT_EQ(l.nearly_full, 1);
}

TEST(CanBari, RunOnExpAtEveryUpdateWhileEqualNearlyFullOnce) {
    // With a goal of 6 and RunOnEx at 5, the fifth point both equals RunOnEx and is one short of
    // the goal, so both notices fire in the same update.
    Level l(6, 5);
    l.add(4);
    EXPECT_EQ(l.run_on_exp, 0);
    l.add(1);
    EXPECT_EQ(l.run_on_exp, 1);
    EXPECT_EQ(l.nearly_full, 1);
    l.health->set_health(400);  // no binding here: the update the scene data would run
    // The points are still 5, so each of these updates fires RunOnExp again, taking it from 1 to
    // 3, while ExperienceNearlyFull does not repeat. The health bar becomes 400 / 1000 = 0.4.
    l.bar->BarUpdate();
    l.bar->BarUpdate();
    EXPECT_EQ(l.run_on_exp, 3);
    EXPECT_EQ(l.nearly_full, 1);
    EXPECT_FLOAT_EQ(l.health_bar->transform().local_scale().x, 0.4f);
    // Six points no longer equal 5, so the count stays at 3.
    l.add(1);
    EXPECT_EQ(l.run_on_exp, 3);
}

TEST(CanBari, GoalOfZeroCompletesOnTheNextUpdate) {
    Level l(0);
    l.world.seconds(3);
    EXPECT_FALSE(l.complete->active_self()) << "nothing happens before an update";
    // 0 points already reach a goal of 0. The bar must read as full here and not as the result of
    // 0 / 0.
    l.bar->BarUpdate();
    EXPECT_FLOAT_EQ(l.exp_scale(), 1.0f);
    l.world.seconds(2.05);
    EXPECT_TRUE(l.complete->active_self());
}

TEST(CanBari, WithoutTheLevelSystemAFullBarStaysFull) {
    Level l(3);
    // Changed after the bar has started and still obeyed, so the flag is not fixed at start.
    l.bar->UseLevelSystem = false;
    // Five points against a goal of 3 are held at 3, which keeps the scale at 1 instead of 5 / 3.
    l.add(5);
    l.world.seconds(3);
    EXPECT_FLOAT_EQ(l.bar->experience_points(), 3.0f);
    EXPECT_FLOAT_EQ(l.exp_scale(), 1.0f);
    EXPECT_FALSE(l.complete->active_self());
    EXPECT_EQ(l.world.rt.time_scale(), 1.0);
    EXPECT_EQ(l.money->currentGold, 0);
    EXPECT_EQ(l.silver->currentSilver, 0);
    EXPECT_FALSE(l.bar->died);
}

TEST(CanBari, DeathOpensTheGameOverMenuAndNoLevelMenuFollows) {
    for (const bool riding : {false, true}) {
        SCOPED_TRACE(riding ? "riding" : "on foot");
        Level l(2);
        // Set once the Level exists, because a new world starts with this flag cleared.
        Silah::Mount = riding;
        l.health->set_health(0);  // exactly 0 counts as death
        l.bar->BarUpdate();
        EXPECT_FALSE(l.world.rt.find_path("HealthBar"));
        EXPECT_FALSE(l.world.rt.find_path("EnemyHealth"));
        EXPECT_EQ(l.mounted_dead, riding ? 1 : 0);
        l.add(2);  // a full bar after death completes nothing
        l.world.seconds(1.9);
        EXPECT_FALSE(l.over->active_self());
        l.world.seconds(0.2);
        EXPECT_TRUE(l.over->active_self());
        EXPECT_EQ(l.world.rt.time_scale(), 0.0);
        EXPECT_FALSE(l.input->enabled());
        // The game over menu stopped time. Unless it runs again, a level menu still waiting could
        // not open and its absence would prove nothing.
        l.world.rt.set_time_scale(1);
        l.world.seconds(3);
        EXPECT_FALSE(l.complete->active_self());
        EXPECT_EQ(l.money->currentGold, 0);
        EXPECT_EQ(l.mounted_dead, riding ? 1 : 0);
    }
}

TEST(CanBari, UnsetMenusDoNothing) {
    Level l(1);
    l.bar->LevelMenu = nullptr;
    l.bar->OverMenu = nullptr;
    l.add(1);
    // Asks for the game over menu after half a second. The 3 seconds that follow cover this delay
    // and the 2 seconds after the full bar; with both menus unset, neither pauses the game, pays a
    // reward or sets died.
    l.bar->OverMenuAcTime(0.5f);
    l.world.seconds(3);
    EXPECT_EQ(l.world.rt.time_scale(), 1.0);
    EXPECT_EQ(l.money->currentGold, 0);
    EXPECT_FALSE(l.bar->died);
}

TEST(CanBari, LevelAtlaUnlocksOnlyTheLevelAfterAStoryLevel) {
    struct Case {
        const char* scene;
        int unlocked;  // 0: none
    };
    // A story level unlocks the number after its own, as Level7 unlocks 8. Level110 is the last
    // and unlocks nothing, and neither does a scene that is not a story level.
    const Case cases[] = {{"Level1", 2}, {"Level7", 8}, {"Level109", 110}, {"Level110", 0}, {"OpenWorld", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        TestWorld w(TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(c.scene));
        auto* bar = w.make_with<CanBari>("LevelAtlaBar");
        bar->LevelAtla();
        // Goes one past level_count, so a key written beyond the last level is caught too. It
        // tests that the key exists rather than its value, so even a stored 0 would count as an
        // unwanted unlock.
        for (int n = 1; n <= keys::level_count + 1; ++n) {
            EXPECT_EQ(Prefs::has_key(keys::level(n)), n == c.unlocked) << n;
        }
        if (c.unlocked) {
            EXPECT_EQ(Prefs::get_int(keys::level(c.unlocked)), 1);
        }
    }
}


// A player made after the bar started (a scene that creates the HUD first) is found by the first
// update, and that update already draws its health: the first blow shows on the bar.
TEST(CanBari, APlayerMadeAfterTheStartShowsItsFirstBlow) {
    TestWorld world;
    Image* health_bar = world.make_with<Image>("HealthBar");
    CanBari* bar = world.make_with<CanBari>("Bar");
    bar->canbar = health_bar;
    bar->experienceBase = 10;
    world.frames();
    // Confirms that the start found no player, so the one drawn below must have been looked up
    // later.
    ASSERT_FALSE(bar->Player.get());
    GameObject* p = world.make("Player");
    auto* health = p->add_component<platform::HealthComponent>();
    p->add_component<platform::PlayerCharacter>();
    health->max_health = 1000;
    health->set_health(1000);
    world.frames();
    health->set_health(730);  // the first blow
    // This one update has to find the player and draw 730 / 1000 = 0.73; finding it without
    // drawing would leave the first blow invisible until the next update.
    bar->BarUpdate();
    EXPECT_FLOAT_EQ(health_bar->transform().local_scale().x, 0.73f);
    health->set_health(0);
    bar->BarUpdate();
    EXPECT_FALSE(world.rt.find_path("HealthBar")) << "a death on the first update still ends the fight";
}

}  // namespace hp_experience
