/*
 * Checks a camera's conversion between screen pixels and world rays, and the choice of the main
 * camera. Rays built from pixels are compared with the camera's own axes, projected back to
 * pixels, and cast through the physics to prove that both sides agree on the same ray. The screen
 * size is read from, or written to, the test world's device, so the expected angles depend on it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"
#include "engine/render/Camera.hpp"

using namespace engine;
using steppe_test::PhysicsFixture;
using steppe_test::turn;

namespace {

// Rounding can carry the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp prevents that. Both inputs must have a length, since they are normalised here.
float degrees_between(const glm::vec3& a, const glm::vec3& b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

class PhysicsCamera : public PhysicsFixture {
protected:
    Camera* camera(const std::string& name, const glm::vec3& position = glm::vec3(0.0f)) {
        return object(name, position)->add_component<Camera>();
    }
};

TEST_F(PhysicsCamera, ScreenCentreRayGoesForwardFromTheNearPlane) {
    Camera* cam = camera("Eye", {1, 2, 3});
    cam->transform().set_rotation(turn(90, {0, 1, 0}));  // now facing +X
    const Transform& t = cam->transform();
    // Guards the premise: if the turn did not bring forward onto +X, the checks below would say
    // little about a rotated camera.
    ASSERT_GT(glm::dot(t.forward(), glm::vec3(1, 0, 0)), 0.999f);
    const Device& d = world.rt.device();
    const glm::vec2 centre(d.screen_width / 2.0f, d.screen_height / 2.0f);

    const Ray ray = cam->screen_point_to_ray(centre);
    EXPECT_LT(degrees_between(ray.direction, t.forward()), 1e-3f);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-6f);
    EXPECT_LT(glm::distance(ray.origin, t.position() + t.forward() * cam->near_clip), 1e-5f);

    // The ray through the centre hits what stands in front of the camera.
    auto* target = shape<BoxCollider>("Target", t.position() + t.forward() * 10.0f);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast(ray, hit));
    EXPECT_EQ(hit.collider, target);
}

TEST_F(PhysicsCamera, EdgesOfTheScreenMeetTheFieldOfView) {
    Camera* cam = camera("Eye");
    cam->field_of_view = 50.0f;
    Device& d = world.rt.device();
    d.screen_width = 1600;
    d.screen_height = 900;
    const glm::vec3 forward = cam->transform().forward(), up = cam->transform().up(), right = cam->transform().right();

    const Ray top = cam->screen_point_to_ray({800, 900});
    EXPECT_NEAR(degrees_between(top.direction, forward), 25.0f, 1e-3f);
    EXPECT_GT(glm::dot(top.direction, up), 0.0f);  // pixel rows count upward from the bottom

    const Ray side = cam->screen_point_to_ray({1600, 450});
    // The field of view is vertical, so the horizontal half angle follows from the aspect:
    // tan(25°) × 1600 / 900 ≈ 0.829, whose arctangent is about 39.7°.
    const float half_width = glm::degrees(std::atan(std::tan(glm::radians(25.0f)) * 1600.0f / 900.0f));
    EXPECT_NEAR(degrees_between(side.direction, forward), half_width, 1e-3f);
    EXPECT_GT(glm::dot(side.direction, right), 0.0f);

    const Ray corner = cam->screen_point_to_ray({0, 0});
    EXPECT_LT(glm::dot(corner.direction, right), 0.0f);
    EXPECT_LT(glm::dot(corner.direction, up), 0.0f);

    // A point along a pixel's ray projects back onto that pixel.
    for (const glm::vec2 pixel : {glm::vec2(123, 456), glm::vec2(1500, 20), glm::vec2(800, 450)}) {
        const glm::vec3 back = cam->world_to_screen_point(cam->screen_point_to_ray(pixel).point_at(12.0f));
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
        EXPECT_GT(back.z, 0.0f);
    }
}

TEST_F(PhysicsCamera, MainIsTheFirstTaggedEnabledCameraElseTheFirstEnabledOne) {
    EXPECT_EQ(Camera::main(world.rt), nullptr);
    Camera* plain = camera("Plain");
    EXPECT_EQ(Camera::main(world.rt), plain);
    Camera* tagged = camera("Tagged");
    tagged->game_object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(world.rt), tagged);
    tagged->set_enabled(false);
    EXPECT_EQ(Camera::main(world.rt), plain);
    plain->game_object().set_active(false);
    EXPECT_EQ(Camera::main(world.rt), nullptr);
    // Enabled again so that only the destruction can explain the null below; Plain is still
    // inactive.
    tagged->set_enabled(true);
    world.rt.destroy(&tagged->game_object());
    EXPECT_EQ(Camera::main(world.rt), nullptr);  // gone at once, though freed only at the frame's end
}

}  // namespace
