#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "support/TestWorld.hpp"
#include "game/water/ForceToAcessibleVolume.hpp"

namespace soft_boundary_test {

using engine::GameObject;
using engine::Rigidbody;

constexpr float dt = static_cast<float>(engine::Runtime::fixed_delta);

// A 10 m cube of accessible volume around the origin (faces at ±5) and a ball of 1 kg, radius
// 0.5, without gravity, that may move in it.
struct Volume {
    steppe_test::TestWorld w;
    engine::BoxCollider* volume = nullptr;
    GameObject* ball = nullptr;
    Rigidbody* body = nullptr;
    ForceToAcessibleVolume* boundary = nullptr;

    explicit Volume(const glm::vec3& start, float max_force = 3.0f, float exponent = 2.0f) {
        GameObject* v = w.make("Volume");
        v->set_layer(engine::Layers::accessible_volume);
        volume = v->add_component<engine::BoxCollider>();
        volume->size = {10, 10, 10};
        volume->is_trigger = true;
        ball = w.make("Ball");
        ball->transform().set_position(start);
        ball->add_component<engine::SphereCollider>()->radius = 0.5f;
        body = ball->add_component<Rigidbody>();
        body->use_gravity = false;
        boundary = ball->add_component<ForceToAcessibleVolume>();
        boundary->maxForce = max_force;
        boundary->distanceExponent = exponent;
        boundary->accesibleVolumeLayer = engine::Layers::accessible_volume;
    }
    void step() { w.rt.step(engine::Runtime::fixed_delta); }
    glm::vec3 position() const { return ball->transform().position(); }
};

TEST(SoftBoundary, ABodyLeavingAtSpeedIsPulledBackNeverAboveMaxForceAndThePullStopsOnceInside) {
    Volume v({4, 0, 0});
    v.step();
    v.body->velocity = {10, 0, 0};
    int outside_steps = 0;
    float strongest = 0.0f;
    for (int i = 0; i < 2000 && (outside_steps == 0 || v.boundary->outsideVolume); ++i) {
        const float before = v.body->velocity.x;
        v.step();
        if (v.boundary->pull() > 0.0f) {
            ++outside_steps;
            strongest = std::max(strongest, v.boundary->pull());
            EXPECT_LE(v.boundary->pull(), 3.0f);
            EXPECT_NEAR(v.body->velocity.x - before, -v.boundary->pull() * dt, 1e-4f);  // 1 kg, towards the volume
        }
    }
    ASSERT_GT(outside_steps, 0);
    EXPECT_FLOAT_EQ(strongest, 3.0f);  // the square of the distance passed the cap
    ASSERT_FALSE(v.boundary->outsideVolume);
    EXPECT_LT(v.position().x, 5.5f);  // touching the volume again
    const glm::vec3 coming_back = v.body->velocity;
    EXPECT_LT(coming_back.x, 0.0f);
    v.step();  // the first step inside: no pull
    EXPECT_EQ(v.boundary->pull(), 0.0f);
    EXPECT_EQ(v.body->velocity, coming_back);
}

TEST(SoftBoundary, TheRayCastReAnchorsOnTheVolumeSurface) {
    Volume v({3, 0, 0}, 100.0f, 1.0f);
    v.step();
    v.body->velocity = {5, 0, 5};
    while (!v.boundary->outsideVolume) v.step();
    const float root_half = std::sqrt(0.5f);
    EXPECT_NEAR(v.boundary->lastContactNormal.x, root_half, 1e-5f);  // the way it left
    EXPECT_NEAR(v.boundary->lastContactNormal.z, root_half, 1e-5f);
    EXPECT_EQ(v.boundary->lastContanctPosition, glm::vec3(3, 0, 0));  // where it started

    // First step outside: the ray back along its way meets the +x face, the anchor moves there.
    const glm::vec3 first = v.position();
    v.step();
    EXPECT_NEAR(v.boundary->lastContanctPosition.x, 5.0f, 1e-4f);
    EXPECT_NEAR(v.boundary->lastContanctPosition.z, first.z - (first.x - 5.0f), 1e-4f);
    EXPECT_NEAR(v.boundary->lastContactNormal.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v.boundary->lastContactNormal.z, 0.0f, 1e-5f);

    // From then on the ray runs straight in along the face's normal: the pull is across the face.
    const glm::vec3 second = v.position();
    const glm::vec3 velocity = v.body->velocity;
    v.step();
    EXPECT_NEAR(v.boundary->lastContanctPosition.z, second.z, 1e-4f);
    EXPECT_NEAR(v.boundary->pull(), second.x - 5.0f, 1e-4f);  // exponent 1: the distance itself
    EXPECT_NEAR(v.body->velocity.z, velocity.z, 1e-6f);
    EXPECT_LT(v.body->velocity.x, velocity.x);
}

TEST(SoftBoundary, AVolumeVanishingUnderAStillBodyGivesNoDirectionAndNoForce) {
    Volume v({0, 0, 0});
    v.step();
    v.volume->set_enabled(false);
    v.step();
    EXPECT_TRUE(v.boundary->outsideVolume);
    EXPECT_EQ(v.boundary->lastContactNormal, glm::vec3(0.0f));
    v.step();
    EXPECT_EQ(v.boundary->pull(), 0.0f);
    EXPECT_EQ(v.body->velocity, glm::vec3(0.0f));
    EXPECT_EQ(v.position(), glm::vec3(0.0f));
}

}  // namespace soft_boundary_test
