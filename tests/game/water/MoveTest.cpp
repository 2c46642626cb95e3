#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/kit/Kit.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "support/TestWorld.hpp"
#include "game/water/BoatDis.hpp"
#include "game/water/BoatUc.hpp"
#include "game/water/Move.hpp"

namespace move_test {

using engine::GameObject;
using engine::Rigidbody;

constexpr float dt = static_cast<float>(engine::Runtime::fixed_delta);

// A lake whose surface is at y = 0 and a boat floating in it, without gravity so only Move moves
// it: the hull in the water, the BoatUc probe just under the surface, the BoatDis probe 0.5 above
// it. Each probe carries its own kinematic body. OnWaterExit and OnWaterEnter count into Counters.
struct Lake {
    steppe_test::TestWorld w;
    GameObject* water = nullptr;
    GameObject* boat = nullptr;
    Rigidbody* body = nullptr;
    Move* move = nullptr;
    engine::Counter* exits = nullptr;
    engine::Counter* sinks = nullptr;

    Lake() {
        water = w.make("Water");
        water->transform().set_position({0, -1, 0});
        auto* volume = water->add_component<engine::BoxCollider>();
        volume->size = {200, 2, 200};
        volume->is_trigger = true;
        GameObject* counters = w.make("Counters");
        exits = counters->add_component<engine::Counter>();
        sinks = counters->add_component<engine::Counter>();

        boat = w.make("Boat");
        boat->add_component<engine::BoxCollider>()->size = {1, 0.4f, 2};
        body = boat->add_component<Rigidbody>();
        body->use_gravity = false;
        move = boat->add_component<Move>();
        auto* uc = probe("Uc", -0.1f)->add_component<BoatUc>();
        uc->OnWaterExit.add_listener([this] { exits->Increment(); }).keep();
        auto* dis = probe("Dis", 0.5f)->add_component<BoatDis>();
        dis->OnWaterEnter.add_listener([this] { sinks->Increment(); }).keep();
    }
    GameObject* probe(const char* name, float height) {
        GameObject* p = w.make(name, boat);
        p->transform().set_local_position({0, height, 0});
        auto* sphere = p->add_component<engine::SphereCollider>();
        sphere->radius = 0.05f;
        sphere->is_trigger = true;
        p->add_component<Rigidbody>()->is_kinematic = true;
        return p;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) w.rt.step(engine::Runtime::fixed_delta);
    }
    void axes(float vertical, float horizontal = 0.0f) {
        w.rt.input().set_axis("Vertical", vertical);
        w.rt.input().set_axis("Horizontal", horizontal);
    }
    void lift_to(float y) {
        glm::vec3 p = boat->transform().position();
        p.y = y;
        boat->transform().set_position(p);
    }
};

TEST(BoatMove, TheJoystickPushesForwardFromPoint3AndBackOnlyFromMinusPoint5) {
    struct Case {
        float vertical;
        bool sprint;
        float push;  // along the boat's forward, per step
    };
    const std::vector<Case> cases = {
        {0.4f, false, 0.7f},   {0.3f, false, 0.7f},   {0.29f, false, 0.0f}, {-0.4f, false, 0.0f},
        {-0.5f, false, -0.7f}, {-1.0f, false, -0.7f}, {0.4f, true, 0.9f},   {-0.5f, true, -0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << (c.sprint ? " with sprint" : ""));
        Lake lake;
        lake.axes(c.vertical);
        lake.steps(1);  // Move starts (speed 0.7) and pushes once
        if (c.sprint) lake.move->SprintOn();
        lake.body->velocity = glm::vec3(0.0f);
        lake.steps(10);
        EXPECT_NEAR(lake.body->velocity.z, c.push * dt * 10, 1e-5f);
        EXPECT_NEAR(lake.body->velocity.x, 0.0f, 1e-6f);
        lake.move->SprintOff();
        EXPECT_FLOAT_EQ(lake.move->speed, 0.7f);
    }
}

TEST(BoatMove, TheSpeedNeverExceedsMaxSpeedAfterAStep) {
    Lake lake;
    lake.body->mass = 0.01f;  // 70 m/s² of push: one step would pass the cap by far
    lake.move->maxSpeed = 1.0f;
    lake.axes(1.0f);
    float fastest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        lake.steps(1);
        EXPECT_LE(lake.body->speed(), 1.0f + 1e-5f) << "step " << i;
        fastest = std::max(fastest, lake.body->speed());
    }
    EXPECT_NEAR(fastest, 1.0f, 1e-5f);
    lake.body->velocity = {0, 0, 50};  // a knock from outside is cut back by the next step too
    lake.steps(1);
    EXPECT_NEAR(lake.body->speed(), 1.0f, 1e-5f);
}

