/*
 * Places tagged objects around a player in a small test world and checks which one the finder
 * picks, whether the player turns toward it, and what is left behind afterwards. The fixture
 * builds the player and runs the first frames; each test then adds enemies and calls the finder
 * directly. Results are read back from see, Dusman and the player's transform. DusmanaBaksin turns
 * the player as it engages, while HorseEnemyHealthShow engages without turning.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/DusmanaBak.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace dusmana_bak_test {

// A player at (1, 0, 1) facing +Z, with the enemy finder, and enemies placed around it.
struct Facing : ::testing::Test {
    TestWorld w;
    engine::GameObject* player = nullptr;
    DusmanaBak* finder = nullptr;
    // Being off the origin, it makes an offset confused with a world position show up as a wrong
    // direction or distance.
    const glm::vec3 at{1, 0, 1};

    void SetUp() override {
        player = w.make("Player");
        player->set_tag("Player");
        player->transform().set_position(at);
        player->add_component<platform::HealthComponent>();
        player->add_component<platform::PlayerCharacter>();
        finder = player->add_component<DusmanaBak>();
        // Lets the finder start before a test touches it. Its start clears see, so a value set
        // before these frames would be lost.
        w.frames();
    }
    engine::GameObject* enemy(const glm::vec3& offset, const char* name = "Soldier") {
        engine::GameObject* e = w.make(name);
        e->set_tag("Enemy");
        e->transform().set_position(at + offset);
        return e;
    }
};

// In the first case the offset (2, 1, -2) has length sqrt(4 + 1 + 4) = 3 and beats the 4 units of
// the enemy made before it, so creation order matters only between equal distances.
TEST_F(Facing, EngagesTheNearestEnemyWithinRangeAndTurnsOnlyAboutTheVerticalAxis) {
    const struct {
        const char* what;
        std::vector<glm::vec3> enemies;  // offsets from the player; the first listed is made first
        std::optional<int> engaged;      // index of the enemy that must become Dusman; none: out of range
    } cases[] = {
        {"3 and 4 units: the one at 3, above the player", {{0, 0, 4}, {2, 1, -2}}, 1},
        {"exactly 5 units counts", {{-5, 0, 0}}, 0},
        {"5.1 units does not", {{0, 0, -5.1f}}, std::nullopt},
        {"the nearest decides even when out of range", {{0, 0, 5.1f}, {0, 0, 6}}, std::nullopt},
        {"equal distances keep the first found", {{4, 0, 0}, {0, 0, -4}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have turned the player, and the out-of-range check needs it to face
        // +Z again.
        player->transform().set_rotation(glm::quat(1, 0, 0, 0));
        finder->see = !c.engaged.has_value();  // the check must change it
        std::vector<engine::GameObject*> made;
        for (const glm::vec3& offset : c.enemies) made.push_back(enemy(offset));
        finder->DusmanaBaksin();
        if (c.engaged) {
            const glm::vec3 to = c.enemies[static_cast<std::size_t>(*c.engaged)];
            // The height is dropped before normalizing: (2, 1, -2) becomes (2, 0, -2) and then
            // about (0.707, 0, -0.707), so the player must not tilt up toward a higher enemy.
            const glm::vec3 flat = glm::normalize(glm::vec3(to.x, 0, to.z));
            EXPECT_TRUE(finder->see);
            EXPECT_EQ(finder->Dusman.get(), made[static_cast<std::size_t>(*c.engaged)]);
            const glm::vec3 forward = player->transform().forward();
            EXPECT_NEAR(forward.x, flat.x, 1e-4f);
            EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
            EXPECT_NEAR(forward.z, flat.z, 1e-4f);
        } else {
            EXPECT_FALSE(finder->see);
            EXPECT_NEAR(player->transform().forward().z, 1.0f, 1e-4f) << "out of range it does not turn";
        }
        EXPECT_EQ(player->transform().position(), at);
        // Enemies left over would compete as the nearest in the next case, and a Dusman left over
        // could pass for a fresh result.
        for (engine::GameObject* e : made) w.rt.destroy(e);
        w.frames();
        finder->Dusman = nullptr;
    }
}

TEST_F(Facing, TheEngagedEnemyStaysAfterItLeavesTheRangeUntilAnotherIsEngaged) {
    engine::GameObject* first = enemy({0, 0, 2}, "First");
    finder->DusmanaBaksin();
    ASSERT_EQ(finder->Dusman.get(), first);
    // Still the nearest, being the only enemy, but now 9 units away: see goes false while Dusman
    // is not cleared.
    first->transform().set_position(at + glm::vec3(0, 0, 9));
    finder->DusmanaBaksin();
    EXPECT_FALSE(finder->see);
    EXPECT_EQ(finder->Dusman.get(), first) << "kept after leaving the range";
    engine::GameObject* second = enemy({-3, 0, 0}, "Second");
    finder->DusmanaBaksin();
    EXPECT_TRUE(finder->see);
    EXPECT_EQ(finder->Dusman.get(), second);
}

TEST_F(Facing, WithNoEnemyOrADeadPlayerNothingChanges) {
    // Starting from true tells "left alone" apart from "written false".
    finder->see = true;
    finder->DusmanaBaksin();
    EXPECT_TRUE(finder->see) << "no enemy: see is left alone";
    EXPECT_FALSE(finder->Dusman);

    engine::GameObject* e = enemy({3, 0, 0});
    player->get_component<platform::HealthComponent>()->take_damage(1000);
    // Without a death confirmed here, the loop below would not be testing the dead player at all.
    ASSERT_TRUE(player->get_component<platform::PlayerCharacter>()->dead());
    // The enemy stands 3 units away, within range, so a check that still ran would turn see true
    // and fill Dusman.
    finder->see = false;
    for (const bool mounted : {false, true}) {
        SCOPED_TRACE(mounted ? "HorseEnemyHealthShow" : "DusmanaBaksin");
        if (mounted) finder->HorseEnemyHealthShow();
        else finder->DusmanaBaksin();
        EXPECT_FALSE(finder->see);
        EXPECT_FALSE(finder->Dusman);
        EXPECT_NEAR(player->transform().forward().z, 1.0f, 1e-4f);
    }
    EXPECT_EQ(finder->FindClosestEnemy(), e) << "finding still works; only the check stops";
}

TEST_F(Facing, TheMountedCheckEngagesWithoutTurningAndStartClearsSee) {
    engine::GameObject* e = enemy({4, 0, 0});
    finder->HorseEnemyHealthShow();
    EXPECT_TRUE(finder->see);
    EXPECT_EQ(finder->Dusman.get(), e);
    EXPECT_NEAR(player->transform().forward().z, 1.0f, 1e-4f);

    auto* late = w.make("Late")->add_component<DusmanaBak>();
    // Set before the component's first frame, so the false read below can only come from its
    // start.
    late->see = true;
    w.frames();
    EXPECT_FALSE(late->see);
}

TEST_F(Facing, AnInactiveOrUntaggedObjectIsNoEnemy) {
    // The hidden object at 1 unit and the untagged one at 2 are both nearer than the real enemy at
    // 4, so either would win if it were counted.
    engine::GameObject* hidden = enemy({1, 0, 0}, "Hidden");
    hidden->set_active(false);
    engine::GameObject* dead = enemy({0, 0, 2}, "Dead");
    dead->set_tag("Untagged");
    engine::GameObject* far = enemy({0, 0, 4}, "Far");
    EXPECT_EQ(finder->FindClosestEnemy(), far);
}

}  // namespace dusmana_bak_test
