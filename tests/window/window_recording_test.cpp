// A session played at the window and recorded replays with every hash equal; while a replay drives
// the game, the person at the window changes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "host/Recording.hpp"
#include "support/TestWorld.hpp"
#include "window/GameWindow.hpp"

namespace window_recording_test {

namespace fs = std::filesystem;
using steppe::window::FrameInput;

// Drives a headless window over a host playing the Menu scene, once with a recorder attached as
// the host's observer and once with the host marked as replaying. In the first test clicks and
// held keys enter through the window's frames, the host is finished, the recorder is closed, and
// the file it wrote is replayed by a separate call that shares only that file and the content
// folder. The second test sends similar input and checks that the game's state stays as it was.
struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "steppe-window-rec-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

struct Played {
    // The streams come before the output because members are built in declaration order and the
    // output is constructed from both.
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
};

// Clicks the drawn widget at `path`; false when it is not drawn.
bool click(steppe::window::GameWindow& window, const std::string& path) {
    for (const steppe::window::UiItem& item : window.layout().items)
        if (item.object->path() == path) {
            FrameInput in;
            in.pointer = item.rect.min + item.rect.size * 0.5f;
            // Press and release share one frame, so a single call is a whole click. The function
            // returns straight after that frame, because a new layout may invalidate the item
            // being looped over.
            in.pointer_pressed = in.pointer_released = true;
            window.frame(in);
            return true;
        }
    return false;
}

TEST(WindowRecording, APlayedSessionReplaysWithEveryHashEqual) {
    Folder dir;
    ASSERT_FALSE(dir.path.empty());
    steppe::host::RecordingOptions r;
    r.file = dir.path / "menu.rec";
    r.content_dir = steppe_test::repo_content();
    steppe::host::Recorder recorder(r);
    {
        // This scope destroys the window and host before the recording is closed and read, while
        // the recorder, declared outside, outlives the host that points to it.
        Played p;
        steppe::host::HostOptions options;
        options.content_dir = r.content_dir;
        options.scene = "Menu";
        options.observer = &recorder;
        steppe::host::Host host(options, p.output);
        steppe::window::GameWindow window(host, {.headless = true, .designer = false});
        window.frame({});
        ASSERT_TRUE(click(window, "FrontEnd/Heroes/Sag"));
        FrameInput held;
        held.keys_held = {"w"};
        for (int i = 0; i < 20; ++i) window.frame(held);
        // An empty frame lets go of "w", so the next click is made with no key held.
        window.frame({});
        ASSERT_TRUE(click(window, "FrontEnd/Heroes/Sol"));
        window.frame({});
        ASSERT_TRUE(host.finish());
    }
    std::string error;
    ASSERT_TRUE(recorder.close(error)) << error;
    std::ifstream in(r.file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(bytes.find("tap FrontEnd/Heroes/Sag"), std::string::npos) << "a click is kept as the tap of its control";

    Played replayed;
    steppe::host::ReplayOptions options;
    options.file = r.file;
    options.content_dir = r.content_dir;
    EXPECT_EQ(steppe::host::replay(options, replayed.output), 0) << replayed.err.str();
    EXPECT_NE(replayed.out.str().find("hashes equal"), std::string::npos) << replayed.out.str();
}

TEST(WindowRecording, WhileReplayingThePersonChangesNothing) {
    Played p;
    steppe::host::HostOptions options;
    options.content_dir = steppe_test::repo_content();
    options.scene = "Menu";
    steppe::host::Host host(options, p.output);
    // Set before the window exists, so no frame takes the person's input first.
    host.set_replaying(true);
    steppe::window::GameWindow window(host, {.headless = true, .designer = false});
    window.frame({});
    // True here means only that the button was drawn and a frame ran with the click; the next
    // check tells whether the game reacted.
    ASSERT_TRUE(click(window, "FrontEnd/Heroes/Sag"));
    EXPECT_TRUE(host.runtime().find_path("FrontEnd/Turntable/Harkelans")->active_in_hierarchy())
        << "the click reached the game";
    FrameInput held;
    held.keys_held = {"w", "space"};
    window.frame(held);
    EXPECT_EQ(host.runtime().input().axis("Vertical"), 0.0f);
    EXPECT_FALSE(host.runtime().input().key("w"));
    // The refusal shows twice: in the false result and in the command error's text.
    EXPECT_FALSE(window.turn_player(30.0f));
    EXPECT_NE(window.command_error().find("a replay is playing"), std::string::npos);
}

}  // namespace window_recording_test
