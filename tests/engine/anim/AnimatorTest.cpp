#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimTestSupport.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/scene/SceneManager.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::AnimContent;
using steppe_test::AnimProbe;
using steppe_test::TestWorld;

namespace {

// Idle (1 s, loops) ⇄ Run (0.5 s at speed 2: 4 passes a second); Attack (1 s, does not loop)
// returns to Idle at its end; "Die" leads from anywhere to Dead (2 s, holds). The second layer
// runs on its own: Calm (2 s) → Alert on "Look", back after 1.5 passes of Alert.
const char* const test_controller = R"({
  "format": 1, "animator": "Test",
  "triggers": ["Run", "Stop", "Attack", "Die", "Look"],
  "layers": [
    { "name": "Base", "default": "Idle",
      "states": [
        { "name": "Idle", "length": 1, "loop": true },
        { "name": "Run", "length": 0.5, "loop": true, "speed": 2,
          "events": [ { "time": 0.9, "name": "Step" }, { "time": 0, "name": "Push" } ] },
        { "name": "Attack", "length": 1,
          "events": [ { "time": 0.5, "name": "Hit" } ] },
        { "name": "Dead", "length": 2 } ],
      "transitions": [
        { "from": "*", "to": "Dead", "trigger": "Die" },
        { "from": "Idle", "to": "Run", "trigger": "Run" },
        { "from": "Run", "to": "Idle", "trigger": "Stop" },
        { "from": "Idle", "to": "Attack", "trigger": "Attack" },
        { "from": "Run", "to": "Attack", "trigger": "Attack" },
        { "from": "Attack", "to": "Idle", "exitTime": 1 } ] },
    { "name": "Upper",
      "states": [ { "name": "Calm", "length": 2, "loop": true }, { "name": "Alert", "length": 1, "loop": true } ],
      "transitions": [
        { "from": "Calm", "to": "Alert", "trigger": "Look" },
        { "from": "Alert", "to": "Calm", "exitTime": 1.5 } ] } ] })";

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : world(content_with_test()) {}
    static RuntimeOptions content_with_test() {
        static AnimContent content;  // one folder for the whole suite
        content.controller("Test", test_controller);
        return content.options();
    }
    Animator* make_animator(const std::string& controller = "Test") {
        GameObject* go = world.make("Wolf");
        go->set_active(false);  // fields first, as scene data sets them
        auto* a = go->add_component<Animator>();
        a->controller = controller;
        go->set_active(true);
        return a;
    }
    // Counts the calls of an animation event, through a listener on its binding.
    int* count_event(Animator& a, const std::string& name) {
        counters.push_back(std::make_unique<int>(0));
        int* n = counters.back().get();
        a.events.push_back({name, {}});
        a.events.back().call.add_listener([n] { ++*n; }).keep();
        return n;
    }
    void step(double seconds) { world.rt.step(seconds); }

    TestWorld world;
    std::vector<std::unique_ptr<int>> counters;
};

