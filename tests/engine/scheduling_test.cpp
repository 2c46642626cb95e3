#include <gtest/gtest.h>

#include <algorithm>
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
    std::vector<double> frames;  // real frame lengths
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
        // An interval shorter than a frame: every interval that passed fires, frame by frame.
        {0.001, {1.0 / 60, 1.0 / 60, 1.0 / 60}, {16, 17, 17}},
        // Due beyond the schedule's near horizon (16 s): kept apart, still fires on time.
        {20.0, {19.99, 0.02, 19.98, 0.02}, {0, 1, 0, 1}},
        // One frame of 40 s: every interval that passed, none lost to the horizon.
        {5.0, {40.0, 4.99, 0.02}, {8, 0, 1}},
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


// Calls of several owners share one order: due time, then the order they were (re-)armed in.
class Logger : public Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string name_in_log;
    Ref<Logger> victim;  // cancelled by Strike
    void Note() { log->push_back(name_in_log); }
    void Strike() {
        log->push_back(name_in_log + "!");
        if (victim) victim->cancel_invoke();
    }
    void Rearm() {
        log->push_back(name_in_log + "~");
        cancel_invoke();
        invoke(&Logger::Note, 0.3);  // takes the slot the cancelled call left
    }
};
STEPPE_COMPONENT(Logger).op("Note", &Logger::Note).op("Strike", &Logger::Strike).op("Rearm", &Logger::Rearm);

struct LoggerWorld : TestWorld {
    std::vector<std::string> log;
    Logger* add(const std::string& name) {
        auto* l = make_with<Logger>(name);
        l->log = &log;
        l->name_in_log = name;
        return l;
    }
};

