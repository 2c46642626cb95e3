// The deer and its side sensors, on the shipped Deer template: bolting to world-axis points
// whichever way it faces, the bursts of scheduled refreshes, fleeing when hurt, and death.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/NavAgent.hpp"
#include "support/TestWorld.hpp"
#include "game/world/ColDetect.hpp"
#include "game/world/Geyik.hpp"

using steppe_test::TestWorld;

namespace deer_test {

struct Meadow : ::testing::Test {
    TestWorld w{TestWorld::repo_content_dir, 7};
    engine::GameObject* deer_object = nullptr;
    Geyik* deer = nullptr;
    const glm::vec3 deer_at{0, 0, 0};

    void SetUp() override {
        engine::GameObject* ground = w.make("Ground");
        ground->transform().set_position({0, -0.5f, 0});
        ground->add_component<engine::NavGround>()->size = {120, 1, 120};
        ASSERT_TRUE(w.rt.system<engine::Navigation>().rebuild());
        deer_object = w.rt.instantiate("Deer", deer_at);
        ASSERT_NE(deer_object, nullptr);
        deer = deer_object->get_component<Geyik>();
        w.frames(2);
    }
    // A visitor with a solid body, placed far away until it is moved in.
    engine::GameObject* visitor(const char* name, const char* tag) {
        engine::GameObject* o = w.make(name);
        o->set_tag(tag);
        o->transform().set_position({50, 0, 50});
        auto* body = o->add_component<engine::CapsuleCollider>();
        body->radius = 0.4f;
        body->center = {0, 1, 0};
        return o;
    }
    glm::vec3 sensor_at(const char* side) const { return deer_object->find_child(side)->transform().position(); }
    engine::ClipPlayer& clips() const { return *deer->anim; }
    platform::NavAgent& agent() const { return *deer->agent; }
    std::size_t pending_calls() { return w.rt.scheduler().size(); }
};

TEST_F(Meadow, StartFetchesItsPartsAndGrazes) {
    ASSERT_TRUE(deer->agent && deer->anim);
    EXPECT_FALSE(deer->die);
    EXPECT_TRUE(clips().is_playing("Idle"));
}

// The player at a sensor sends the deer to world-axis points, whichever way it faces.
TEST_F(Meadow, ThePlayerAtASensorSendsTheDeerAlongTheWorldAxes) {
    const struct {
        const char* what;
        const char* sensor;
        const char* name;
        const char* tag;
        float yaw;
        glm::vec3 to;
    } cases[] = {
        {"right sensor, tagged Player", "Sag", "Hero", "Player", 0, {8, 0, 8}},
        {"right sensor, facing the other way", "Sag", "Hero", "Player", 180, {8, 0, 8}},
        {"left sensor, named Player", "Sol", "Player", "Untagged", 0, {8, 0, -8}},
        {"left sensor, turned a quarter", "Sol", "Hero", "Player", 90, {8, 0, -8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        deer_object->transform().set_position(deer_at);
        deer_object->transform().set_euler_angles({0, c.yaw, 0});
        agent().reset_path();
        w.frames();
        engine::GameObject* player = visitor(c.name, c.tag);
        const glm::vec3 from = deer_object->transform().position();
        player->transform().set_position(sensor_at(c.sensor) - glm::vec3(0, 1, 0));
        w.frames();  // the physics step reports the entry
        EXPECT_NEAR(agent().destination_point().x, from.x + c.to.x, 0.05f);
        EXPECT_NEAR(agent().destination_point().z, from.z + c.to.z, 0.05f);
        EXPECT_TRUE(clips().is_playing("Run"));
        w.rt.destroy(player);
        w.frames();
        deer->cancel_invoke();
    }
}

TEST_F(Meadow, AnyColliderInASensorRefreshesTheClipButOnlyThePlayerSendsTheDeer) {
    clips().play("Run");  // a stale clip: the deer stands
    engine::GameObject* stone = visitor("Stone", "Untagged");
    stone->transform().set_position(sensor_at("Sag") - glm::vec3(0, 1, 0));
    w.frames();
    EXPECT_TRUE(clips().is_playing("Idle"));
    EXPECT_FALSE(agent().has_path() || agent().path_pending());
}

TEST_F(Meadow, ASideBoltSchedulesTwentyTwoRefreshesThatSettleTheDeerAfterItStops) {
    const std::size_t before = pending_calls();
    deer->Sag();
    EXPECT_EQ(pending_calls(), before + 22);
    EXPECT_TRUE(clips().is_playing("Run"));
    w.seconds(5.6);
    EXPECT_EQ(pending_calls(), before);
    EXPECT_NEAR(deer_object->transform().position().x, 8, 0.6f);
    EXPECT_NEAR(deer_object->transform().position().z, 8, 0.6f);
    EXPECT_TRUE(clips().is_playing("Idle"));
}

// Hurt, it flees to a random point within ±25 on x and ±45 on z; a second hit while it flees
// draws a new point and adds 33 more refreshes to those still pending.
TEST_F(Meadow, AHitSendsItOffAndAHitWhileFleeingDrawsAgainWithThirtyThreeMoreRefreshes) {
    auto* health = deer_object->get_component<platform::HealthComponent>();
    const std::size_t before = pending_calls();
    health->take_damage(5);  // bound to HitedRun by the template
    EXPECT_EQ(pending_calls(), before + 33);
    const glm::vec3 first = agent().destination_point();
    EXPECT_LE(std::abs(first.x - deer_at.x), 25.0f);
    EXPECT_LE(std::abs(first.z - deer_at.z), 45.0f);
    EXPECT_NEAR(first.y, deer_at.y, 0.25f);
    EXPECT_TRUE(clips().is_playing("Run"));

    w.seconds(0.6);
    EXPECT_EQ(pending_calls(), before + 32) << "the first refresh, at 0.5 s, has run";
    const glm::vec3 fled_to = deer_object->transform().position();
    health->take_damage(5);
    EXPECT_EQ(pending_calls(), before + 32 + 33);
    const glm::vec3 second = agent().destination_point();
    EXPECT_NE(second, first);
    EXPECT_LE(std::abs(second.x - fled_to.x), 25.01f);
    EXPECT_LE(std::abs(second.z - fled_to.z), 45.01f);
    w.seconds(8.1);
    EXPECT_EQ(pending_calls(), before);
}

// After Dead nothing moves it: the sensors and the agent go at once, the capsule after 0.4 s,
// health, clips and the deer's own component after 2 s; the body stays where it fell.
TEST_F(Meadow, AfterDeathNothingMovesItAndOnlyTheBodyIsLeft) {
    deer->HitedRun();
    w.seconds(0.3);
    auto* health = deer_object->get_component<platform::HealthComponent>();
    health->take_damage(1000);  // HitedRun, then Dead
    EXPECT_TRUE(deer->die);
    EXPECT_TRUE(clips().is_playing("Dead"));
    w.frames();
    EXPECT_EQ(deer_object->find_child("Sag"), nullptr);
    EXPECT_EQ(deer_object->find_child("Sol"), nullptr);
    EXPECT_EQ(deer_object->get_component<platform::NavAgent>(), nullptr);
    const glm::vec3 fell_at = deer_object->transform().position();

    const std::size_t pending = pending_calls();
    deer->HitedRun();
    deer->Sag();
    deer->Sol();
    deer->Yenile();
    deer->Dead();
    EXPECT_EQ(pending_calls(), pending) << "nothing more is scheduled";
    EXPECT_TRUE(clips().is_playing("Dead")) << "refreshes do not bring back the run clip";

    w.seconds(0.3);
    EXPECT_NE(deer_object->get_component<engine::CapsuleCollider>(), nullptr);
    w.seconds(0.2);
    EXPECT_EQ(deer_object->get_component<engine::CapsuleCollider>(), nullptr);
    EXPECT_TRUE(clips().is_playing("Dead"));
    w.seconds(1.6);
    ASSERT_TRUE(deer_object->alive());
    EXPECT_EQ(deer_object->get_component<Geyik>(), nullptr);
    EXPECT_EQ(deer_object->get_component<engine::ClipPlayer>(), nullptr);
    EXPECT_EQ(deer_object->get_component<platform::HealthComponent>(), nullptr);
    EXPECT_EQ(deer_object->transform().position(), fell_at);
}

TEST_F(Meadow, DeadSkipsAMissingSensorAndASensorWithoutADeerDoesNothing) {
    w.rt.destroy(deer_object->find_child("Sol"));
    w.frames();
    deer->Dead();
    w.frames();
    EXPECT_TRUE(deer->die);
    EXPECT_EQ(deer_object->find_child("Sag"), nullptr);

    engine::GameObject* orphan = w.make("Orphan");
    orphan->transform().set_position({30, 1, 30});
    orphan->add_component<engine::BoxCollider>()->is_trigger = true;
    orphan->add_component<ColDetect>()->sag = true;
    engine::GameObject* player = visitor("Hero", "Player");
    player->transform().set_position({30, 0, 30});
    w.frames(2);
    EXPECT_TRUE(orphan->alive());
}

}  // namespace deer_test
