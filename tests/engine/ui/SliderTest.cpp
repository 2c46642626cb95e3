/*
 * Drives a Slider through its setters and range fields, then compares the value read back with the
 * events it raised. The fixture's helper builds a slider in the test's world and attaches a
 * listener that appends to one shared list. The list therefore shows both how often the change
 * event fired and with which values. The last test listens through scene-event bindings on a
 * recorder component instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Slider.hpp"
#include "engine/ui/UiTestRecorder.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;
using steppe_test::UiRecorder;

namespace {

class UiSlider : public ::testing::Test {
protected:
    // The range is written before the listener is attached, so setting up a slider adds nothing to
    // events.
    Slider* make_slider(float min, float max, bool whole) {
        Slider* s = world.make_with<Slider>("Slider");
        s->min_value = min;
        s->max_value = max;
        s->whole_numbers = whole;
        s->on_value_changed.add_listener([this](float v) { events.push_back(v); }).keep();
        return s;
    }
    TestWorld world;
    std::vector<float> events;
};

TEST_F(UiSlider, SetValueClampsRoundsAndTellsOnlyChanges) {
    struct Case {
        float min, max;
        bool whole;
        float input;
        float expected;
        bool raises;  // the value starts at the low end of the range
    };
    // In the {5, 1} row with input 0, the range reads 1 to 5, so 0 clamps to 1. The fresh slider
    // already shows 1, so no event is due. The -0.5 row covers halves below zero, which go away
    // from zero to -1.
    const std::vector<Case> cases = {
        {0, 1, false, 0.5f, 0.5f, true},   {0, 1, false, 5.0f, 1.0f, true},
        {0, 1, false, -3.0f, 0.0f, false},  // clamped onto the value it already had
        {0, 10, true, 2.6f, 3.0f, true},   {0, 10, true, 2.4f, 2.0f, true},
        {0, 10, true, 2.5f, 3.0f, true},   // halves away from zero
        {0, 10, true, 0.4f, 0.0f, false},  // rounds onto the value it already had
        {0, 10, true, 11.7f, 10.0f, true}, {-1, 1, true, -0.5f, -1.0f, true},
        {5, 1, false, 3.0f, 3.0f, true},                                      // a reversed range reads low to high
        {5, 1, false, 0.0f, 1.0f, false},  {2, 2, false, 7.0f, 2.0f, false},  // an empty range holds one value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "] whole " << c.whole << " set "
                                        << c.input);
        // The list is shared by the sliders of all rows, so events of an earlier row would spoil
        // this row's comparison.
        events.clear();
        Slider* s = make_slider(c.min, c.max, c.whole);
        s->set_value(c.input);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
        // The event carries the value as kept, not as passed in: an input of 11.7 must raise 10.
        EXPECT_EQ(events, c.raises ? std::vector<float>{c.expected} : std::vector<float>{});
    }
}

TEST_F(UiSlider, SameValueTwiceRaisesOnceAndWithoutNotifyRaisesNothing) {
    Slider* s = make_slider(0, 1, false);
    s->set_value(0.5f);
    s->set_value(0.5f);
    s->set_value(7.0f);
    s->set_value(1.0f);  // 7 was kept as 1
    EXPECT_EQ(events, (std::vector<float>{0.5f, 1.0f}));
    s->set_value_without_notify(0.25f);
    EXPECT_FLOAT_EQ(s->value(), 0.25f);
    // The silent write counts as the current value, so setting 0.25 again is no change and the
    // count stays at two.
    s->set_value(0.25f);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiSlider, NarrowedRangeConstrainsTheValueShown) {
    Slider* s = make_slider(0, 1, false);
    s->set_value(0.9f);
    // Narrowing the range changes what is read but raises no event: 0.9 now reads 0.5, the top of
    // the range, hence 1 when normalized.
    s->max_value = 0.5f;
    EXPECT_FLOAT_EQ(s->value(), 0.5f);
    EXPECT_FLOAT_EQ(s->normalized_value(), 1.0f);
    s->set_value(0.5f);  // the value shown already: nothing changes
    EXPECT_EQ(events, std::vector<float>{0.9f});
    s->whole_numbers = true;
    EXPECT_FLOAT_EQ(s->value(), 0.5f);  // rounding to 1 would leave the range: the range wins
}

TEST_F(UiSlider, NotANumberIsRefusedWithAnError) {
    Slider* s = make_slider(0, 1, false);
    s->set_value(0.4f);
    auto expected = world.expect_error("expected a number, got NaN");
    // Both setters refuse NaN and each logs, which makes the two errors counted below. Value and
    // events stay as the 0.4 left them.
    s->set_value(std::numeric_limits<float>::quiet_NaN());
    s->set_value_without_notify(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->value(), 0.4f);
    EXPECT_EQ(events, std::vector<float>{0.4f});
    EXPECT_EQ(world.errors(), 2u);
    EXPECT_TRUE(world.logged("expected a number, got NaN"));
}

TEST_F(UiSlider, BindingWithoutArgumentReceivesTheSlidersValue) {
    Slider* s = make_slider(0, 1, false);
    auto* recorder = world.make_with<UiRecorder>("Recorder");
    // Volume is bound without an argument and gets the new value, while HitWith is bound with a
    // fixed 3 and gets that instead of 0.25. One change runs both, in the order they were bound.
    s->on_value_changed.bind(recorder->binding(&UiRecorder::Volume));
    s->on_value_changed.bind(recorder->binding(&UiRecorder::HitWith, OpArg{3}));
    s->set_value(0.25f);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Volume 0.25", "HitWith 3"}));
}

}  // namespace