TEST(Scheduling, OneFrameFiresItsCallsInDueOrderNotTheOrderScheduled) {
    LoggerWorld w;
    const std::vector<std::pair<std::string, double>> calls = {
        {"c", 0.0100}, {"b", 0.0099}, {"a", 0.0098},  // a few 0.1 ms apart, scheduled latest first
        {"e", 0.0300}, {"d", 0.0200}, {"f", 0.0300},
    };
    for (const auto& [name, delay] : calls) w.add(name)->invoke(&Logger::Note, delay);
    w.rt.step(0.05);
    EXPECT_EQ(w.log, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(Scheduling, CatchUpInterleavesOwnersInDueOrderTiesInArmingOrder) {
    LoggerWorld w;
    auto* a = w.add("A");
    auto* b = w.add("B");
    // Exact binary times, so the ties at 0.25 and 0.5 are real ties.
    a->invoke_repeating(&Logger::Note, 0.125, 0.125);
    b->invoke_repeating(&Logger::Note, 0.25, 0.25);
    w.rt.step(0.5);
    // 0.25: B was armed before A's re-arm; 0.5: B re-armed (at 0.25) before A (at 0.375).
    EXPECT_EQ(w.log, (std::vector<std::string>{"A", "B", "A", "A", "B", "A"}));
}

TEST(Scheduling, CancelDuringFiringStopsCallsDueLaterInTheSameFrame) {
    LoggerWorld w;
    auto* a = w.add("A");
    auto* b = w.add("B");
    auto* c = w.add("C");
    a->victim = b;
    a->invoke(&Logger::Strike, 0.05);
    b->invoke(&Logger::Note, 0.05);  // same time, after A's: cancelled before it fires
    b->invoke_repeating(&Logger::Note, 0.06, 0.1);
    c->invoke(&Logger::Note, 0.05);
    w.rt.step(0.1);
    EXPECT_EQ(w.log, (std::vector<std::string>{"A!", "C"}));
    EXPECT_FALSE(b->is_invoking());
    EXPECT_EQ(w.rt.scheduler().size(), 0u);
}

TEST(Scheduling, ACancelledCallsSlotServesANewCallOnlyAtItsOwnTime) {
    LoggerWorld w;
    auto* a = w.add("A");
    a->invoke_repeating(&Logger::Rearm, 0.05, 0.05);
    a->invoke(&Logger::Note, 0.5);  // its slot is taken again by Rearm's new call
    // At 0.05 Rearm cancels both calls and arms Note for 0.35 in the slot Rearm had; the stale
    // entry Rearm re-armed there for 0.1 must not fire it early.
    w.seconds(0.3);
    EXPECT_EQ(w.log, (std::vector<std::string>{"A~"}));
    w.seconds(0.1);
    EXPECT_EQ(w.log, (std::vector<std::string>{"A~", "A"}));
    w.seconds(0.5);
    EXPECT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.rt.scheduler().size(), 0u);
}

TEST(Scheduling, AnOwnerDestroyedAndItsSlotReusedNeverSeesTheOldCalls) {
    LoggerWorld w;
    auto* a = w.add("A");
    const ObjectId old_id = a->id();
    a->invoke_repeating(&Logger::Note, 0.0, 0.0);
    w.frames(1);
    ASSERT_EQ(w.log.size(), 1u);
    w.rt.destroy(&a->game_object());  // ids freed now, memory at the end of the frame
    auto* b = w.add("B");
    ASSERT_EQ(b->id().index, old_id.index) << "the new component must take the freed slot";
    w.frames(3);
    EXPECT_EQ(w.log, (std::vector<std::string>{"A"}));
    EXPECT_FALSE(b->is_invoking());
    EXPECT_EQ(w.rt.scheduler().size(), 0u);
}

TEST(Scheduling, DestroyingManyOwnersEndsExactlyTheirCalls) {
    LoggerWorld w;
    std::vector<Logger*> loggers;
    for (int i = 0; i < 300; ++i) {
        loggers.push_back(w.add("L" + std::to_string(i)));
        loggers.back()->invoke_repeating(&Logger::Note, 0.01 * (i % 7), 0.1);
        loggers.back()->invoke(&Logger::Strike, 1.0);
    }
    for (int i = 0; i < 300; i += 2) w.rt.destroy(&loggers[i]->game_object());
    w.frames(1);
    EXPECT_EQ(w.rt.scheduler().size(), 300u);  // two calls each for the 150 left
    for (int i = 1; i < 300; i += 2) EXPECT_TRUE(loggers[i]->is_invoking(&Logger::Strike));
    w.log.clear();
    w.seconds(0.5);
    for (const std::string& name : w.log) EXPECT_EQ(std::stoi(name.substr(1)) % 2, 1) << name;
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

// The waiting calls come out in (clock, due, order) order wherever they wait: in the wheel on
// either side of its turning point, beyond its 16 s reach, cancelled ones left out.
TEST(Scheduling, PendingCallsComeInDueOrderAcrossTheWheelAndBeyondIt) {
    TestWorld w;
    w.seconds(20.0);  // the wheel has turned past its end once
    struct Armed {
        double delay;
        bool real;
        bool cancelled;
    };
    const std::vector<Armed> table = {
        {0.5, false, false},  {15.9, false, false}, {0.5, false, false},  {3.0, true, false},
        {16.5, false, false}, {1e6, false, false},  {7.25, false, true},  {40.0, true, false},
        {0.0, false, false},  {12.0, true, true},   {40.0, false, false}, {0.004, true, false},
    };
    std::vector<std::pair<int, double>> expected;  // clock, due
    for (const Armed& a : table) {
        auto* t = w.make_with<Ticker>("t");
        if (a.real) t->invoke_real(&Ticker::Tock, a.delay);
        else t->invoke(&Ticker::Tock, a.delay);
        if (a.cancelled) t->cancel_invoke(&Ticker::Tock);
        else expected.emplace_back(a.real ? 1 : 0, (a.real ? w.rt.real_time() : w.rt.time()) + a.delay);
    }
    std::sort(expected.begin(), expected.end());
    std::vector<Scheduler::PendingCall> calls;
    w.rt.scheduler().pending_calls(calls);
    std::vector<std::pair<int, double>> got;
    for (const auto& c : calls) got.emplace_back(static_cast<int>(c.clock), c.due);
    EXPECT_EQ(got, expected);
    // A few seconds on, those due have fired and the rest keep their order.
    w.seconds(4.0);
    const double scaled = w.rt.time(), real = w.rt.real_time();
    std::erase_if(expected, [&](const auto& e) { return e.second <= (e.first ? real : scaled) + 1e-9; });
    w.rt.scheduler().pending_calls(calls);
    got.clear();
    for (const auto& c : calls) got.emplace_back(static_cast<int>(c.clock), c.due);
    EXPECT_EQ(got, expected);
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
    Routine Every(double seconds, int* count) {
        for (;;) {
            co_await wait(seconds);
            ++*count;
        }
    }
    Routine Once(std::string name, WaitKind kind, double seconds) {
        co_await WaitAwaiter{kind, seconds};
        trace.push_back(name);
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

struct WaitCase {
    double wait;
    std::vector<double> frames;  // real frame lengths
    std::vector<int> resumes_per_frame;
};

TEST(Routines, TimedWaitsAcrossLongFramesResumeOncePerWait) {
    // Each wait counts from the game time it began in: a long frame resumes a routine once, and
    // the next wait starts from there (unlike a repeating call, nothing is caught up).
    const std::vector<WaitCase> cases = {
        {0.1, {0.35, 0.01, 0.1, 0.1}, {1, 0, 1, 1}},
        {0.0, {0.5, 0.5, 0.5}, {1, 1, 1}},  // wait(0): the next frame, however long this one
        {2.0, {0.5, 0.5, 0.5, 0.6, 30.0, 0.1}, {0, 0, 0, 1, 1, 0}},
        {20.0, {19.99, 0.02, 19.99, 0.02}, {0, 1, 0, 1}},
    };
    for (const WaitCase& c : cases) {
        TestWorld w;
        auto* r = w.make_with<Runner>("r");
        int count = 0;
        r->start_routine(r->Every(c.wait, &count));
        std::vector<int> got;
        for (double f : c.frames) {
            const int before = count;
            w.rt.step(f);
            got.push_back(count - before);
        }
        EXPECT_EQ(got, c.resumes_per_frame) << "wait " << c.wait;
    }
}

TEST(Routines, AFrameResumesScaledThenRealThenNextFrameWaits) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    r->start_routine(r->Once("F1", WaitKind::Frame, 0));
    r->start_routine(r->Once("R", WaitKind::Real, 0.01));
    r->start_routine(r->Once("S2", WaitKind::Scaled, 0.01));
    r->start_routine(r->Once("S1", WaitKind::Scaled, 0.005));
    r->start_routine(r->Once("S3", WaitKind::Scaled, 0.01));  // equal wake: after S2
    r->start_routine(r->Once("F2", WaitKind::Frame, 0));
    w.frames(1);
    EXPECT_EQ(r->trace, (std::vector<std::string>{"S1", "S2", "S3", "R", "F1", "F2"}));
    EXPECT_EQ(w.rt.routines().size(), 0u);
}

TEST(Routines, AStoppedRoutinesSlotServesANewOneOnlyAtItsOwnTime) {
    TestWorld w;
    auto* r = w.make_with<Runner>("r");
    int fast = 0, slow = 0;
    const RoutineHandle h = r->start_routine(r->Every(0.05, &fast));
    r->stop_routine(h);
    const RoutineHandle again = r->start_routine(r->Every(1.0, &slow));  // takes the freed slot
    ASSERT_EQ(again.slot, h.slot);
    EXPECT_FALSE(r->is_running(h));
    EXPECT_TRUE(r->is_running(again));
    w.seconds(0.5);
    EXPECT_EQ(fast + slow, 0);  // the stale entry at 0.05 resumed nothing
    w.seconds(0.6);
    EXPECT_EQ(slow, 1);
}

TEST(Routines, AnOwnerDestroyedMidFrameIsNeverResumedEvenWhenItsSlotIsReused) {
    TestWorld w;
    auto* a = w.make_with<Runner>("a");
    int count = 0, timed = 0;
    const RoutineHandle h = a->start_routine(a->Loop(&count));
    a->start_routine(a->Every(0.01, &timed));
    const ObjectId old_id = a->id();
    w.frames(1);
    ASSERT_EQ(count, 2);
    ASSERT_EQ(timed, 1);
    w.rt.destroy(&a->game_object());
    a->stop_routine(h);  // its owner is going: it reads stopped at once, ends with the owner
    EXPECT_FALSE(a->is_running(h));
    auto* b = w.make_with<Runner>("b");
    ASSERT_EQ(b->id().index, old_id.index) << "the new component must take the freed slot";
    w.frames(3);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(timed, 1);
    EXPECT_EQ(w.rt.routines().size(), 0u);
    EXPECT_TRUE(b->trace.empty());
}

}  // namespace
