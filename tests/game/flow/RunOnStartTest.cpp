/*
 * Drives RunOnStart with a component that counts its calls. Fixture ties OnStart to two counters,
 * one through a bound operation and one through a listener, so both routes can be compared. The
 * tests then step game time, stop it, or call Baslat themselves, and check when and how often the
 * counters rise.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Registry.hpp"
#include "game/flow/RunOnStart.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace {

class FlowRunOnStartTarget : public engine::Component {
public:
    int hits = 0;
    void Hit() { ++hits; }
};
STEPPE_COMPONENT(FlowRunOnStartTarget).op("Hit", &FlowRunOnStartTarget::Hit);

// A RunOnStart whose OnStart calls a bound operation and a listener.
struct Fixture {
    explicit Fixture(TestWorld& w, float delay) {
        engine::GameObject* object = w.make("Timer");
        target = object->add_component<FlowRunOnStartTarget>();
        timer = object->add_component<RunOnStart>();
        timer->time = delay;
        timer->OnStart.bind({engine::Ref<engine::Component>(target), engine::Invoker::of(&FlowRunOnStartTarget::Hit),
                             std::nullopt, "Timer#FlowRunOnStartTarget.Hit"});
        // The lambda writes through this, so a Fixture must not be copied or moved and must still
        // exist whenever the timer fires.
        timer->OnStart.add_listener([this] { ++heard; }).keep();
    }
    FlowRunOnStartTarget* target;
    RunOnStart* timer;
    int heard = 0;
};

TEST(FlowRunOnStart, FiresOnStartOnceAfterItsTimeInScaledTime) {
    for (const float delay : {0.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE("time " + std::to_string(delay));
        TestWorld w;
        Fixture f(w, delay);
        w.frames(1);  // started: Baslat is due `delay` seconds from now
        const double due = w.rt.time() + delay;
        // Time is a sum of frame steps, so the tolerance keeps rounding from adding a frame in
        // which a hit is already due. With a delay of 0 the loop is skipped.
        while (w.rt.time() < due - 1e-9) {
            EXPECT_EQ(f.target->hits, 0) << "at " << w.rt.time();
            w.frames(1);
        }
        if (f.target->hits == 0) w.frames(1);  // a delay of 0 is due by the next frame at the latest
        EXPECT_EQ(f.target->hits, 1);
        EXPECT_EQ(f.heard, 1);
        // Three seconds exceed the longest delay of 2, so a repeating timer would show up here.
        w.seconds(3);
        EXPECT_EQ(f.target->hits, 1);
    }
}

TEST(FlowRunOnStart, TimeScaleZeroHoldsItBack) {
    TestWorld w;
    Fixture f(w, 0.5f);
    w.rt.set_time_scale(0);
    w.seconds(3);
    EXPECT_EQ(f.target->hits, 0);
    w.rt.set_time_scale(1);
    // No time passed while the scale was 0, so the full 0.5 s still has to run.
    w.seconds(0.6);
    EXPECT_EQ(f.target->hits, 1);
}

TEST(FlowRunOnStart, BaslatCanBeCalledByNameAndFiresEachTime) {
    TestWorld w;
    Fixture f(w, 100.0f);
    w.frames(1);
    // The 100 s delay keeps the timer's own firing out of the count.
    ASSERT_TRUE(f.timer->invoke("Baslat", 0.0));
    w.frames(1);
    f.timer->Baslat();
    EXPECT_EQ(f.target->hits, 2);
    EXPECT_EQ(f.heard, 2);
}

}  // namespace
