/*
 * Checks that a Dropdown keeps its value, its caption text and its change event in step. The
 * fixture has three options, a caption Text on a child object and a listener that collects
 * reported values in events. The tests set values with and without notification, swap the options
 * underneath a chosen value, and take the caption away. SetUp runs no frame, because one test
 * needs to see the caption before and after the dropdown starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

class UiDropdown : public ::testing::Test {
protected:
    void SetUp() override {
        dropdown = world.make_with<Dropdown>("Quality");
        caption = world.make("Label", &dropdown->game_object())->add_component<Text>();
        dropdown->options = {"Low", "Medium", "High"};
        dropdown->caption_text = caption;
        dropdown->on_value_changed.add_listener([this](int v) { events.push_back(v); }).keep();
    }
    TestWorld world;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> events;
};

TEST_F(UiDropdown, SetValueClampsToTheOptionsAndTellsOnlyChanges) {
    struct Step {
        int input;
        int expected;
        const char* shown;
        std::vector<int> events_so_far;
    };
    // The steps build on each other: the value carries over and events_so_far is the whole
    // history. With three options 5 clamps to index 2, and the following 2 is then no change.
    const std::vector<Step> steps = {
        {5, 2, "High", {2}},
        {2, 2, "High", {2}},  // the same entry: no event
        {-4, 0, "Low", {2, 0}},
        {1, 1, "Medium", {2, 0, 1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "set " << s.input);
        dropdown->set_value(s.input);
        EXPECT_EQ(dropdown->value(), s.expected);
        EXPECT_EQ(caption->text, s.shown);
        EXPECT_EQ(events, s.events_so_far);
    }
}

TEST_F(UiDropdown, WithoutNotifyShowsTheLabelButRaisesNothing) {
    dropdown->set_value_without_notify(2);
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(caption->text, "High");
    EXPECT_TRUE(events.empty());
}

TEST_F(UiDropdown, ChangedOptionsReadClampedAndRefreshShowsThem) {
    dropdown->set_value(2);
    dropdown->options = {"Only"};
    // The stored choice of 2 lies past the single remaining option, so it reads as index 0 without
    // a set_value call.
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "High");  // shown until refreshed
    dropdown->refresh_shown_value();
    EXPECT_EQ(caption->text, "Only");

    dropdown->clear_options();
    dropdown->refresh_shown_value();
    EXPECT_EQ(dropdown->value(), 0);
    EXPECT_EQ(caption->text, "");
    dropdown->set_value(3);  // nothing to choose from
    EXPECT_EQ(dropdown->value(), 0);
    // Just the first set_value(2) was reported: shrinking or clearing the options, refreshing, and
    // setting a value on an empty list raise no event.
    EXPECT_EQ(events, std::vector<int>{2});

    dropdown->add_options({"A", "B"});
    dropdown->set_value(1);
    EXPECT_EQ(caption->text, "B");
}

TEST_F(UiDropdown, StartShowsTheChosenLabel) {
    // With no caption attached, the next call can change the value without writing a label, which
    // leaves the text empty until start.
    dropdown->caption_text.reset();
    dropdown->set_value_without_notify(1);
    dropdown->caption_text = caption;  // as scene data leaves it: a value and a label not yet shown
    EXPECT_EQ(caption->text, "");
    world.frames(1);
    EXPECT_EQ(caption->text, "Medium");
}

TEST_F(UiDropdown, AGoneCaptionIsSkipped) {
    world.rt.destroy(&caption->game_object());
    // Lets the frame end, when the destroyed object is really released; from here on the caption
    // pointer must not be read.
    world.frames(1);
    dropdown->set_value(1);
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(events, std::vector<int>{1});
}

}  // namespace
