/*
 * Checks when a Toggle tells its listeners about a change, and which ways of changing it count.
 * The fixture makes one toggle, records each state it raises in a list and runs a frame before the
 * test body starts. Tests then change the toggle from code or by click() and compare the list with
 * the states they expect.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Toggle.hpp"
#include "engine/ui/UiTestRecorder.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;
using steppe_test::UiRecorder;

namespace {

class UiToggle : public ::testing::Test {
protected:
    void SetUp() override {
        toggle = world.make_with<Toggle>("Toggle");
        toggle->on_value_changed.add_listener([this](bool on) { events.push_back(on); }).keep();
        world.frames(1);
    }
    TestWorld world;
    Toggle* toggle = nullptr;
    std::vector<bool> events;
};

TEST_F(UiToggle, ChangeEventOnlyWhenTheStateChanges) {
    toggle->set_is_on(true);
    toggle->set_is_on(true);
    toggle->set_is_on(false);
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    toggle->set_is_on_without_notify(true);
    EXPECT_TRUE(toggle->is_on);
    toggle->set_is_on(true);  // already on: nothing to tell
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(UiToggle, ClickFlipsOnlyWhenReachable) {
    toggle->click();
    toggle->click();
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    // The two clicks above left the toggle off. If either blocked click below got through, it
    // would add a third event.
    toggle->interactable = false;
    toggle->click();
    toggle->interactable = true;
    toggle->game_object().set_active(false);
    toggle->click();
    EXPECT_FALSE(toggle->is_on);
    EXPECT_EQ(events.size(), 2u);
    // Code still sets a hidden toggle, as the game does when it restores a stored option.
    toggle->set_is_on(true);
    EXPECT_EQ(events, (std::vector<bool>{true, false, true}));
}

TEST_F(UiToggle, BindingWithoutArgumentReceivesTheNewState) {
    auto* recorder = world.make_with<UiRecorder>("Recorder");
    // Flag takes a bool and receives the new state, while Hit takes nothing and is still called.
    // The calls come in binding order.
    toggle->on_value_changed.bind(recorder->binding(&UiRecorder::Flag));
    toggle->on_value_changed.bind(recorder->binding(&UiRecorder::Hit));
    toggle->click();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Flag on", "Hit"}));
}

}  // namespace