TEST_F(AnimatorTest, StartsInTheDefaultStatesAndLoopingTimeGrowsPastOne) {
    Animator* a = make_animator();
    ASSERT_TRUE(a->has_controller());
    EXPECT_EQ(a->state_name(0), "Idle");
    EXPECT_EQ(a->state_name(1), "Calm");
    EXPECT_EQ(a->state_name(2), "");  // no such layer
    for (int i = 0; i < 10; ++i) step(0.25);
    EXPECT_NEAR(a->normalized_time(0), 2.5, 1e-9);  // two and a half passes of a 1 s state
    EXPECT_NEAR(a->normalized_time(1), 1.25, 1e-9);
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(AnimatorTest, TransitionsOnTriggersAndAtExitTime) {
    Animator* a = make_animator();
    step(0.5);
    EXPECT_EQ(a->state_name(), "Idle");
    a->set_trigger("Run");
    step(0.1);
    EXPECT_EQ(a->state_name(), "Run");
    EXPECT_NEAR(a->normalized_time(), 0.4, 1e-9);  // the new state ran the whole frame
    EXPECT_FALSE(a->trigger_set("Run"));           // taken
    a->set_trigger("Run");                         // no transition from Run on "Run"
    step(0.5);
    EXPECT_NEAR(a->normalized_time(), 2.4, 1e-9);
    EXPECT_TRUE(a->trigger_set("Run"));  // it waits until something takes it
    a->set_trigger("Stop");
    step(0.1);
    EXPECT_EQ(a->state_name(), "Run");  // Stop went to Idle, the waiting "Run" came back
    EXPECT_NEAR(a->normalized_time(), 0.4, 1e-9);
    EXPECT_FALSE(a->trigger_set("Run"));
    EXPECT_FALSE(a->trigger_set("Stop"));

    a->set_trigger("Attack");
    step(0.25);
    EXPECT_EQ(a->state_name(), "Attack");
    EXPECT_NEAR(a->normalized_time(), 0.25, 1e-9);
    step(1.0);  // crosses the exit time at 1: the rest of the frame runs in Idle
    EXPECT_EQ(a->state_name(), "Idle");
    EXPECT_NEAR(a->normalized_time(), 0.25, 1e-9);
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnTargetAndANonLoopingStateHolds) {
    Animator* a = make_animator();
    a->set_trigger("Die");
    step(1.0);
    EXPECT_EQ(a->state_name(), "Dead");
    EXPECT_NEAR(a->normalized_time(), 0.5, 1e-9);
    a->set_trigger("Die");
    step(0.5);
    EXPECT_EQ(a->state_name(), "Dead");
    EXPECT_NEAR(a->normalized_time(), 0.75, 1e-9);  // went on, no restart
    EXPECT_FALSE(a->trigger_set("Die"));            // consumed all the same
    step(5.0);
    EXPECT_DOUBLE_EQ(a->normalized_time(), 1.0);  // holds at its end
}

TEST_F(AnimatorTest, ResetTriggerDisableAndRebind) {
    Animator* a = make_animator();
    a->set_trigger("Run");
    a->reset_trigger("Run");
    step(0.1);
    EXPECT_EQ(a->state_name(), "Idle");

    a->set_enabled(false);
    a->set_trigger("Run");
    step(0.3);
    EXPECT_EQ(a->state_name(), "Idle");  // a disabled animator holds, its triggers wait
    EXPECT_NEAR(a->normalized_time(), 0.1, 1e-9);
    a->set_enabled(true);
    step(0.1);
    EXPECT_EQ(a->state_name(), "Run");

    a->set_trigger("Attack");
    a->set_trigger("Look");
    a->rebind();
    EXPECT_EQ(a->state_name(0), "Idle");
    EXPECT_EQ(a->normalized_time(0), 0.0);
    EXPECT_FALSE(a->trigger_set("Attack"));
    step(0.2);
    EXPECT_EQ(a->state_name(0), "Idle");
    EXPECT_EQ(a->state_name(1), "Calm");
}

TEST_F(AnimatorTest, LayersRunApartAndExitTimesPastOneCountWholePasses) {
    Animator* a = make_animator();
    a->set_trigger("Look");
    step(1.0);
    EXPECT_EQ(a->state_name(1), "Alert");
    EXPECT_EQ(a->state_name(0), "Idle");  // the base layer ignores "Look"
    step(0.4);
    EXPECT_EQ(a->state_name(1), "Alert");
    EXPECT_NEAR(a->normalized_time(1), 1.4, 1e-9);
    step(0.2);  // passes 1.5: back to Calm with 0.1 s left over
    EXPECT_EQ(a->state_name(1), "Calm");
    EXPECT_NEAR(a->normalized_time(1), 0.05, 1e-9);
}

// Frames (seconds each) spent in Run from its entry → times "Step" (at 0.9) and "Push" (at 0)
// fired. Run passes 4 times a second.
TEST_F(AnimatorTest, EventsFireOncePerPassAlsoAcrossLongFramesAndLoops) {
    struct Row {
        std::vector<double> frames;
        int steps, pushes;
    };
    const std::vector<Row> rows = {
        {{0.2}, 0, 1},                              // 0 → 0.8: Push on entry only
        {{0.2, 0.025}, 1, 1},                       // reaches 0.9: fired
        {{0.225, 0.0125}, 1, 1},                    // not again when the next frame starts at 0.9
        {std::vector<double>(57, 1.0 / 60), 3, 4},  // 3.8 passes in small frames
        {{0.95}, 3, 4},                             // the same as one frame
        {{0.3, 0.3, 0.3}, 3, 4},                    // 3.6 passes
        {{2.6}, 10, 11},                            // 10.4 passes: Push at 0..10, Step at 0.9..9.9
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.frames));
        Animator* a = make_animator();
        int* steps = count_event(*a, "Step");
        int* pushes = count_event(*a, "Push");
        a->set_trigger("Run");
        for (double dt : row.frames) step(dt);
        EXPECT_EQ(a->state_name(), "Run");
        EXPECT_EQ(*steps, row.steps);
        EXPECT_EQ(*pushes, row.pushes);
        world.rt.destroy(&a->game_object());
        step(0);
    }
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(AnimatorTest, AnEventInAStateLeftAtItsExitTimeFiresOnceAndItsBindingsRunInOrder) {
    Animator* a = make_animator();
    auto* probe = world.make_with<AnimProbe>("Probe");
    a->events.push_back({"Hit", {}});
    a->events.back().call.bind(
        {Ref<Component>(probe), Invoker::of(&AnimProbe::Hit), std::nullopt, "Probe#AnimProbe.Hit"});
    std::vector<std::string> order;
    a->events.back().call.add_listener([&] { order.push_back("listener saw " + std::to_string(probe->hits)); }).keep();
    a->set_trigger("Attack");
    step(3.0);  // through Attack (its event at 0.5), out at its end, on in Idle
    EXPECT_EQ(a->state_name(), "Idle");
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(order, std::vector<std::string>{"listener saw 1"});
}

