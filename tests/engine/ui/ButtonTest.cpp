/*
 * Clicks a Button through click() and reads back what ran from one shared list of calls, to which
 * two bound UiRecorder methods and two listener lambdas append. SetUp wires these four receivers
 * in a fixed order and runs a frame, so a click that gets through adds four entries. The other
 * tests switch the button off in several ways, or destroy it, and expect the list to stay empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.hpp"
#include "support/TestWorld.hpp"
#include "engine/ui/UiTestRecorder.hpp"

using namespace engine;
using steppe_test::TestWorld;
using steppe_test::UiRecorder;

namespace {

class UiButton : public ::testing::Test {
public:
    void SetUp() override {
        canvas = world.make("Canvas");
        button = world.make("Play", canvas)->add_component<Button>();
        recorder = world.make_with<UiRecorder>("Recorder");
        // The wiring order matters: the first test compares the recorded calls entry by entry,
        // bindings before listeners.
        button->on_click.bind(recorder->binding(&UiRecorder::Hit));
        button->on_click.bind(recorder->binding(&UiRecorder::HitWith, OpArg{7}));
        button->on_click.add_listener([this] { recorder->calls.push_back("listener A"); }).keep();
        button->on_click.add_listener([this] { recorder->calls.push_back("listener B"); }).keep();
        world.frames(1);
    }
    TestWorld world;
    GameObject* canvas = nullptr;
    Button* button = nullptr;
    UiRecorder* recorder = nullptr;
};

TEST_F(UiButton, ClickRunsBindingsThenListenersInOrder) {
    button->click();
    const std::vector<std::string> expected = {"Hit", "HitWith 7", "listener A", "listener B"};
    EXPECT_EQ(recorder->calls, expected);
    button->click();
    // The list is not cleared between the clicks, so 4 + 4 = 8 shows that the receivers stay
    // attached after a click.
    EXPECT_EQ(recorder->calls.size(), 8u);
}

TEST_F(UiButton, ClickOnAnUnreachableButtonDoesNothing) {
    struct Case {
        const char* name;
        std::function<void(UiButton&)> make_unreachable;
        std::function<void(UiButton&)> restore;
    };
    const std::vector<Case> cases = {
        {"object inactive", [](UiButton& t) { t.button->game_object().set_active(false); },
         [](UiButton& t) { t.button->game_object().set_active(true); }},
        {"parent inactive", [](UiButton& t) { t.canvas->set_active(false); },
         [](UiButton& t) { t.canvas->set_active(true); }},
        {"component disabled", [](UiButton& t) { t.button->set_enabled(false); },
         [](UiButton& t) { t.button->set_enabled(true); }},
        {"not interactable", [](UiButton& t) { t.button->interactable = false; },
         [](UiButton& t) { t.button->interactable = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the four entries left by the previous case's restoring click; without this the
        // emptiness check below would fail from the second case on.
        recorder->calls.clear();
        c.make_unreachable(*this);
        EXPECT_FALSE(button->accepts_input());
        button->click();
        EXPECT_TRUE(recorder->calls.empty());
        // Undone before the next case, so that a later case is refused for its own reason and not
        // for one left over.
        c.restore(*this);
        button->click();  // reachable again: the same button clicks as before
        EXPECT_EQ(recorder->calls.size(), 4u);
    }
}

TEST_F(UiButton, ClickOnADestroyedButtonDoesNothing) {
    world.rt.destroy(&button->game_object());
    button->click();  // still in memory until the end of the frame
    EXPECT_TRUE(recorder->calls.empty());
}

}  // namespace
