#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.hpp"
#include "platform/Tween.hpp"
#include "support/TestWorld.hpp"

using namespace platform;
using steppe_test::TestWorld;

namespace {

// A value a tween can move: a plain field, and a setter that records every write.
class Bar : public engine::Component {
public:
    float value = 0.0f;
    std::vector<float> writes;
    float get() const { return value; }
    void set(float v) {
        value = v;
        writes.push_back(v);
    }
};

class TweenTest : public ::testing::Test {
protected:
    Bar* make_bar(float value = 0.0f) {
        Bar* b = world.make_with<Bar>("Bar");
        b->value = value;
        return b;
    }
    TweenId bar_tween(Bar* b, float end, float duration) {
        return tweens().to(
            *b, [b] { return b->get(); }, [b](float v) { b->set(v); }, end, duration);
    }
    Tween& tweens() { return Tween::of(world.rt); }
    void step(double seconds) { world.rt.step(seconds); }
    TestWorld world;
};

TEST(TweenEase, TheCurvesMeetTheirEnds) {
    struct Row {
        Ease curve;
        float half;
    };
    for (const Row& r : {Row{Ease::OutQuad, 0.75f}, Row{Ease::Linear, 0.5f}, Row{Ease::InOutQuad, 0.5f}}) {
        EXPECT_FLOAT_EQ(ease(r.curve, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(ease(r.curve, 0.5f), r.half);
        EXPECT_FLOAT_EQ(ease(r.curve, 1.0f), 1.0f);
    }
    EXPECT_FLOAT_EQ(ease(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_EQ(Tween::default_ease, Ease::OutQuad);
}

// Rows: start, end, duration, the frames stepped, and the value after each frame.
TEST_F(TweenTest, MovesFromTheCurrentValueWithTheDefaultEasingAndEndsExactly) {
    struct Row {
        float from, end, duration;
        std::vector<double> frames;
        std::vector<float> values;
    };
    const std::vector<Row> rows = {
        {0, 100, 1, {0.5, 0.25, 0.25}, {75, 93.75f, 100}},
        {40, 100, 2, {1, 5}, {85, 100}},                           // one long frame ends it
        {100, 0, 0.3f, {0.1, 0.1, 0.1}, {44.4444f, 11.1111f, 0}},  // 0.1 s frames: done in three
        {7, 3, 0, {0.1}, {3}},                                     // no duration: the end at the first advance
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.from << " to " << row.end << " over " << row.duration);
        Bar* bar = make_bar(row.from);
        const TweenId id = bar_tween(bar, row.end, row.duration);
        for (std::size_t i = 0; i < row.frames.size(); ++i) {
            step(row.frames[i]);
            EXPECT_NEAR(bar->value, row.values[i], 1e-3f) << "after frame " << i;
        }
        EXPECT_EQ(bar->writes.back(), row.end);  // exactly
        EXPECT_FALSE(tweens().active(id));
        world.rt.destroy(&bar->game_object());
    }
}

TEST_F(TweenTest, AFieldTweenReadsItsStartWhenItFirstAdvancesAndCompletesOnceAfterTheEnd) {
    Bar* bar = make_bar(10.0f);
    std::vector<float> seen_at_completion;
    const TweenId id =
        tweens().on_complete(tweens().set_ease(tweens().to(*bar, &Bar::value, 20.0f, 0.5f), Ease::Linear),
                             [&] { seen_at_completion.push_back(bar->value); });
    bar->value = 0.0f;  // changed after the tween was made, before it ran
    step(0.25);
    EXPECT_FLOAT_EQ(bar->value, 10.0f);  // from 0, half way
    step(0.25);
    step(0.25);
    EXPECT_EQ(seen_at_completion, std::vector<float>{20.0f});
    EXPECT_FALSE(tweens().active(id));
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, AFrameThatMakesATweenDoesNotAdvanceIt) {
    Bar* bar = make_bar();
    struct Starter : engine::Component {
        Bar* bar = nullptr;
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            Tween::of(runtime()).set_ease(Tween::of(runtime()).to(*bar, &Bar::value, 1.0f, 1.0f), Ease::Linear);
        }
    };
    world.make_with<Starter>("Starter")->bar = bar;
    step(0.5);
    EXPECT_FLOAT_EQ(bar->value, 0.0f);
    step(0.5);
    EXPECT_FLOAT_EQ(bar->value, 0.5f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    struct Row {
        bool complete;
        bool field;  // a tween of the field itself rather than through a getter and a setter
        float value;
        int completions;
    };
    for (const Row& row : {Row{false, false, 75.0f, 0}, Row{true, false, 100.0f, 1}, Row{false, true, 75.0f, 0},
                           Row{true, true, 100.0f, 1}}) {
        SCOPED_TRACE(std::string(row.complete ? "with completion" : "without completion") +
                     (row.field ? ", field" : ", setter"));
        Bar* bar = make_bar();
        int completions = 0;
        const TweenId made = row.field ? tweens().to(*bar, &Bar::value, 100.0f, 1.0f) : bar_tween(bar, 100.0f, 1.0f);
        const TweenId id = tweens().on_complete(made, [&] { ++completions; });
        step(0.5);
        tweens().kill(id, row.complete);
        EXPECT_FLOAT_EQ(bar->value, row.value);
        EXPECT_EQ(completions, row.completions);
        const std::size_t writes = bar->writes.size();
        step(1.0);
        EXPECT_EQ(bar->writes.size(), writes);  // nothing more
        EXPECT_FLOAT_EQ(bar->value, row.value);
        EXPECT_EQ(completions, row.completions);
        tweens().kill(id, true);  // an ended handle does nothing
        EXPECT_EQ(completions, row.completions);
        world.rt.destroy(&bar->game_object());
    }
}

TEST_F(TweenTest, KillingATargetsTweensLeavesOtherTargetsAlone) {
    Bar* capture = make_bar();
    Bar* fishing = make_bar();
    int captured = 0, caught = 0;
    tweens().on_complete(bar_tween(capture, 100.0f, 4.0f), [&] { ++captured; });
    bar_tween(capture, 50.0f, 2.0f);
    tweens().on_complete(bar_tween(fishing, 100.0f, 1.0f), [&] { ++caught; });
    step(0.5);
    EXPECT_EQ(tweens().count(*capture), 2);
    EXPECT_EQ(tweens().kill(*capture), 2);
    capture->value = 0.0f;  // "stop the tweens of the bar; set its value to 0"
    step(1.0);
    EXPECT_FLOAT_EQ(capture->value, 0.0f);
    EXPECT_EQ(captured, 0);
    EXPECT_FLOAT_EQ(fishing->value, 100.0f);
    EXPECT_EQ(caught, 1);
    EXPECT_EQ(tweens().count(*capture), 0);
}

TEST_F(TweenTest, ScaledTimeStandsAtTimeScaleZeroRealTimeGoesOn) {
    Bar* scaled = make_bar();
    Bar* real = make_bar();
    tweens().set_ease(bar_tween(scaled, 10.0f, 1.0f), Ease::Linear);
    tweens().set_real_time(tweens().set_ease(bar_tween(real, 10.0f, 1.0f), Ease::Linear));
    world.rt.set_time_scale(0.0);
    step(0.5);
    EXPECT_FLOAT_EQ(scaled->value, 0.0f);
    EXPECT_FLOAT_EQ(real->value, 5.0f);
    world.rt.set_time_scale(2.0);
    step(0.25);
    EXPECT_FLOAT_EQ(scaled->value, 5.0f);
    EXPECT_FLOAT_EQ(real->value, 7.5f);
}

// The blink of a face: to 100, then to 0, then the start step again, which makes the next round.
TEST_F(TweenTest, SequencesRunStepByStepAndEndWithTheirFirstUnfinishedStep) {
    Bar* weight = make_bar();
    std::vector<std::string> log;
    std::function<void()> round = [&] {
        log.push_back("round");
        Tween& t = tweens();
        const TweenId up = t.set_ease(bar_tween(weight, 100.0f, 0.5f), Ease::Linear);
        const TweenId down = t.set_ease(bar_tween(weight, 0.0f, 0.5f), Ease::Linear);
        t.then(t.then(up, down), t.call(*weight, [&] { round(); }));
    };
    round();
    step(0.25);
    EXPECT_FLOAT_EQ(weight->value, 50.0f);
    step(0.25);
    EXPECT_FLOAT_EQ(weight->value, 100.0f);
    step(0.25);                             // the next step starts in the frame after its predecessor ended
    EXPECT_FLOAT_EQ(weight->value, 50.0f);  // from where the first step left it
    step(0.25);
    EXPECT_FLOAT_EQ(weight->value, 0.0f);
    step(0.1);
    EXPECT_EQ(log, (std::vector<std::string>{"round", "round"}));
    EXPECT_EQ(tweens().count(*weight), 3);  // the next round waits in line

    // Killed with completion, every step of the target ends in order, but not the round its
    // completion makes anew.
    EXPECT_EQ(tweens().kill(*weight, true), 3);
    EXPECT_FLOAT_EQ(weight->value, 0.0f);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(tweens().count(*weight), 3);
    EXPECT_EQ(tweens().kill(*weight), 3);  // without: all gone, nothing runs
    step(2.0);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    Bar* bar = make_bar();
    Bar* other = make_bar();
    int completions = 0, writes = 0;
    const TweenId id = tweens().on_complete(
        tweens().to(
            *bar, [bar] { return bar->value; }, [bar, &writes](float v) { ++writes, bar->set(v); }, 100.0f, 1.0f),
        [&] { ++completions; });
    const TweenId after = tweens().then(id, bar_tween(other, 5.0f, 0.1f));
    step(0.5);
    const int writes_before = writes;
    world.rt.destroy(&bar->game_object());  // freed at the end of this frame
    step(0.1);
    EXPECT_FALSE(tweens().active(id));
    EXPECT_FALSE(tweens().active(after));  // the rest of its sequence ends with it
    EXPECT_EQ(writes, writes_before);      // the setter never reached the freed bar
    EXPECT_EQ(completions, 0);
    step(1.0);
    EXPECT_FLOAT_EQ(other->value, 0.0f);

    Bar* gone = make_bar();
    world.rt.destroy(&gone->game_object());  // gone at once, freed at the end of the frame
    EXPECT_FALSE(tweens().to(*gone, &Bar::value, 1.0f, 1.0f));
}

TEST_F(TweenTest, ASetterMayKillItsOwnTweenAndStartAnother) {
    Bar* bar = make_bar();
    TweenId first, second;
    first = tweens().to(
        *bar, [bar] { return bar->value; },
        [&](float v) {
            bar->value = v;
            if (second) return;
            tweens().kill(first);
            second = tweens().set_ease(tweens().to(*bar, &Bar::value, -10.0f, 0.1f), Ease::Linear);
        },
        100.0f, 1.0f);
    step(0.1);
    EXPECT_FALSE(tweens().active(first));
    EXPECT_TRUE(tweens().active(second));
    step(0.1);
    step(0.1);
    EXPECT_FLOAT_EQ(bar->value, -10.0f);
    EXPECT_FALSE(first == second);
}

TEST_F(TweenTest, OnTheSameValueTheTweenMadeLaterWinsAlsoInAReusedSlot) {
    Bar* bar = make_bar();
    Bar* other = make_bar();
    std::vector<std::string> writers;
    auto writer = [&](const char* who) {
        return [&writers, who, bar](float v) {
            bar->value = v;
            writers.push_back(who);
        };
    };
    const TweenId brief = bar_tween(other, 1.0f, 0.1f);
    const TweenId early = tweens().to(
        *bar, [bar] { return bar->value; }, writer("early"), 100.0f, 10.0f);
    step(0.1);
    step(0.1);  // `brief` has ended; its slot is free from the next frame on
    step(0.1);
    const TweenId late = tweens().to(
        *bar, [bar] { return bar->value; }, writer("late"), -100.0f, 10.0f);
    EXPECT_EQ(late.index, brief.index);
    EXPECT_LT(late.index, early.index);
    writers.clear();
    step(0.1);
    step(0.1);
    EXPECT_EQ(writers, (std::vector<std::string>{"early", "late", "early", "late"}));
}

TEST_F(TweenTest, ThenRefusesAStartedOrAlreadyChainedStep) {
    Bar* bar = make_bar();
    const TweenId a = bar_tween(bar, 1.0f, 1.0f);
    const TweenId b = bar_tween(bar, 2.0f, 1.0f);
    const TweenId c = bar_tween(bar, 3.0f, 1.0f);
    EXPECT_EQ(tweens().then(a, b), b);
    EXPECT_FALSE(tweens().then(c, b));  // b already follows a
    EXPECT_FALSE(tweens().then(a, c));  // a already has a next step
    step(0.1);
    const TweenId d = bar_tween(bar, 4.0f, 1.0f);
    EXPECT_FALSE(tweens().then(d, c));  // c has started
    EXPECT_TRUE(tweens().waiting(b));
    EXPECT_FALSE(tweens().waiting(c));
}

}  // namespace
