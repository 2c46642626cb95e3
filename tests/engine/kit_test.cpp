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

}  // namespace kit_test
