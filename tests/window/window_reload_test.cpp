// A content file edited while the window plays: the change shows in the next frames; an edit that
// no longer loads shows its error on a banner while the scene plays on, and fixing it reloads.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "host/Host.hpp"
#include "support/TestWorld.hpp"
#include "window/GameWindow.hpp"
#include "window/WindowSession.hpp"

namespace window_reload_test {

namespace fs = std::filesystem;
using window_support::rgb;

// The shipped content copied to a temporary folder (scripts left out), removed at the end.
struct CopiedContent {
    // Stays empty when no temporary folder could be made, which the test asserts against before
    // using it.
    fs::path dir;
    CopiedContent() {
        std::string pattern = (fs::temp_directory_path() / "steppe-window-reload-XXXXXX").string();
        // mkdtemp replaces the X's inside the string itself, so the pattern must be a writable
        // string and holds the real folder name afterwards.
        if (!::mkdtemp(pattern.data())) return;
        dir = fs::path(pattern) / "content";
        fs::copy(steppe_test::repo_content(), dir, fs::copy_options::recursive);
        fs::remove_all(dir / "scripts");
    }
    ~CopiedContent() {
        std::error_code ignored;
        // The content sits one level inside the temporary folder, so the parent is what has to go.
        // The error code keeps a failed removal from throwing out of the destructor.
        if (!dir.empty()) fs::remove_all(dir.parent_path(), ignored);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Saves as editors do: a temporary file beside it, renamed onto it.
    void save(const std::string& name, const std::string& text) const {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename. A reader of the real name thus finds the old text or the new
        // one, never a half-written file.
        std::ofstream(dir / (name + ".swp"), std::ios::binary | std::ios::trunc) << text;
        fs::rename(dir / (name + ".swp"), dir / name);
    }
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. A missing one fails the test without stopping it, and the
    // text comes back unchanged.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(WindowReload, AnEditShowsInTheNextFramesAndABrokenOneLeavesTheScenePlaying) {
    CopiedContent content;
    ASSERT_FALSE(content.dir.empty());
    std::ostringstream out, err;
    steppe::host::Output output(out, err, false);
    steppe::host::HostOptions options;
    options.content_dir = content.dir;
    options.scene = "Menu";
    options.watch_content = true;
    steppe::host::Host host(options, output);
    steppe::window::GameWindow window(host, {.headless = true, .designer = false});
    // Frames as the window's loop runs them, until `shown` holds (at most five seconds).
    const auto frames_until = [&](const std::function<bool()>& shown) {
        // The condition is tested after each frame, so at least one frame always runs; the 10 ms
        // sleeps let real time pass for the file change to be noticed.
        for (int i = 0; i < 500; ++i) {
            window.frame({});
            if (shown()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    const auto title = [&] {
        // Looked up by path on each call, since a reload builds the scene again and a pointer kept
        // from before could dangle. A missing object gives an empty string, which matches neither
        // title waited for.
        const engine::GameObject* text = host.runtime().find_path("FrontEnd/Heroes/HarkelanText");
        return text ? text->get_component<engine::Text>()->text : std::string();
    };
    const auto sag_left = [&] {
        for (const steppe::window::UiItem& item : window.layout().items)
            if (item.object->path() == "FrontEnd/Heroes/Sag") return item.rect.min.x;
        return -1.0f;
    };
    window.frame({});
    ASSERT_EQ(title(), "Harkelan");
    // The baseline for two checks: the button must lie left of it after the edit and back on it
    // once the original file is restored.
    const float sag_before = sag_left();
    const std::string file = "templates/MenuFrontEnd.json";
    const std::string original = content.read(file);

    // The inner call changes the title and the outer one moves x from 430 to 230. Both go into one
    // save, so seeing the new title means the new position was loaded too.
    const std::string edited = replaced(replaced(original, "\"text\": \"Harkelan\"", "\"text\": \"Harkelan!\""),
                                        "\"anchoredPosition\": [430, 20]", "\"anchoredPosition\": [230, 20]");
    content.save(file, edited);
    ASSERT_TRUE(frames_until([&] { return title() == "Harkelan!"; })) << err.str();
    // The title is read from the runtime but the position from the window's layout, so one more
    // frame is run before the layout is measured.
    window.frame({});
    EXPECT_LT(sag_left(), sag_before) << "the moved button is drawn where the file puts it now";
    EXPECT_NE(out.str().find("reloaded scene 'Menu': templates/MenuFrontEnd.json changed"), std::string::npos)
        << out.str();
    EXPECT_EQ(host.reload_notice(), "reloaded scene 'Menu': templates/MenuFrontEnd.json changed");
    EXPECT_EQ(rgb(window.pixels().pixel(950, 10)), rgb(0x1E783CFFu)) << "the notice's green bar";

    // Still valid JSON, but with a string where a pair of numbers stood, so the error can name a
    // place inside the document. It is built on the edited text so that the title tells which
    // version is playing.
    content.save(file, replaced(edited, "\"anchoredPosition\": [230, 20]", "\"anchoredPosition\": \"left\""));
    ASSERT_TRUE(frames_until([&] { return !host.banner().empty(); })) << err.str();
    EXPECT_NE(host.banner().find("MenuFrontEnd.json /object/children/"), std::string::npos) << host.banner();
    EXPECT_NE(err.str().find("reload: MenuFrontEnd.json /object/children/"), std::string::npos) << err.str();
    const std::uint64_t frame = host.runtime().frame_count();
    window.frame({});
    EXPECT_GT(host.runtime().frame_count(), frame) << "the scene plays on";
    // The title of the last good edit is still there: the failed load did not replace the running
    // scene.
    EXPECT_EQ(title(), "Harkelan!");
    EXPECT_EQ(rgb(window.pixels().pixel(950, 10)), rgb(0xC81E1EFFu)) << "the banner's red bar, in the player's view";
    {  // kept for a person to look at
        // Written under the test's build folder, so the picture outlasts the temporary content.
        const fs::path dir = fs::path(STEPPE_TEST_BINARY_DIR) / "window";
        fs::create_directories(dir);
        std::string error;
        EXPECT_TRUE(engine::write_png(window.pixels(), dir / "reload_error.png", error)) << error;
    }

    // The fix, saved while the designer has paused the game: the scene is built again at once.
    window.set_paused(true);
    // Waiting below may run many window frames, yet this count must not move: the reload has to
    // happen without the game advancing.
    const std::uint64_t paused_at = host.runtime().frame_count();
    content.save(file, original);
    ASSERT_TRUE(frames_until([&] { return title() == "Harkelan"; })) << err.str();
    EXPECT_EQ(host.runtime().frame_count(), paused_at);
    EXPECT_EQ(host.banner(), "");
    window.set_paused(false);
    // The layout is measured only after a frame has run with the game unpaused.
    window.frame({});
    EXPECT_FLOAT_EQ(sag_left(), sag_before);
}

}  // namespace window_reload_test
