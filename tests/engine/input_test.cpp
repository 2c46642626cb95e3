#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Input.hpp"

using namespace engine;

namespace {

// The phases of finger 0 over frames: each feed runs before the frame is read, then the frame ends.
std::vector<std::string> phases(const std::vector<std::function<void(Input&)>>& feeds) {
    Input input;
    std::vector<std::string> seen;
    const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    for (const auto& feed : feeds) {
        if (feed) feed(input);
        seen.push_back(input.touches().empty() ? "-" : names[static_cast<int>(input.touches()[0].phase)]);
        input.end_frame();
    }
    return seen;
}

TEST(InputTouches, EveryPhaseIsSeenForAFrame) {
    auto begin = [](float x) { return [x](Input& i) { i.touch_begin({x, 0}); }; };
    auto move = [](Input& i) { i.touch_move({5, 0}); };
    auto end = [](Input& i) { i.touch_end(); };
    auto cancel = [](Input& i) { i.touch_cancel(); };
    struct Case {
        const char* name;
        std::vector<std::function<void(Input&)>> feeds;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"drag", {begin(1), move, nullptr, end, nullptr}, {"Began", "Moved", "Stationary", "Ended", "-"}},
        {"tap in one frame", {[](Input& i) { i.touch_begin({1, 0}); i.touch_end(); }, nullptr, nullptr},
         {"Began", "Ended", "-"}},
        {"touch again as the last one ends",
         {begin(1), [](Input& i) { i.touch_end(); i.touch_begin({9, 0}); }, nullptr, nullptr},
         {"Began", "Ended", "Began", "Stationary"}},
        {"cancelled", {begin(1), cancel, nullptr}, {"Began", "Canceled", "-"}},
    };
    for (const Case& c : cases) EXPECT_EQ(phases(c.feeds), c.expected) << c.name;
}

TEST(InputTouches, MovesAddUpWithinAFrame) {
    Input input;
    input.touch_begin({10, 10});
    input.end_frame();
    input.touch_move({3, 0});
    input.touch_move({2, 1});
    ASSERT_EQ(input.touch_count(), 1);
    EXPECT_EQ(input.touches()[0].delta, glm::vec2(5, 1));
    EXPECT_EQ(input.touches()[0].position, glm::vec2(15, 11));
    input.end_frame();
    EXPECT_EQ(input.touches()[0].delta, glm::vec2(0, 0));
}

TEST(InputKeys, APressIsDownForOneFrameAndUpTheNext) {
    Input input;
    input.press_key("F12");
    EXPECT_TRUE(input.key_down("F12"));
    EXPECT_TRUE(input.key("F12"));
    input.end_frame();
    EXPECT_FALSE(input.key_down("F12"));
    EXPECT_FALSE(input.key("F12"));
    input.set_button("RB", true);
    EXPECT_TRUE(input.button_down("RB"));
    input.end_frame();
    EXPECT_TRUE(input.button("RB"));
    EXPECT_FALSE(input.button_down("RB"));
    input.set_button("RB", false);
    EXPECT_TRUE(input.button_up("RB"));
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.0f);
    input.set_axis("Vertical", 0.5f);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.5f);
}

}  // namespace
