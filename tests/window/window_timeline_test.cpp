// A replay watched in a headless window with its timeline: keys and the slider move it to frames
// whose state hash is the straight replay's.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/render/Png.hpp"
#include "host/Cli.hpp"
#include "host/ReplaySession.hpp"
#include "support/TestWorld.hpp"
#include "window/GameWindow.hpp"
#include "window/ReplayTimeline.hpp"

namespace window_timeline_test {

namespace fs = std::filesystem;
using steppe::host::ReplaySession;
using steppe::window::FrameInput;

// A temporary folder of its own for each test, removed with everything in it when the fixture
// goes. If it cannot be made, the path stays empty, and SetUp stops there.
struct TimelineFolder {
    fs::path path;
    TimelineFolder() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string,
        // and it holds the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "steppe-timeline-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TimelineFolder() {
        // The overload with an error code is used because a destructor must not throw when the
        // folder cannot be removed.
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// Collects the replay's messages instead of printing them. The streams stand before output because
// members are initialised in order and output is built from them.
struct Muted {
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
};

// One draw's key presses; a key listed several times counts as that many presses.
FrameInput pressing(std::vector<std::string> keys) {
    FrameInput in;
    in.keys_pressed = std::move(keys);
    return in;
}

// The three flags make up a drag over several draws: pressed and held to grab, held alone to move,
// released alone to let go.
FrameInput pointer_at(glm::vec2 at, bool pressed, bool held, bool released) {
    FrameInput in;
    in.pointer = at;
    in.pointer_pressed = pressed;
    in.pointer_held = held;
    in.pointer_released = released;
    return in;
}

// Records a run and then replays it straight through without a window, keeping the hash of each
// frame. Wherever the timeline goes, its hash can be compared with the entry of the same number.
class Timeline : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // on disk before the run reads it. It lasts 120 + 80 = 200 frames.
        std::ofstream(dir.path / "walk.steppe") << "axis Vertical 1\naxis Horizontal 0.5\nframes 120\n"
                                                   "axis Horizontal -1\nframes 80\n";
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(steppe::host::run_cli({"run", (dir.path / "walk.steppe").string(), "--scene", "OpenWorld", "--record",
                                         rec().string(), "--content", options().content_dir.string()},
                                        in, out, err),
                  0)
            << err.str();
        ReplaySession straight(options(), muted.output, muted.output);
        // The state before the first step is kept too, so hashes[n] is the state after n frames.
        hashes.push_back(straight.host().state_hash().total);
        while (!straight.at_end()) {
            straight.step(1);
            hashes.push_back(straight.host().state_hash().total);
        }
    }
    fs::path rec() const { return dir.path / "walk.rec"; }
    steppe::host::ReplayOptions options() const {
        steppe::host::ReplayOptions o;
        o.file = rec();
        o.content_dir = steppe_test::repo_content();
        return o;
    }
    // Declared first and so destroyed last, after the other members.
    TimelineFolder dir;
    Muted muted;
    std::vector<std::uint64_t> hashes;  // the straight replay's, frame by frame from 0
};

TEST_F(Timeline, KeysAndTheSliderMoveTheReplayToFramesOfTheStraightReplay) {
    // 200 frames and the starting state make 201 hashes.
    ASSERT_EQ(hashes.size(), 201u);
    // The window uses the session's host and the timeline uses both, so they are made in this
    // order and destroyed in reverse.
    ReplaySession session(options(), muted.output, muted.output);
    steppe::window::GameWindow window(session.host(), {.headless = true});
    steppe::window::ReplayTimeline timeline(session, window);
    for (int i = 0; i < 30; ++i) timeline.frame({});  // playing: one frame a draw
    EXPECT_EQ(timeline.position(), 30u);
    timeline.frame(pressing({"space"}));
    EXPECT_TRUE(window.paused());
    // Three presses in one draw move three frames, from 30 to 33; the empty draw after them adds
    // none, as the replay is paused.
    timeline.frame(pressing({"right", "right", "right"}));
    timeline.frame({});
    EXPECT_EQ(timeline.position(), 33u);

    const std::uint64_t generation = session.generation();
    timeline.frame(pressing({"left"}));
    EXPECT_EQ(timeline.position(), 32u);
    EXPECT_GT(session.generation(), generation) << "a step back re-simulates";
    EXPECT_EQ(timeline.hash(), hashes[32]);

    // Drags along the slider, forward and then back: the replay goes where it is let go.
    const steppe::window::UiRect slider = timeline.slider_rect();
    // With more than 100 pixels for 200 frames, one pixel stands for fewer than two frames, which
    // the tolerance below relies on.
    ASSERT_GT(slider.size.x, 100.0f);
    const float y = slider.min.y + slider.size.y * 0.5f;
    // The shares aim at frames 160 and 60. The place reached may be up to 12 frames off, but its
    // hash must be exactly that frame's.
    for (const float share : {0.8f, 0.3f}) {
        const glm::vec2 from{slider.min.x + slider.size.x * 0.5f, y}, to{slider.min.x + slider.size.x * share, y};
        timeline.frame(pointer_at(from, true, true, false));
        timeline.frame(pointer_at(to, false, true, false));
        timeline.frame(pointer_at(to, false, false, true));
        const std::uint64_t at = timeline.position();
        EXPECT_NEAR(static_cast<double>(at), 200.0 * share, 12.0) << "let go at " << share;
        // Guards the index into hashes on the next line.
        ASSERT_LE(at, 200u);
        EXPECT_EQ(timeline.hash(), hashes[at]) << "frame " << at;
        EXPECT_TRUE(window.paused());
    }
    // The window with its strip, kept to be looked at.
    const fs::path shot = fs::path(STEPPE_TEST_BINARY_DIR) / "window" / "replay-timeline.png";
    fs::create_directories(shot.parent_path());
    std::string error;
    EXPECT_TRUE(engine::write_png(window.pixels(), shot, error)) << error;

    timeline.frame(pressing({"end"}));
    EXPECT_EQ(timeline.position(), 200u);
    EXPECT_EQ(timeline.hash(), hashes[200]);
    timeline.frame(pressing({"home"}));
    EXPECT_EQ(timeline.position(), 0u);
    EXPECT_EQ(timeline.hash(), hashes[0]);
    // The replay matches its recording, so there is no difference to go to: the call returns false
    // and the note says why.
    EXPECT_FALSE(timeline.to_first_difference());
    EXPECT_NE(timeline.note().find("every recorded hash is equal"), std::string::npos);
}

}  // namespace window_timeline_test
