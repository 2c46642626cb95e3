// The eagle on the shipped Eagle template: where it flies by its distance to the hero, how fast
// it turns, a new destination, and arrows.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/Navigation.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Eagle.hpp"

using steppe_test::TestWorld;

namespace eagle_test {

struct Sky : ::testing::Test {
    TestWorld w{TestWorld::repo_content_dir};
    engine::GameObject* hero = nullptr;
    engine::GameObject* nest = nullptr;
    engine::GameObject* eagle_object = nullptr;
    Eagle* eagle = nullptr;

    void SetUp() override {
        engine::GameObject* ground = w.make("Ground");
        ground->transform().set_position({0, -0.5f, 0});
        ground->add_component<engine::NavGround>()->size = {100, 1, 100};
        ASSERT_TRUE(w.rt.system<engine::Navigation>().rebuild());
        hero = w.make("Hero");
        hero->set_tag("Player");
        hero->add_component<platform::PlayerCharacter>();
        nest = w.make("Nest");
        nest->transform().set_position({-30, 0, 30});
        eagle_object = w.rt.instantiate("Eagle", {0, 0, 0});
        ASSERT_NE(eagle_object, nullptr);
        eagle = eagle_object->get_component<Eagle>();
        eagle->Destination = nest;
        w.frames();
        eagle->agent->speed = 0;  // decisions only: the eagle stays where it is put
    }
    glm::vec3 destination() const { return eagle->agent->destination_point(); }
};

TEST_F(Sky, StartFindsTheHeroAndTheAgent) {
    EXPECT_EQ(eagle->player.get(), hero);
    EXPECT_NE(eagle->agent.get(), nullptr);
    EXPECT_TRUE(eagle->is_invoking(&Eagle::BotAI));
    EXPECT_FLOAT_EQ(eagle->rotationSpeed, 10.0f);
}

// Nearer than 10 to the hero it flies to its own destination; from exactly 10 on, to the hero.
TEST_F(Sky, NearerThanTenItFliesToItsDestinationFromTenOnToTheHero) {
    const struct {
        const char* what;
        glm::vec3 hero_at;
        bool to_nest;
    } cases[] = {
        {"hero at 9.99", {9.99f, 0, 0}, true},
        {"hero at exactly 10", {0, 0, 10}, false},
        {"hero at 10 on a slant", {6, 0, -8}, false},
        {"hero at 25", {25, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hero->transform().set_position(c.hero_at);
        eagle->BotAI();
        const glm::vec3 want = c.to_nest ? nest->transform().position() : c.hero_at;
        EXPECT_NEAR(destination().x, want.x, 0.05f);
        EXPECT_NEAR(destination().z, want.z, 0.05f);
    }
}

TEST_F(Sky, NearTheHeroWithoutADestinationItKeepsWhereItWasGoing) {
    hero->transform().set_position({20, 0, 0});
    eagle->BotAI();
    eagle->Destination = nullptr;
    hero->transform().set_position({3, 0, 0});
    eagle->BotAI();
    EXPECT_NEAR(destination().x, 20, 0.05f);
}

// Each tick turns it by the frame's share (frame time × rotationSpeed) of the way to the target;
// a long frame arrives without overshooting; a target at its own position changes nothing.
TEST_F(Sky, TheTurnIsTheFramesShareOfTheWay) {
    const struct {
        double frame;
        float share;
    } cases[] = {{1.0 / 60.0, 10.0f / 60.0f}, {1.0 / 30.0, 1.0f / 3.0f}, {0.25, 1.0f}};
    engine::GameObject* east = w.make("East");
    east->transform().set_position({40, 0, 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        eagle_object->transform().set_rotation(glm::quat(1, 0, 0, 0));  // facing +z, 90° from east
        w.rt.step(c.frame);
        eagle_object->transform().set_rotation(glm::quat(1, 0, 0, 0));
        eagle->RotateTowards(east);
        const glm::vec3 f = eagle_object->transform().forward();
        const float turned = glm::degrees(std::atan2(f.x, f.z));
        EXPECT_NEAR(turned, 90.0f * c.share, 0.05f);
    }
    const glm::quat before = eagle_object->transform().rotation();
    engine::GameObject* here = w.make("Here");
    here->transform().set_position(eagle_object->transform().position());
    eagle->RotateTowards(here);
    EXPECT_EQ(eagle_object->transform().rotation(), before);
}

TEST_F(Sky, ChageDestinationTakesEffectAtOnce) {
    engine::GameObject* rock = w.make("Rock");
    rock->transform().set_position({12, 0, -7});
    eagle->ChageDestination(rock);
    EXPECT_EQ(eagle->Destination.get(), rock);
    EXPECT_NEAR(destination().x, 12, 0.05f);
    EXPECT_NEAR(destination().z, -7, 0.05f);
    eagle->ChageDestination(nullptr);
    EXPECT_EQ(eagle->Destination.get(), rock);
}

TEST_F(Sky, ArrowsThatReachTheEagleAreDestroyed) {
    engine::GameObject* arrow = w.rt.instantiate("Arrow", eagle_object->transform().position() + glm::vec3(0, 7, 0));
    ASSERT_NE(arrow, nullptr);
    const engine::Ref<engine::GameObject> shot(arrow);  // reads empty once the arrow is freed
    w.frames(3);
    EXPECT_EQ(shot.get(), nullptr) << "the arrow is gone";
}

}  // namespace eagle_test
