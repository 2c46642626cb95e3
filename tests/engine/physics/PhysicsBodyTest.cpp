/*
 * Checks how a rigid body's velocity and position change over fixed physics steps under gravity,
 * forces, drag and direct moves. A table of cases runs first: each row prepares one body, steps
 * its own world a set number of times and compares the end state with values worked out by hand.
 * The remaining tests use the fixture's shared world to cover a force renewed every step, bodies
 * that are disabled, inactive or destroyed, and a changed gravity vector.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"

using namespace engine;
using steppe_test::PhysicsFixture;

namespace {

// The tolerance is absolute and applies to each axis separately, so a failure shows which
// component is off.
void expect_vec_near(const glm::vec3& got, const glm::vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Pushes its body with a steady force every fixed step, as game code does.
class Pusher : public Component {
public:
    glm::vec3 force{0.0f};
    // Needs a Rigidbody on the same object, because the lookup result is dereferenced directly.
    // The push is renewed here since a force lasts for one step only.
    void fixed_update() override { get_component<Rigidbody>()->add_force(force); }
};

class PhysicsBodies : public PhysicsFixture {};

TEST_F(PhysicsBodies, IntegrationTable) {
    const float dt = static_cast<float>(Runtime::fixed_delta);
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> arrange;  // runs before the first step
        // The expected velocity and position below are the state after this many steps, not after
        // the first.
        int steps;
        glm::vec3 velocity, position;
    };
    const std::vector<Case> cases = {
        // Velocity first, then position: y_n = -g dt² n(n+1)/2.
        {"gravity", [](Rigidbody&) {}, 10, {0, -9.81f * dt * 10, 0}, {0, -9.81f * dt * dt * 55, 0}},
        {"gravity off", [](Rigidbody& b) { b.use_gravity = false; }, 10, {0, 0, 0}, {0, 0, 0}},
        {"a force acts for one step only",
         [](Rigidbody& b) {
             b.use_gravity = false;
             b.mass = 2;
             // With a step of 0.02 s, 4 / 2 * 0.02 gives a velocity of 0.04 in the first step.
             // Nothing is added later, so five steps move the body 5 * 0.04 * 0.02 = 0.004.
             b.add_force({4, 0, 0});
         },
         5,
         {4.0f / 2 * dt, 0, 0},
         {4.0f / 2 * dt * dt * 5, 0, 0}},
        {"acceleration ignores mass",
         [](Rigidbody& b) {
             b.use_gravity = false;
             b.mass = 2;
             b.add_force({4, 0, 0}, ForceMode::Acceleration);
         },
         5,
         {4 * dt, 0, 0},
         {4 * dt * dt * 5, 0, 0}},
        {"impulse divides by mass",
         [](Rigidbody& b) {
             b.use_gravity = false;
             b.mass = 2;
             b.add_force({4, 0, 0}, ForceMode::Impulse);
         },
         5,
         {2, 0, 0},
         {2 * dt * 5, 0, 0}},
        {"velocity change ignores mass",
         [](Rigidbody& b) {
             b.use_gravity = false;
             b.mass = 2;
             b.add_force({4, 0, 0}, ForceMode::VelocityChange);
         },
         5,
         {4, 0, 0},
         {4 * dt * 5, 0, 0}},
        {"drag",
         [](Rigidbody& b) {
             b.use_gravity = false;
             b.velocity = {10, 0, 0};
             // One step keeps 1 - 5 * 0.02 = 0.9 of the velocity, so 10 becomes 9. The position
             // then moves with the slowed value.
             b.drag = 5;
         },
         1,
         {9, 0, 0},
         {9 * dt, 0, 0}},
        {"drag beyond a step's worth stops, never reverses",
         [](Rigidbody& b) {
             b.use_gravity = false;
             b.velocity = {10, 0, 0};
             // Here 1 - 100 * 0.02 is -1, which would send the body backwards at full speed, so
             // the factor has to stop at zero. The position stays at the origin because drag acts
             // before the move.
             b.drag = 100;
         },
         3,
         {0, 0, 0},
         {0, 0, 0}},
        {"kinematic ignores gravity and forces",
         [](Rigidbody& b) {
             b.is_kinematic = true;
             b.add_force({4, 0, 0}, ForceMode::VelocityChange);
             b.add_force({4, 0, 0});
         },
         5,
         {0, 0, 0},
         {0, 0, 0}},
        {"kinematic move_position",
         [](Rigidbody& b) {
             b.is_kinematic = true;
             b.move_position({1, 2, 3});
         },
         3,
         {0, 0, 0},
         {1, 2, 3}},
        {"move_position replaces one step's displacement",
         [](Rigidbody& b) {
             b.velocity = {1, 0, 0};
             // The first step lands exactly on the target, ignoring the velocity of 1 along x, yet
             // gravity still builds up in the velocity. Only the second step moves the body by its
             // velocity, hence one dt of x travel and a fall of 9.81 * 2 * dt * dt.
             b.move_position({0, 5, 0});
         },
         2,
         {1, -9.81f * dt * 2, 0},
         {1 * dt, 5 - 9.81f * dt * 2 * dt, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps bodies and pending forces from leaking into the next one.
        steppe_test::TestWorld w;
        auto* body = w.make_with<Rigidbody>("Body");
        c.arrange(*body);
        // Advancing by exactly fixed_delta yields one physics step per call, which the step counts
        // in the table depend on.
        for (int i = 0; i < c.steps; ++i) w.rt.step(Runtime::fixed_delta);
        expect_vec_near(body->velocity, c.velocity, 1e-4f);
        expect_vec_near(body->transform().position(), c.position, 1e-4f);
    }
}

TEST_F(PhysicsBodies, ContinuousForceEveryStepAndClearedAfterEach) {
    GameObject* sled = object("Sled", {0, 0, 0});
    auto* body = sled->add_component<Rigidbody>();
    body->use_gravity = false;
    sled->add_component<Pusher>()->force = {2, 0, 0};
    world.frames(60);  // 1/60 s frames: about 50 physics steps, whatever their spread over frames
    // Each step adds 2 * 0.02 = 0.04 at the default mass of 1, so dividing by that recovers the
    // number of steps; a velocity of 2 means 50.
    const float steps = body->velocity.x / (2.0f * static_cast<float>(Runtime::fixed_delta));
    EXPECT_NEAR(steps, std::round(steps), 1e-3f);
    EXPECT_NEAR(steps, 50.0f, 1.0f);
    EXPECT_EQ(body->pending_force(), glm::vec3(0.0f));  // each step consumed what was added before it
}

TEST_F(PhysicsBodies, DisabledOrInactiveBodyStandsStill) {
    auto* body = object("Body", {0, 1, 0})->add_component<Rigidbody>();
    EXPECT_EQ(physics().body_count(), 1u);
    body->set_enabled(false);
    // The count drops as soon as the body is disabled, with no step in between.
    EXPECT_EQ(physics().body_count(), 0u);
    physics_steps(5);
    EXPECT_EQ(body->transform().position(), glm::vec3(0, 1, 0));
    body->set_enabled(true);
    body->game_object().set_active(false);
    physics_steps(5);
    EXPECT_EQ(body->transform().position(), glm::vec3(0, 1, 0));
    body->game_object().set_active(true);
    physics_steps(1);
    EXPECT_LT(body->transform().position().y, 1.0f);
    world.rt.destroy(&body->game_object());
    physics_steps(1);
    // Read only after a step, so the test does not demand that destroy takes effect at once.
    EXPECT_EQ(physics().body_count(), 0u);
}

TEST_F(PhysicsBodies, GravityIsAPhysicsSetting) {
    physics().gravity = {0, 0, -1};
    auto* body = world.make_with<Rigidbody>("Body");
    physics_steps(1);
    expect_vec_near(body->velocity, {0, 0, -0.02f}, 1e-6f);
}

}  // namespace