TEST_F(AnimatorTest, AnEventMayDestroyOrRebindItsOwnAnimator) {
    Animator* a = make_animator();
    int fired = 0;
    a->events.push_back({"Push", {}});
    a->events.back()
        .call
        .add_listener([&] {
            ++fired;
            a->rebind();
        })
        .keep();
    a->set_trigger("Run");
    step(0.1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(a->state_name(), "Idle");  // the event sent it back before the frame went on
    EXPECT_EQ(a->normalized_time(), 0.0);

    Animator* b = make_animator();
    b->events.push_back({"Step", {}});
    b->events.back().call.add_listener([&] { world.rt.destroy(&b->game_object()); }).keep();
    b->set_trigger("Run");
    step(10.0);  // 40 passes in one frame, but the first Step ends it
    step(0);
    EXPECT_EQ(world.rt.system<Animation>().animator_count(), 1u);
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(AnimatorTest, MisuseAndBadControllersAreLoggedAndChangeNothing) {
    auto no_trigger = world.expect_error("no trigger 'Jump'");
    auto cannot_read = world.expect_error("Nobody.json: cannot read");
    auto not_a_name = world.expect_error("not a controller name");
    auto no_event = world.expect_error("no animation event 'Hitt'");
    Animator* a = make_animator();
    a->set_trigger("Jump");
    EXPECT_EQ(world.errors(), 1u);
    EXPECT_TRUE(world.logged("Wolf#Animator: no trigger 'Jump' in controller Test"));
    step(0.5);
    EXPECT_EQ(a->state_name(), "Idle");

    Animator* missing = make_animator("Nobody");
    EXPECT_FALSE(missing->has_controller());
    EXPECT_TRUE(world.logged("Wolf#Animator: Nobody.json: cannot read"));
    Animator* sneaky = make_animator("../scenes/Level1");
    EXPECT_FALSE(sneaky->has_controller());
    EXPECT_TRUE(world.logged("../scenes/Level1.json: not a controller name"));
    Animator* none = make_animator("");
    none->set_trigger("Run");  // nothing to drive: quietly nothing
    step(0.5);
    EXPECT_EQ(missing->state_name(), "");
    EXPECT_EQ(missing->normalized_time(), 0.0);
    EXPECT_EQ(world.errors(), 3u);

    Animator* unbound = world.make("Bear")->add_component<Animator>();
    unbound->events.push_back({"Hitt", {}});
    unbound->set_controller("Test");
    EXPECT_TRUE(world.logged("Bear#Animator: no animation event 'Hitt' in controller Test"));
}

TEST(AnimatorScene, ControllerAndEventBindingsComeFromSceneData) {
    AnimContent content;
    content.controller("Test", test_controller);
    content.dir.write("scenes/catalogue", R"({"format": 1, "scenes": ["Den"]})");
    content.dir.write("scenes/Den", R"({ "format": 1, "scene": "Den", "objects": [
        { "name": "Probe", "components": [ { "type": "AnimProbe" } ] },
        { "name": "Wolf", "components": [ { "type": "Animator", "controller": "Test",
            "events": [ { "name": "Hit", "call": [ { "target": "Probe#AnimProbe", "op": "Hit" },
                                                   { "target": "Probe#AnimProbe", "op": "Note", "arg": "hit" } ] } ] } ] } ] })");
    TestWorld world(content.options());
    ASSERT_TRUE(world.rt.scenes().load_scene("Den"));
    world.frames(1);
    auto* wolf = world.rt.find("Wolf")->get_component<Animator>();
    auto* probe = world.rt.find("Probe")->get_component<AnimProbe>();
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->state_name(), "Idle");
    wolf->set_trigger("Attack");
    world.seconds(2.0);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_EQ(probe->last, "hit");
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
