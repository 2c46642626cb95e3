#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Scheduler.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

class Ticker : public Component {
public:
    std::vector<std::uint64_t> fired;  // frame numbers
    std::vector<std::string> order;
    int stop_after = -1;
    void Tick() {
        fired.push_back(runtime().frame_count());
        order.push_back("Tick");
        if (stop_after >= 0 && static_cast<int>(fired.size()) >= stop_after) cancel_invoke(&Ticker::Tick);
    }
    void Tock() { order.push_back("Tock"); }
    void Takes(int) {}
};
STEPPE_COMPONENT(Ticker).op("Tick", &Ticker::Tick).op("Tock", &Ticker::Tock).op("Takes", &Ticker::Takes);

TEST(Scheduling, DelayFiresInTheFirstFrameAtOrAfterIt) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->invoke(&Ticker::Tick, 0.1);
    EXPECT_TRUE(t->is_invoking(&Ticker::Tick));
    w.frames(5);
    EXPECT_TRUE(t->fired.empty());
    w.frames(1);  // 6/60 = 0.1
    EXPECT_EQ(t->fired, (std::vector<std::uint64_t>{6}));
    EXPECT_FALSE(t->is_invoking(&Ticker::Tick));
}

struct RepeatCase {
    double interval;
    std::vector<double> frames;       // real frame lengths
    std::vector<int> fires_per_frame;
};

TEST(Scheduling, RepeatingKeepsTheRemainderAndCatchesUpLongFrames) {
    const std::vector<RepeatCase> cases = {
        // 0.1 s interval in 1/60 frames: 6 frames apart, no drift after many firings.
        {0.1, std::vector<double>(12, 1.0 / 60), {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        // 0.04 s interval in 0.03 s frames: due at 0.04, 0.08, 0.12, 0.16 from the due times, not
        // from the frames (re-arming from "now" would give 0.04, 0.10, 0.16).
        {0.04, {0.03, 0.03, 0.03, 0.03, 0.03, 0.03}, {0, 1, 1, 1, 0, 1}},
        // A frame longer than several intervals fires once per interval passed.
        {0.1, {0.35, 0.1}, {3, 1}},
        // Interval 0: once a frame.
        {0.0, {0.01, 0.01, 0.01}, {1, 1, 1}},
    };
    for (const RepeatCase& c : cases) {
        TestWorld w;
        auto* t = w.make_with<Ticker>("t");
        t->invoke_repeating(&Ticker::Tick, c.interval, c.interval);
        std::vector<int> got;
        for (double f : c.frames) {
            const std::size_t before = t->fired.size();
            w.rt.step(f);
            got.push_back(static_cast<int>(t->fired.size() - before));
        }
        EXPECT_EQ(got, c.fires_per_frame) << "interval " << c.interval;
    }
}

TEST(Scheduling, NoDriftOverAThousandFirings) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->invoke_repeating(&Ticker::Tick, 0.1, 0.1);
    w.seconds(100.0 + 0.5 / 60);
    EXPECT_EQ(t->fired.size(), 1000u);
}

TEST(Scheduling, CancelByMemberByNameAndAll) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->invoke(&Ticker::Tick, 0.05);
    t->invoke(&Ticker::Tock, 0.05);
    t->cancel_invoke(&Ticker::Tick);
    EXPECT_FALSE(t->is_invoking(&Ticker::Tick));
    EXPECT_TRUE(t->is_invoking("Tock"));
    w.seconds(0.1);
    EXPECT_EQ(t->order, (std::vector<std::string>{"Tock"}));

    EXPECT_TRUE(t->invoke("Tick", 0.05));
    EXPECT_TRUE(t->invoke_repeating("Tock", 0.05, 0.05));
    t->cancel_invoke("Tick");
    EXPECT_FALSE(t->is_invoking("Tick"));
    t->cancel_invoke();
    EXPECT_FALSE(t->is_invoking());
    w.seconds(0.2);
    EXPECT_EQ(t->order.size(), 1u);
}

TEST(Scheduling, SameDueTimeFiresInTheOrderScheduled) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->invoke(&Ticker::Tock, 0.05);
    t->invoke(&Ticker::Tick, 0.05);
    t->invoke(&Ticker::Tock, 0.05);
    w.seconds(0.1);
    EXPECT_EQ(t->order, (std::vector<std::string>{"Tock", "Tick", "Tock"}));
}

TEST(Scheduling, UnknownOrArgumentOpsFailLoudlyAtOnce) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    auto unknown = w.expect_error("Ticker has no operation 'Tickk'");
    auto takes = w.expect_error("Ticker.Takes takes an argument");
    EXPECT_FALSE(t->invoke("Tickk", 1.0));
    EXPECT_TRUE(w.logged("Ticker has no operation 'Tickk'"));
    EXPECT_FALSE(t->invoke("Takes", 1.0));
    EXPECT_TRUE(w.logged("Ticker.Takes takes an argument"));
}

