/*
 * Checks that a body with buoyancy floats in trigger boxes recognised as water, and that a body's
 * speed cap and rotation behave. The fixture builds pools and a ball; tests then run the world
 * long enough for the ball to settle and compare its height with the surface minus the draft. The
 * last test uses neither water nor buoyancy and drives a plain body step by step.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/Buoyancy.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"

namespace physics_buoyancy_test {

using namespace engine;

// A pool named "Water" whose surface is at y = 0, and a ball with gravity and buoyancy.
class Floating : public steppe_test::PhysicsFixture {
protected:
    // Both pointers stay null until ball() runs or a test assigns them, and height() dereferences
    // body without a check.
    Rigidbody* body = nullptr;
    Buoyancy* buoyancy = nullptr;

    GameObject* pool(const char* name, const glm::vec3& centre, const glm::vec3& size) {
        auto* water = shape<BoxCollider>(name, centre, true);
        // The size is the full extent, so the surface lies at centre.y + size.y / 2: a centre of
        // -2 and a height of 4 put it at 0.
        water->size = size;
        return &water->game_object();
    }
    void ball(const glm::vec3& at) {
        GameObject* o = object("Ball", at);
        o->add_component<SphereCollider>()->radius = 0.5f;
        body = o->add_component<Rigidbody>();
        buoyancy = o->add_component<Buoyancy>();
    }
    float height() const { return body->transform().position().y; }
};

TEST_F(Floating, ABodyDroppedIntoWaterSettlesItsDraftBelowTheSurface) {
    pool("Water", {0, -2, 0}, {20, 4, 20});
    ball({0, 2, 0});
    world.frames(600);  // 10 s
    EXPECT_NEAR(height(), -buoyancy->draft, 0.01f);
    EXPECT_NEAR(body->velocity.y, 0.0f, 0.01f);
    EXPECT_TRUE(buoyancy->in_water());
    EXPECT_NEAR(buoyancy->lift(), 9.81f, 0.05f);  // the lift carries the weight
}

TEST_F(Floating, WaterIsKnownByNameOrTagAndNothingElseLifts) {
    struct Case {
        const char* name;
        const char* tag;
        bool floats;
    };
    for (const Case c :
         {Case{"Water", "Untagged", true}, Case{"Lake", "Water", true}, Case{"Lake", "Untagged", false}}) {
        SCOPED_TRACE(c.name + std::string(" / ") + c.tag);
        steppe_test::TestWorld w;
        GameObject* water = w.make(c.name);
        water->set_tag(c.tag);
        water->transform().set_position({0, -2, 0});
        auto* box = water->add_component<BoxCollider>();
        box->size = {20, 4, 20};
        box->is_trigger = true;
        GameObject* o = w.make("Ball");
        // Starts just below the surface, so a ball that gets no lift sinks straight through the
        // trigger box.
        o->transform().set_position({0, -0.3f, 0});
        o->add_component<SphereCollider>();
        o->add_component<Rigidbody>();
        o->add_component<Buoyancy>();
        w.frames(300);
        // After 300 frames, or 5 s, a ball without lift has fallen far below -1, while a floating
        // one rests near the surface. This split needs a default draft of less than 1.
        EXPECT_EQ(o->transform().position().y > -1.0f, c.floats);
    }
}

TEST_F(Floating, OutOfTheWaterTheBodyFallsAndOverlappingPoolsUseTheHigherSurface) {
    pool("Water", {0, -2, 0}, {20, 4, 20});
    pool("Water", {0, -1.5f, 0}, {4, 4, 4});  // a deeper basin whose surface is 0.5 higher
    ball({0, 0, 0});
    world.frames(600);
    // The ball lies inside both boxes; using the lower surface would leave it 0.5 further down.
    EXPECT_NEAR(height(), 0.5f - buoyancy->draft, 0.01f);
    body->transform().set_position({0, 30, 0});
    physics_steps(2);
    EXPECT_FALSE(buoyancy->in_water());
    EXPECT_EQ(buoyancy->lift(), 0.0f);
    // The ball was at rest before the move, so two steps of gravity alone bring it to about -9.81
    // * 0.04 = -0.39.
    EXPECT_LT(body->velocity.y, 0.0f);
}

TEST_F(Floating, MaxSpeedCapsTheVelocityAfterEveryStepAndRotateTurnsTheHeading) {
    GameObject* o = object("Sled", {0, 0, 0});
    body = o->add_component<Rigidbody>();
    body->use_gravity = false;
    body->velocity = {1000, 0, 0};
    physics_steps(1);
    EXPECT_EQ(body->velocity, glm::vec3(1000, 0, 0));  // no cap unless one is set
    // Zero is a real cap that stops the body, not a way of saying unlimited.
    body->max_speed = 0.0f;
    physics_steps(1);
    EXPECT_EQ(body->velocity, glm::vec3(0.0f));
    body->max_speed = 2.0f;
    // The speed is 5, so the cap scales the vector by 2 / 5 to (1.2, 0, 1.6), which keeps x / z at
    // 0.75.
    body->velocity = {3, 0, 4};
    physics_steps(1);
    EXPECT_NEAR(body->speed(), 2.0f, 1e-5f);
    EXPECT_NEAR(body->velocity.x / body->velocity.z, 0.75f, 1e-5f);  // direction kept
    body->velocity = {1, 0, 0};
    physics_steps(1);
    EXPECT_EQ(body->velocity, glm::vec3(1, 0, 0));  // below the cap, untouched
    body->rotate({0, 1, 0}, 90.0f);
    // The new heading is visible on the transform at once, without a physics step.
    EXPECT_NEAR(o->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(body->velocity, glm::vec3(1, 0, 0));  // no spin: the velocity keeps its direction
}

}  // namespace physics_buoyancy_test
