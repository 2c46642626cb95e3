// A spy world system, registered like any other, records where its hooks run among the
// components' hooks: across one frame, a component's destruction, and a scene load and unload.
// The orders compared are the ones written in WorldSystem.hpp and Frame.hpp.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneTestComponents.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// Null outside these tests: every runtime of the test program makes the spy system too.
std::vector<std::string>* g_trace = nullptr;
void note(const std::string& text) {
    if (g_trace) g_trace->push_back(text);
}

class SpySystem final : public WorldSystem {
public:
    explicit SpySystem(Runtime& runtime) : runtime_(runtime) {}
    void fixed_step(double) override { note("system:fixed_step"); }
    void frame(double) override { note("system:frame"); }
    void late_frame(double) override { note("system:late_frame"); }
    void component_destroyed(Component& c) override {
        // Its scheduled calls were cancelled before this hook, its on_disable/on_destroy come after.
        note("system:destroyed:" + c.name() + (c.is_invoking() ? " (still invoking)" : ""));
    }
    void scene_loaded(int h) override {
        names_[h] = runtime_.scenes().active_scene();
        note("system:loaded:" + names_[h]);
    }
    void scene_unloaded(int h) override {
        note("system:unloaded:" + (names_.contains(h) ? names_[h] : "(empty start)"));
    }

private:
    Runtime& runtime_;
    std::map<int, std::string> names_;  // scene handle → name, as loaded
};

}  // namespace

STEPPE_WORLD_SYSTEM(SpySystem, 1000)

namespace {

class WorldSystemSpy : public Component {
public:
    void awake() override { note(name() + ":awake"); }
    void on_enable() override { note(name() + ":on_enable"); }
    void start() override { note(name() + ":start"); }
    void fixed_update() override { note(name() + ":fixed_update"); }
    void update() override { note(name() + ":update"); }
    void late_update() override { note(name() + ":late_update"); }
    void on_disable() override { note(name() + ":on_disable"); }
    void on_destroy() override { note(name() + ":on_destroy"); }
    void Call() { note(name() + ":scheduled call"); }
};

}  // namespace

STEPPE_COMPONENT(WorldSystemSpy).op("Call", &WorldSystemSpy::Call);

namespace {

class WorldSystemOrder : public ::testing::Test {
protected:
    void SetUp() override { g_trace = &trace; }
    void TearDown() override { g_trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(WorldSystemOrder, EachSystemHookFollowsItsComponentHookInTheFrame) {
    TestWorld world;
    WorldSystemSpy* a = world.make_with<WorldSystemSpy>("A");
    a->invoke(&WorldSystemSpy::Call, 0.0);
    trace.clear();
    world.rt.step(0.021);  // exactly one fixed step
    const std::vector<std::string> expected = {
        "A:start",      "A:fixed_update",   "system:fixed_step", "A:update",
        "system:frame", "A:scheduled call", "A:late_update",     "system:late_frame",
    };
    EXPECT_EQ(trace, expected);
}

TEST_F(WorldSystemOrder, ADestroyedComponentIsReportedAfterItsCallsEndAndBeforeItsHooks) {
    TestWorld world;
    WorldSystemSpy* a = world.make_with<WorldSystemSpy>("A");
    world.frames(1);
    a->invoke(&WorldSystemSpy::Call, 5.0);
    trace.clear();
    world.rt.destroy(a);
    world.rt.step(0.001);  // no fixed step; the destruction runs at the frame's end
    const std::vector<std::string> expected = {"system:frame", "system:late_frame", "system:destroyed:A",
                                               "A:on_disable", "A:on_destroy"};
    EXPECT_EQ(trace, expected);
}

TEST_F(WorldSystemOrder, SceneUnloadIsReportedAfterItsObjectsEndAndLoadAfterTheNewOnesAreActive) {
    steppe_test::ContentDir dir;
    dir.write("scenes/catalogue", R"({"format": 1, "scenes": ["One", "Two"]})");
    for (const char* name : {"One", "Two"})
        dir.write(std::string("scenes/") + name, std::string(R"({"format": 1, "scene": ")") + name +
                                                     R"(", "objects": [{"name": ")" + name +
                                                     R"(Thing", "components": [{"type": "WorldSystemSpy"}]}]})");
    RuntimeOptions options;
    options.content_dir = dir.path();
    TestWorld world(std::move(options));
    ASSERT_TRUE(world.rt.scenes().load_now("One"));
    EXPECT_EQ(trace, (std::vector<std::string>{"system:unloaded:(empty start)", "OneThing:awake", "OneThing:on_enable",
                                               "system:loaded:One"}));
    world.frames(1);
    trace.clear();

    ASSERT_TRUE(world.rt.scenes().load_scene("Two"));
    world.rt.step(0.001);
    const std::vector<std::string> expected = {
        "OneThing:update",
        "system:frame",
        "OneThing:late_update",
        "system:late_frame",
        "system:destroyed:OneThing",
        "OneThing:on_disable",
        "OneThing:on_destroy",
        "system:unloaded:One",
        "TwoThing:awake",
        "TwoThing:on_enable",
        "system:loaded:Two",
    };
    EXPECT_EQ(trace, expected);
}

}  // namespace

namespace {

class NeverRegisteredSystem final : public WorldSystem {};

}  // namespace

// Asking for a system nobody registered is our own bug: the program stops and names the type,
// in every build, instead of reading past the runtime's systems.
TEST(WorldSystemDeathTest, AskingForAnUnregisteredSystemStopsNamingTheType) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TestWorld world;
    EXPECT_DEATH(world.rt.system<NeverRegisteredSystem>(),
                 "system<.*NeverRegisteredSystem>\\(\\) asked for a type never registered");
}