TEST(Scheduling, TimeScaleZeroFreezesScaledCallsButNotRealOnes) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->invoke(&Ticker::Tick, 0.1);
    t->invoke_real(&Ticker::Tock, 0.1);
    w.rt.set_time_scale(0);
    w.seconds(1.0);
    EXPECT_EQ(t->order, (std::vector<std::string>{"Tock"}));
    w.rt.set_time_scale(1);
    w.seconds(0.2);
    EXPECT_EQ(t->order, (std::vector<std::string>{"Tock", "Tick"}));
}

TEST(Scheduling, CallsEndWithTheirComponentButSurviveDisabling) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->invoke_repeating(&Ticker::Tick, 0.05, 0.05);
    t->set_enabled(false);
    t->game_object().set_active(false);
    w.seconds(0.11);
    EXPECT_EQ(t->fired.size(), 2u);
    w.rt.destroy(&t->game_object());
    w.seconds(0.5);
    EXPECT_EQ(w.rt.scheduler().size(), 0u);
}

TEST(Scheduling, ARepeatingCallMayCancelItself) {
    TestWorld w;
    auto* t = w.make_with<Ticker>("t");
    t->stop_after = 3;
    t->invoke_repeating(&Ticker::Tick, 0.0, 0.01);
    w.seconds(1.0);
    EXPECT_EQ(t->fired.size(), 3u);
}

// --- Routines ------------------------------------------------------------------------------------

class Runner : public Component {
public:
    std::vector<std::string> trace;
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    Routine Waits() {
        trace.push_back("begin@" + std::to_string(runtime().frame_count()));
        co_await wait(0.1);
        trace.push_back("scaled@" + std::to_string(runtime().frame_count()));
        co_await wait_real(0.05);
        trace.push_back("real@" + std::to_string(runtime().frame_count()));
        co_await next_frame();
        trace.push_back("next@" + std::to_string(runtime().frame_count()));
    }
    Routine Inner() {
        trace.push_back("inner");
        co_await next_frame();
        trace.push_back("inner-done");
    }
    Routine Outer() {
        trace.push_back("outer");
        start_routine(Inner());
        trace.push_back("outer-after-start");
        co_await next_frame();
        trace.push_back("outer-done");
    }
    Routine Guarded(bool* ended) {
        Guard g{ended};
        co_await wait(10.0);
        trace.push_back("never");
    }
    Routine StopsItself() {
        trace.push_back("a");
        stop_all_routines();
        co_await next_frame();
        trace.push_back("never");
    }
    Routine Loop(int* count) {
        for (;;) {
            ++*count;
            co_await next_frame();
        }
    }
};
STEPPE_COMPONENT(Runner);

TEST(Routines, WaitsOnScaledRealAndNextFrame) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    r->start_routine(r->Waits());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"begin@0"}));
    w.frames(12);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"begin@0", "scaled@6", "real@9", "next@10"}));
}

TEST(Routines, TimeScaleZeroHoldsScaledWaitsNotRealOnes) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    int count = 0;
    r->start_routine(r->Loop(&count));
    w.rt.set_time_scale(0);
    w.frames(3);
    EXPECT_EQ(count, 4);  // next_frame still advances
    r->stop_all_routines();
    r->trace.clear();
    r->start_routine(r->Waits());
    w.seconds(1.0);
    EXPECT_EQ(r->trace.size(), 1u);  // stuck in the scaled wait
}

TEST(Routines, StartedFromARoutineRunsAtOnce) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    r->start_routine(r->Outer());
    EXPECT_EQ(r->trace, (std::vector<std::string>{"outer", "inner", "outer-after-start"}));
    w.frames(1);
    EXPECT_EQ(r->trace.size(), 5u);
}

TEST(Routines, StopOneStopAllAndStopFromInside) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    int a = 0, b = 0;
    RoutineHandle ha = r->start_routine(r->Loop(&a));
    r->start_routine(r->Loop(&b));
    w.frames(2);
    r->stop_routine(ha);
    EXPECT_FALSE(r->is_running(ha));
    w.frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    r->stop_all_routines();
    w.frames(2);
    EXPECT_EQ(b, 5);
    r->start_routine(r->StopsItself());
    w.frames(2);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"a"}));
    EXPECT_EQ(w.rt.routines().size(), 0u);
}

TEST(Routines, OwnerDestroyedMidWaitEndsTheRoutineAndItsLocals) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    bool ended = false;
    r->start_routine(r->Guarded(&ended));
    w.frames(1);
    w.rt.destroy(&r->game_object());
    EXPECT_FALSE(ended);
    w.frames(1);
    EXPECT_TRUE(ended);  // the routine's locals were destroyed with it
    EXPECT_EQ(w.rt.routines().size(), 0u);
}

TEST(Routines, DeactivationEndsRoutinesDisablingDoesNot) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    int count = 0;
    r->start_routine(r->Loop(&count));
    r->set_enabled(false);
    w.frames(2);
    EXPECT_EQ(count, 3);
    r->game_object().set_active(false);
    w.frames(2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(w.rt.routines().size(), 0u);
}

}  // namespace
