/*
 * Runs the enemy health bar through game time and checks what it shows for the enemy the finder
 * has engaged. The finder's calls set see and Dusman at once, but the bar reads them only in its
 * own polls, so the tests step time across a poll before they look. A poll shows or hides the
 * container by the target the previous poll left, so the container lags the target by one poll.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "platform/HealthComponent.hpp"
#include "game/player/DusmanaBak.hpp"
#include "game/player/EnemyCan.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace enemy_can_test {

// A player with the finder, an enemy of 200 health at 3 units and the bar (container + image),
// made in the same frame so that the bar's first poll comes 1 second after it.
struct Bar : ::testing::Test {
    TestWorld w;
    DusmanaBak* finder = nullptr;
    engine::GameObject* enemy = nullptr;
    platform::HealthComponent* health = nullptr;
    EnemyCan* bar = nullptr;
    engine::GameObject* container = nullptr;
    engine::Image* image = nullptr;

    void SetUp() override {
        finder = w.make_with<DusmanaBak>("Player");
        enemy = w.make("Soldier");
        enemy->set_tag("Enemy");
        enemy->transform().set_position({3, 0, 0});
        health = enemy->add_component<platform::HealthComponent>();
        health->max_health = 200;
        bar = w.make_with<EnemyCan>("EnemyHealth");
        container = w.make("Enemmi", &bar->game_object());
        image = w.make_with<engine::Image>("Bar", container);
        bar->Enemmi = container;
        bar->canbar = image;
        w.frames();  // everything starts here: polls come at 1, 1.25, 1.5, ... seconds from now
        // Set after the start frames, so that nothing done at start can alter the 200 from which
        // the fractions below are worked.
        health->set_health(200);
    }
    // The bar is drawn by scaling the image along x: 1 is full and 0 is empty.
    float shown() const { return image->transform().local_scale().x; }
};

// The steps add up to 0.9, 1.05, 1.15, 1.3 and 1.55 seconds, so they pass the polls at 1, 1.25 and
// 1.5. The health read is 200, then 150 of 200 = 0.75, then 50 of 200 = 0.25.
TEST_F(Bar, ShowsTheEngagedEnemysHealthFourTimesASecondFromOneSecondOn) {
    finder->DusmanaBaksin();
    w.seconds(0.9);
    EXPECT_FLOAT_EQ(shown(), 1.0f) << "no poll before 1 second";
    EXPECT_TRUE(container->active_self());
    w.seconds(0.15);  // first poll: the target is taken, the container hidden (no target before)
    EXPECT_EQ(bar->target.get(), health);
    EXPECT_EQ(bar->player.get(), finder);
    EXPECT_FLOAT_EQ(shown(), 1.0f);
    EXPECT_FALSE(container->active_self()) << "the first poll had no target from before";
    health->take_damage(50);
    w.seconds(0.1);
    EXPECT_FLOAT_EQ(shown(), 1.0f) << "between polls the bar keeps its value";
    w.seconds(0.15);
    EXPECT_FLOAT_EQ(shown(), 0.75f);
    EXPECT_FLOAT_EQ(bar->healthPercentage, 0.75f);
    EXPECT_TRUE(container->active_self());
    health->take_damage(100);
    w.seconds(0.25);
    EXPECT_FLOAT_EQ(shown(), 0.25f);
}

TEST_F(Bar, AnEnemyBelowZeroShowsAnEmptyBarAndStaysShownWhileEngaged) {
    finder->DusmanaBaksin();
    // 200 - 260 leaves -60, which would scale the bar to -0.3 if the fraction were not held at 0.
    health->take_damage(260);
    ASSERT_LT(health->current_health(), 0.0f);
    // Two polls are needed: the one at 1 second takes the target, and the one at 1.25 shows the
    // container for it.
    w.seconds(1.3);
    EXPECT_FLOAT_EQ(shown(), 0.0f);
    EXPECT_FLOAT_EQ(bar->healthPercentage, 0.0f);
    EXPECT_TRUE(container->active_self()) << "a dead enemy still engaged keeps an empty bar";
    EXPECT_EQ(image->transform().local_scale(), glm::vec3(0, 1, 1));
}

TEST_F(Bar, LeavingTheRangeHidesTheBarAtTheNextPollAndNoEnemyEmptiesIt) {
    finder->DusmanaBaksin();
    health->take_damage(100);
    w.seconds(1.3);
    ASSERT_TRUE(container->active_self());
    // Just past the finder's range of 5. Dusman keeps the enemy, so its 100 of 200 is still read
    // as 0.5.
    enemy->transform().set_position({5.1f, 0, 0});
    finder->DusmanaBaksin();
    EXPECT_TRUE(container->active_self()) << "only the poll hides it";
    w.seconds(0.25);
    EXPECT_FALSE(container->active_self());
    EXPECT_FLOAT_EQ(shown(), 0.5f) << "the kept enemy's health is still read";

    // Unlike an enemy out of range, a destroyed one leaves nothing to read, so the next poll drops
    // the target and empties the bar.
    w.rt.destroy(enemy);
    w.seconds(0.25);
    EXPECT_FALSE(bar->target);
    EXPECT_FLOAT_EQ(shown(), 0.0f);
    EXPECT_FALSE(container->active_self());
}

TEST_F(Bar, AnEngagedObjectWithoutHealthKeepsTheLastValue) {
    finder->DusmanaBaksin();
    health->take_damage(100);
    w.seconds(1.05);
    ASSERT_FLOAT_EQ(shown(), 0.5f);
    engine::GameObject* statue = w.make("Statue");
    // Assigned directly, so see stays true from the earlier check; the container is hidden later
    // for want of a target, not because of the range.
    finder->Dusman = statue;
    w.seconds(0.25);
    EXPECT_FALSE(bar->target);
    EXPECT_FLOAT_EQ(shown(), 0.5f);
    EXPECT_TRUE(container->active_self()) << "shown for the target the previous poll left";
    w.seconds(0.25);
    EXPECT_FALSE(container->active_self());
    EXPECT_FLOAT_EQ(shown(), 0.5f);
}

TEST_F(Bar, WithoutAContainerAPollDoesNothing) {
    // The missing container stops the poll before it takes a target or scales the image, though
    // polls at 1 and 1.25 seconds have passed.
    bar->Enemmi = nullptr;
    finder->DusmanaBaksin();
    health->take_damage(100);
    w.seconds(1.5);
    EXPECT_FALSE(bar->target);
    EXPECT_FLOAT_EQ(shown(), 1.0f);
}

TEST_F(Bar, AFinderMadeAfterTheBarIsFoundATenthOfASecondLater) {
    // A world of its own, because in the fixture's world the finder exists before the bar does.
    TestWorld late;
    auto* b = late.make_with<EnemyCan>("EnemyHealth");
    late.frames();
    auto* f = late.make_with<DusmanaBak>("Player");
    EXPECT_FALSE(b->player);
    late.seconds(0.12);
    EXPECT_EQ(b->player.get(), f);
}

}  // namespace enemy_can_test
