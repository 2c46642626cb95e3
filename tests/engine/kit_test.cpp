// The designer's kit components, wired the way scene data wires them.
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/kit/Kit.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "scene/SceneTestComponents.hpp"
#include "support/TestWorld.hpp"

using namespace engine;

namespace kit_test {

TEST(ActiveSwitch, BindingsShowHideAndFlipTheObjectsTheyName) {
    steppe_test::ContentDir dir;
    dir.write("scenes/Shop", R"({"format": 1, "scene": "Shop", "objects": [
      {"name": "Panel", "active": false},
      {"name": "Wire", "components": [
        {"type": "ActiveSwitch"},
        {"type": "DelayedCall", "onFire": [
          {"target": "Wire#ActiveSwitch", "op": "Show", "arg": "Panel"},
          {"target": "Wire#ActiveSwitch", "op": "Flip", "arg": "Badge"},
          {"target": "Wire#ActiveSwitch", "op": "Hide", "arg": "Wire/Old"}]}],
       "children": [{"name": "Old"}]},
      {"name": "Badge"}
    ]})");
    SceneLibrary library{dir.path()};
    steppe_test::TestWorld world;
    world.rt.place(library.build_scene(world.rt, "Shop", 1));
    auto& wire = *world.rt.find_path("Wire");
    wire.get_component<DelayedCall>()->Fire();
    EXPECT_TRUE(world.rt.find_path("Panel")->active_self());
    EXPECT_FALSE(world.rt.find_path("Badge")->active_self());
    EXPECT_FALSE(world.rt.find_path("Wire/Old")->active_self());
    EXPECT_EQ(wire.get_component<ActiveSwitch>()->switched, 3);

    world.rt.destroy(world.rt.find_path("Panel"));
    world.frames(1);
    wire.get_component<DelayedCall>()->Fire();  // the panel is gone: skipped; the badge flips back
    EXPECT_TRUE(world.rt.find_path("Badge")->active_self());
    EXPECT_EQ(wire.get_component<ActiveSwitch>()->switched, 5);
}

// A chain of gated steps and a counter with a target, as scene data wires a mission chain: each
// step counts only in its turn (a step done early counts when its turn comes, unless it does not
// remember), the counter fires once at its target.
TEST(Gate, StepsOfAChainCountOnlyInTheirOrderAndACounterFiresOnceAtItsTarget) {
    steppe_test::ContentDir dir;
    dir.write("scenes/Chain", R"({"format": 1, "scene": "Chain", "objects": [
      {"name": "Done", "components": [{"type": "Counter"}]},
      {"name": "Step1", "components": [{"type": "Gate", "onPass": [
          {"target": "Done#Counter", "op": "Increment"}, {"target": "Step2#Gate", "op": "Open"}]}]},
      {"name": "Step2", "components": [{"type": "Gate", "open": false, "remember": false, "onPass": [
          {"target": "Done#Counter", "op": "Add", "arg": 10}, {"target": "Step3#Gate", "op": "Open"}]}]},
      {"name": "Step3", "components": [{"type": "Gate", "open": false, "onPass": [
          {"target": "Done#Counter", "op": "Add", "arg": 100}]}]},
      {"name": "Kills", "components": [{"type": "Counter", "target": 3, "onReached": [
          {"target": "Step1#Gate", "op": "Pass"}]}]}
    ]})");
    SceneLibrary library{dir.path()};
    steppe_test::TestWorld world;
    world.rt.place(library.build_scene(world.rt, "Chain", 1));
    auto* done = world.rt.find_path("Done")->get_component<Counter>();
    auto* step2 = world.rt.find_path("Step2")->get_component<Gate>();
    auto* kills = world.rt.find_path("Kills")->get_component<Counter>();
    auto* step3 = world.rt.find_path("Step3")->get_component<Gate>();
    step2->Pass();  // out of order and not remembered: nothing, ever
    step3->Pass();  // out of order: kept for its turn
    EXPECT_EQ(done->value, 0);
    EXPECT_TRUE(step3->pending);
    kills->Increment();
    kills->Increment();
    EXPECT_EQ(done->value, 0);
    kills->Increment();  // the third: step 1 passes and opens step 2
    EXPECT_EQ(done->value, 1);
    kills->Increment();                                          // past the target: no second firing
    world.rt.find_path("Step1")->get_component<Gate>()->Pass();  // a step passes once
    EXPECT_EQ(done->value, 1);
    step2->Pass();  // now its turn: it passes and opens step 3, which delivers its early pass
    step2->Pass();
    EXPECT_EQ(done->value, 111);
    EXPECT_EQ(step2->passed, 1);
    EXPECT_EQ(step3->passed, 1);
    EXPECT_FALSE(step3->pending);
    kills->Reset();
    for (int i = 0; i < 3; ++i) kills->Increment();
    EXPECT_TRUE(kills->reached);
}

}  // namespace kit_test