TEST(BoatMove, TurnsTwoAndAHalfDegreesPerSecond) {
    struct Case {
        float horizontal;
        float degrees;  // after one second; positive is to the left (towards -x)
    };
    for (const Case c : {Case{-1.0f, 2.5f}, Case{-0.3f, 2.5f}, Case{1.0f, -2.5f}, Case{0.3f, -2.5f}, Case{0.29f, 0.0f},
                         Case{-0.29f, 0.0f}}) {
        SCOPED_TRACE(c.horizontal);
        Lake lake;
        lake.axes(0.0f, c.horizontal);
        lake.steps(50);
        const glm::vec3 f = lake.boat->transform().forward();
        EXPECT_NEAR(glm::degrees(std::atan2(-f.x, f.z)), c.degrees, 1e-3f);
        EXPECT_NEAR(f.y, 0.0f, 1e-6f);
    }
}

TEST(BoatMove, TheProbeLeavingTheWaterFiresOnceSetsDragOneAndStopsTheJoystick) {
    Lake lake;
    lake.body->drag = 0.2f;
    lake.steps(2);
    ASSERT_TRUE(BoatUc::isSwimming);
    lake.lift_to(3.0f);  // hull and probe out
    lake.axes(1.0f);
    lake.body->velocity = {0, 0, 5};
    lake.steps(1);
    EXPECT_EQ(lake.exits->value, 1);
    EXPECT_FALSE(BoatUc::isSwimming);
    EXPECT_FALSE(lake.move->isSwimming);
    // From now on out of the water: drag 1, so v × (1 − 1 × 0.02) per step, and no push.
    const float before = lake.body->velocity.z;
    lake.steps(10);
    EXPECT_FLOAT_EQ(lake.body->drag, 1.0f);
    EXPECT_NEAR(lake.body->velocity.z, before * std::pow(0.98f, 10.0f), 1e-4f);
    EXPECT_EQ(lake.exits->value, 1);

    lake.lift_to(0.0f);  // back in: the joystick pushes again, and the drag stays 1
    lake.body->velocity = glm::vec3(0.0f);
    lake.steps(1);
    EXPECT_TRUE(BoatUc::isSwimming);
    lake.steps(1);
    EXPECT_GT(lake.body->velocity.z, 0.0f);
    EXPECT_FLOAT_EQ(lake.body->drag, 1.0f);
    EXPECT_EQ(lake.exits->value, 1);
}

TEST(BoatMove, TheSinkingProbeTouchingWaterStopsDrivingUntilTheFloatProbeMeetsWaterAgain) {
    Lake lake;
    lake.axes(1.0f);
    lake.steps(2);
    lake.lift_to(-0.6f);  // the BoatDis probe dips under; hull and BoatUc stay in
    lake.steps(1);
    EXPECT_EQ(lake.sinks->value, 1);
    EXPECT_FALSE(BoatUc::isSwimming);
    EXPECT_TRUE(lake.move->isSwimming);
    lake.body->velocity = glm::vec3(0.0f);
    lake.steps(5);
    EXPECT_FLOAT_EQ(lake.body->velocity.z, 0.0f);
    lake.lift_to(0.0f);  // BoatDis out, but BoatUc never left: still not driveable
    lake.steps(5);
    EXPECT_FLOAT_EQ(lake.body->velocity.z, 0.0f);
    EXPECT_EQ(lake.sinks->value, 1);
    lake.lift_to(3.0f);  // out and in again: BoatUc meets water
    lake.steps(1);
    lake.lift_to(0.0f);
    lake.steps(2);
    EXPECT_TRUE(BoatUc::isSwimming);
    EXPECT_GT(lake.body->velocity.z, 0.0f);
}

TEST(BoatMove, ABoatWithoutABodyDoesNothing) {
    steppe_test::TestWorld w;
    GameObject* boat = w.make("Boat");
    Move* move = boat->add_component<Move>();
    w.rt.input().set_axis("Vertical", 1.0f);
    w.frames(5);
    EXPECT_FALSE(move->rb);
    EXPECT_EQ(boat->transform().position(), glm::vec3(0.0f));
}

}  // namespace move_test
