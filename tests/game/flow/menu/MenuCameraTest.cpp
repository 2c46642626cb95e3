/*
 * Runs the menu camera and the hero turntable inside a test world, one frame at a time, and
 * compares the transforms that result. A camera test hands its mount to the component and lets
 * frames pass. A turntable test queues a touch on the world's input and then runs a frame, in
 * which RotatePlayer reads it, decides on the first contact whether the drag may turn the hero,
 * and turns its own object. The order is therefore input first, frame second, check last.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "game/flow/menu/MenuCamControl.hpp"
#include "game/flow/menu/RotatePlayer.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The turn about the vertical axis, in degrees, from where +Z points.
float yaw_of(const Transform& t) {
    const glm::vec3 forward = t.forward();
    // With x as the first argument, a forward of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives 90.
    return glm::degrees(std::atan2(forward.x, forward.z));
}

TEST(MenuCamControl, GlidesAShareOfTheRemainingWayEachFrame) {
    TestWorld world;
    GameObject* camera = world.make("MenuCamera");
    auto* control = camera->add_component<MenuCamControl>();
    GameObject* mount = world.make("Options");
    mount->transform().set_position({10.0f, 0.0f, 0.0f});
    mount->transform().set_euler_angles({0.0f, 90.0f, 0.0f});
    // Differs from the share used for the position, so the checks below can tell the two apart.
    control->speedFactor = 0.5f;
    control->setMount(mount);

    world.frames(1);
    EXPECT_NEAR(camera->transform().position().x, 1.0f, 1e-5f) << "a fixed 0.1 of the way";
    // The quaternion (1, 0, 0, 0) is no turn at all, w coming first. A quaternion and its negative
    // describe the same rotation, hence the absolute value of the dot product: 1 means equal
    // either way.
    const glm::quat half = glm::slerp(glm::quat(1, 0, 0, 0), mount->transform().rotation(), 0.5f);
    EXPECT_NEAR(glm::abs(glm::dot(camera->transform().rotation(), half)), 1.0f, 1e-5f) << "speedFactor of the turn";

    world.frames(9);
    // A tenth of the rest is covered per frame, so 10 * 0.9^n remains after n frames. After ten
    // that is about 3.49, which puts the camera near 6.51.
    EXPECT_NEAR(camera->transform().position().x, 10.0f - 10.0f * std::pow(0.9f, 10.0f), 1e-3f);
    world.frames(200);
    EXPECT_NEAR(camera->transform().position().x, 10.0f, 1e-3f);
    EXPECT_NEAR(yaw_of(camera->transform()), 90.0f, 1e-2f);
}

TEST(MenuCamControl, WithoutAMountTheCameraStays) {
    TestWorld world;
    GameObject* camera = world.make("MenuCamera");
    camera->transform().set_position({1.0f, 2.0f, 3.0f});
    auto* control = camera->add_component<MenuCamControl>();
    GameObject* mount = world.make("Gone");
    control->setMount(mount);
    // The control still refers to the mount when it is destroyed, so the frames that follow must
    // treat it like no mount.
    world.rt.destroy(mount);
    world.frames(3);
    EXPECT_EQ(camera->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    control->setMount(nullptr);
    world.frames(1);
    EXPECT_EQ(camera->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
}

// A main camera at the origin looking along +Z at the hero, who stands 10 units away on the
// turntable; a second, untagged box stands to the side. The screen is 1920 x 1080.
class MenuRotatePlayer : public ::testing::Test {
public:
    void SetUp() override {
        GameObject* camera = world.make("MenuCamera");
        camera->set_tag("MainCamera");
        camera->add_component<Camera>();
        turntable = world.make("Turntable");
        turntable->transform().set_position({0.0f, 0.0f, 10.0f});
        rotate = turntable->add_component<RotatePlayer>();
        // The hero has no position of its own and stands where its parent does, at z = 10.
        GameObject* hero = world.make("Hero", turntable);
        hero->set_tag("Player");
        hero->add_component<BoxCollider>()->size = {2.0f, 2.0f, 2.0f};
        GameObject* crate = world.make("Crate");
        crate->transform().set_position({6.0f, 0.0f, 10.0f});
        crate->add_component<BoxCollider>()->size = {2.0f, 2.0f, 2.0f};
        world.frames(1);
    }
    // The touch is only queued by the first call; the frame after it is what lets RotatePlayer see
    // it.
    void begin(glm::vec2 at) {
        world.rt.input().touch_begin(at);
        world.frames(1);
    }
    // The distance is relative to the last position, in pixels, and not a place on the screen.
    void move(float dx) {
        world.rt.input().touch_move({dx, 0.0f});
        world.frames(1);
    }
    void end() {
        world.rt.input().touch_end();
        world.frames(1);
    }
    float yaw() const { return yaw_of(turntable->transform()); }

    static constexpr glm::vec2 on_hero{960.0f, 540.0f};
    static constexpr glm::vec2 beside_hero{100.0f, 540.0f};
    // The crate at x = 6, z = 10 appears right of the centre.
    static glm::vec2 on_crate() {
        // Perspective projection with half a field of view of 30 degrees and a 16:9 picture. The
        // crate's 6 / 10 divided by 1.026 is 0.585 of the half width, so x is about 960 + 561 =
        // 1521.
        return {960.0f + 960.0f * (6.0f / 10.0f) / (std::tan(glm::radians(30.0f)) * 16.0f / 9.0f), 540.0f};
    }

    TestWorld world;
    GameObject* turntable = nullptr;
    RotatePlayer* rotate = nullptr;
};

TEST_F(MenuRotatePlayer, ADragThatBeginsOnTheHeroTurnsItOneDegreePerPixel) {
    begin(on_hero);
    EXPECT_TRUE(rotate->rotatable);
    move(30.0f);
    // Dragging right gives a negative yaw: 30 pixels lead to -30 degrees, and 10 pixels back to
    // -20.
    EXPECT_NEAR(yaw(), -30.0f, 1e-3f);
    move(-10.0f);
    EXPECT_NEAR(yaw(), -20.0f, 1e-3f);
    world.frames(3);  // stationary
    EXPECT_NEAR(yaw(), -20.0f, 1e-3f);
    end();
    EXPECT_FALSE(rotate->rotatable);
    EXPECT_TRUE(world.logged("Touch Phase Ended."));
}

// On a tilted turntable the turn is about the turntable's own up axis, not the world's.
TEST_F(MenuRotatePlayer, TheTurnIsAboutTheTurntablesOwnVerticalAxis) {
    turntable->transform().set_euler_angles({0.0f, 0.0f, 30.0f});
    const glm::quat tilted = turntable->transform().rotation();
    const glm::vec3 own_up = turntable->transform().up();
    begin(on_hero);
    ASSERT_TRUE(rotate->rotatable);
    move(25.0f);
    // Multiplying on the right applies the turn in the turntable's own frame. With the factors
    // swapped it would be about the world's vertical axis.
    const glm::quat expected = tilted * glm::angleAxis(glm::radians(-25.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(glm::abs(glm::dot(turntable->transform().rotation(), expected)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(turntable->transform().up() - own_up), 0.0f, 1e-5f) << "its own up axis stays put";
}

TEST_F(MenuRotatePlayer, ADragThatBeginsBesideTheHeroNeverTurnsIt) {
    begin(beside_hero);
    EXPECT_FALSE(rotate->rotatable);
    // Two moves take the finger from x = 100 to 960, the centre of the hero. Whether a drag may
    // turn the hero is settled where it begins.
    move(430.0f);
    move(430.0f);  // now over the hero
    move(-200.0f);
    EXPECT_FALSE(rotate->rotatable);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
    end();
}

TEST_F(MenuRotatePlayer, AnUntaggedColliderDoesNotCount) {
    // The crate's box is as large as the hero's, so the missing tag is what tells them apart.
    begin(on_crate());
    EXPECT_FALSE(rotate->rotatable);
    move(50.0f);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
    end();

    begin(on_hero);  // the next drag on the hero works again
    move(15.0f);
    EXPECT_NEAR(yaw(), -15.0f, 1e-3f);
}

TEST_F(MenuRotatePlayer, OnlyTheFirstTouchCounts) {
    world.rt.input().touch_begin(beside_hero, 0);
    // Both fingers land before the same frame. Finger 1 is on the hero, but finger 0 came first
    // and missed it.
    world.rt.input().touch_begin(on_hero, 1);
    world.frames(1);
    EXPECT_FALSE(rotate->rotatable);
    world.rt.input().touch_move({40.0f, 0.0f}, 1);
    world.frames(1);
    EXPECT_NEAR(yaw(), 0.0f, 1e-4f);
}

TEST(MenuRotatePlayerNoCamera, ATouchWithoutAMainCameraHitsNothing) {
    TestWorld world;
    auto* rotate = world.make_with<RotatePlayer>("Turntable");
    world.rt.input().touch_begin({960.0f, 540.0f});
    world.frames(1);
    EXPECT_FALSE(rotate->rotatable);
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
