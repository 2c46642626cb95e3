// Colliders, bodies and cameras as scene files declare them.
#include <gtest/gtest.h>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "engine/scene/SceneTestComponents.hpp"

using namespace engine;
using steppe_test::Calls;
using steppe_test::PhysicsSpy;

namespace {

// Writes a scene as JSON, builds it through SceneLibrary and reads each declared value back from
// the live components, then steps once to show that the loaded colliders and the body also work in
// the simulation.
TEST(PhysicsSceneData, RegisteredFieldsLoadAndTheSceneTakesPart) {
    steppe_test::ContentDir dir;
    dir.write("scenes/Yard", R"({
      "format": 1, "scene": "Yard",
      "objects": [
        {"name": "Gate", "layer": "Triggers", "components": [
          {"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [2, 2, 2]}]},
        {"name": "Ball", "layer": "Player", "position": [2, 1.5, 0], "components": [
          {"type": "SphereCollider", "radius": 0.25},
          {"type": "Rigidbody", "mass": 3, "drag": 0.5, "velocity": [-50, 0, 0], "isKinematic": false,
           "useGravity": false}]},
        {"name": "Pole", "position": [10, 0, 0], "components": [
          {"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 2, "center": [0, 0, 1]}]},
        {"name": "Eye", "tag": "MainCamera", "components": [
          {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 50}]}
      ]})");
    SceneLibrary library{dir.path()};
    steppe_test::TestWorld world;
    world.rt.place(library.build_scene(world.rt, "Yard", 1));
    // Asserted before any lookup: the finds below are dereferenced directly, so a scene that
    // failed to build has to stop the test here.
    ASSERT_EQ(world.errors(), 0u);

    auto* gate = world.rt.find("Gate")->get_component<BoxCollider>();
    ASSERT_NE(gate, nullptr);
    EXPECT_TRUE(gate->is_trigger);
    EXPECT_EQ(gate->center, glm::vec3(0, 1, 0));
    EXPECT_EQ(gate->size, glm::vec3(2));
    EXPECT_EQ(world.rt.find("Gate")->layer(), Layers::triggers);
    auto* ball = world.rt.find("Ball")->get_component<SphereCollider>();
    EXPECT_FLOAT_EQ(ball->radius, 0.25f);
    // Asked of the collider, but the search covers its whole object, so it returns the Rigidbody
    // declared beside it.
    auto* body = ball->get_component<Rigidbody>();
    EXPECT_FLOAT_EQ(body->mass, 3.0f);
    EXPECT_FLOAT_EQ(body->drag, 0.5f);
    EXPECT_FALSE(body->use_gravity);
    auto* pole = world.rt.find("Pole")->get_component<CapsuleCollider>();
    EXPECT_EQ(pole->direction, 2);
    EXPECT_FLOAT_EQ(pole->height, 3.0f);
    EXPECT_EQ(world.rt.find("Pole")->get_component("Collider"), pole);  // found by its base type's name
    Camera* eye = Camera::main(world.rt);
    ASSERT_NE(eye, nullptr);
    EXPECT_FLOAT_EQ(eye->field_of_view, 40.0f);
    EXPECT_FLOAT_EQ(eye->near_clip, 0.1f);
    EXPECT_FLOAT_EQ(eye->far_clip, 50.0f);
    // Three colliders (the gate's box, the ball's sphere, the pole's capsule) and one body. Eye
    // has neither, so it adds to neither count.
    EXPECT_EQ(world.rt.system<Physics>().collider_count(), 3u);
    EXPECT_EQ(world.rt.system<Physics>().body_count(), 1u);

    // The gate's box spans x -1 to 1 and, raised by its center, y 0 to 2. The ball starts at x = 2
    // with radius 0.25, so nothing touches yet; at -50 m/s one 0.02 s step takes it to about x =
    // 1, inside the box's reach. At y = 1.5 it would pass over a box whose center was ignored.
    // Only Gate has a spy, hence a single entry.
    Calls calls;
    gate->game_object().add_component<PhysicsSpy>()->out = &calls;
    world.rt.step(Runtime::fixed_delta);  // the ball flies about 1 m, into the raised gate
    EXPECT_EQ(calls, (Calls{"Gate:enter:Ball"}));
}

}  // namespace
