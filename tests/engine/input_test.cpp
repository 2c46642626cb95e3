/*
 * Feeds touches, keys, buttons and axes into an Input and checks what it reports frame by frame. A
 * frame follows a fixed order: feed, read, then end_frame(), which drops one-frame states and
 * moves touches on to their next phase. The journal test records the changes of a live Input and
 * applies them to a fresh one, which must then give the same readings.
 */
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
    // Indexed by the numeric value of a touch's phase, so the order must match the enumerators.
    const char* names[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
    for (const auto& feed : feeds) {
        // An empty function stands for a frame in which nothing is fed.
        if (feed) feed(input);
        seen.push_back(input.touches().empty() ? "-" : names[static_cast<int>(input.touches()[0].phase)]);
        input.end_frame();
    }
    return seen;
}

// A phase that arrives while another is waiting to be seen is held back for a later frame, so code
// that polls once per frame misses none.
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
        {"tap in one frame",
         {[](Input& i) {
              // Both calls fall in the first frame, which still shows Began; Ended follows in the
              // second, although nothing is fed then.
              i.touch_begin({1, 0});
              i.touch_end();
          },
          nullptr, nullptr},
         {"Began", "Ended", "-"}},
        {"touch again as the last one ends",
         {begin(1),
          [](Input& i) {
              // The old touch shows Ended in this frame, and the new one waits: Began comes a
              // frame later and Stationary after that.
              i.touch_end();
              i.touch_begin({9, 0});
          },
          nullptr, nullptr},
         {"Began", "Ended", "Began", "Stationary"}},
        {"cancelled", {begin(1), cancel, nullptr}, {"Began", "Canceled", "-"}},
    };
    for (const Case& c : cases) EXPECT_EQ(phases(c.feeds), c.expected) << c.name;
}

// Moves are relative and are summed until the frame ends: (3, 0) + (2, 1) gives a delta of (5, 1)
// and takes the position from (10, 10) to (15, 11). end_frame() clears the delta.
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

// press_key() needs no release: the key is let go by end_frame(). A button set with set_button()
// stays held until it is set to false, and only its down edge ends with the frame.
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
    // An axis that was never set reads 0.
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.0f);
    input.set_axis("Vertical", 0.5f);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0.5f);
}

}  // namespace

namespace input_journal_test {

// What a session feeds, frame by frame; a journal keeps only what changed, and applying it to a
// fresh input state gives the same readings every frame.
TEST(InputJournal, KeepsEachChangeAndReplaysToTheSameReadings) {
    const std::vector<std::function<void(engine::Input&)>> frames = {
        [](engine::Input& i) {
            i.set_axis("Horizontal", 0.5f);
            i.set_button("Fire", true);
            i.touch_begin({3, 4}, 1);
        },
        [](engine::Input& i) {
            i.set_axis("Horizontal", 0.5f);
            i.set_button("Fire", true);
            i.hold_key("w", true);
            i.touch_move({1, 0}, 1);
        },
        [](engine::Input& i) {
            i.hold_key("w", true);
            i.set_button("Fire", false);
            i.press_key("k");
            i.touch_end(1);
        },
        [](engine::Input& i) {
            i.hold_key("w", false);
            i.set_axis("Horizontal", 0.0f);
            i.set_button("Jump", false);
        },
    };
    engine::Input live;
    std::vector<engine::InputEvent> journal;
    // The live input appends its changes to this vector, which the test owns and empties after
    // each frame.
    live.set_journal(&journal);
    std::vector<std::vector<engine::InputEvent>> per_frame;
    const auto reading = [](const engine::Input& i) {
        // Builds one string per frame, so that a single comparison covers the axis, the held and
        // one-frame states and each touch. The first frame reads "0.500000Fd-- 1:0": Fire held and
        // just down, finger 1 in phase 0.
        std::string s = std::to_string(i.axis("Horizontal")) + (i.button("Fire") ? "F" : "-") +
                        (i.button_down("Fire") ? "d" : "-") + (i.key("w") ? "W" : "-") + (i.key_down("k") ? "K" : "-");
        for (const engine::Touch& t : i.touches())
            s += " " + std::to_string(t.finger) + ":" + std::to_string(static_cast<int>(t.phase));
        return s;
    };
    std::vector<std::string> seen;
    for (const auto& feed : frames) {
        feed(live);
        // Copied before the clear, so each entry holds the changes of its own frame only. The
        // reading is taken before end_frame(), which would wipe the one-frame states.
        per_frame.push_back(journal);
        journal.clear();
        seen.push_back(reading(live));
        live.end_frame();
    }
    // Frame 2 repeats the axis, the button and nothing else that changes: only the key and the move.
    ASSERT_EQ(per_frame[1].size(), 2u);
    // Events keep the order in which they were fed, so the key comes before the touch move.
    EXPECT_EQ(per_frame[1][0].kind, engine::InputEvent::Kind::HoldKey);
    // Releasing a button never pressed is no change.
    EXPECT_EQ(per_frame[3].size(), 2u);

    engine::Input replayed;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        for (const engine::InputEvent& e : per_frame[f]) replayed.apply(e);
        EXPECT_EQ(reading(replayed), seen[f]) << "frame " << f;
        // The end of a frame is not in the journal; the replay has to call it at the same places
        // as the live run did.
        replayed.end_frame();
    }
}

}  // namespace input_journal_test
