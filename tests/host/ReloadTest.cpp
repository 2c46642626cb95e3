// Live content: `reload`, the content watcher, the console reloading what was saved, and recordings
// of sessions with reloads replaying on the files they played on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
#include <streambuf>
#include <thread>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "host/Console.hpp"
#include "host/ContentWatch.hpp"
#include "host/Host.hpp"
#include "host/HostTestSupport.hpp"
#include "host/Recording.hpp"

namespace reload_test {

namespace fs = std::filesystem;
using host_test::Scratch;
using steppe::host::Host;
using steppe::host::HostOptions;

// Start.json with the title's text (any JSON value) and the coin's place.
std::string start_with(const std::string& title, int coin_x = 0) {
    // The title goes in as raw JSON, so callers bring their own quotes: "\"Hello\"" is a valid
    // text, while "5", "[1]" or "{}" still parse but have the wrong type. The error is then
    // reported at /objects/0/children/0/components/0/text.
    return R"({"format": 1, "scene": "Start", "objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Title", "components": [{"type": "Text", "text": )" +
           title + R"(}]}]},
      {"name": "Coin", "tag": "Coin", "position": [)" +
           std::to_string(coin_x) + R"(, 0, 0]}]})";
}

// Saves a file as editors do: a temporary file beside it, renamed onto it.
void save_as_an_editor(const Scratch& scratch, const std::string& relative, const std::string& text) {
    scratch.write(relative + ".tmp~", text);
    // A rename within one folder replaces the target in one step, so a reader finds either the old
    // file or the new one, never half of it. The text must be complete before this line.
    fs::rename(scratch.dir / (relative + ".tmp~"), scratch.dir / relative);
}

// `output` refers to the two streams, so they have to come first in the struct. The tests create
// the Session before the Host, which keeps the streams alive until the Host is gone.
struct Session {
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
};

// Reads the text from the running scene, not from the file. A missing object gives "(none)", but
// an object at that path must have a Text, as the component is used without a check.
std::string title(Host& host) {
    const engine::GameObject* object = host.runtime().find_path("Canvas/Title");
    return object ? object->get_component<engine::Text>()->text : "(none)";
}

// Each test starts from a Start scene whose title is "Welcome" and whose coin is at 0.
class Reload : public ::testing::Test {
protected:
    Reload() { scratch.write("content/scenes/Start.json", start_with("\"Welcome\"")); }
    // Watching is off unless asked for, so in most tests content is read again just where the test
    // runs `reload`.
    HostOptions options(bool watch = false) const {
        HostOptions o;
        o.content_dir = scratch.content;
        o.scene = "Start";
        o.watch_content = watch;
        return o;
    }
    Scratch scratch;
};

TEST_F(Reload, ReadsTheFilesAgainAndRestartsTheSceneOrLeavesItAsItWas) {
    Session s;
    Host host(options(), s.output);
    // The coin is moved in the running scene and no file is touched. The reload then reports that
    // nothing changed but restarts the scene all the same, so the coin is back at 0.
    host.run_line("move Coin 7 0 0", "t");
    host.run_line("frames 3", "t");
    host.run_line("reload", "t");
    EXPECT_NE(s.out.str().find("reloaded scene 'Start': no file changed"), std::string::npos) << s.out.str();
    EXPECT_FLOAT_EQ(host.runtime().find_path("Coin")->transform().position().x, 0.0f);
    struct Case {
        std::string file, text;
        std::string error;  // empty: the reload goes through
        std::string title;  // the title after the next frame
    };
    // The cases run in order on one host and their edits stay in the folder. That is why each
    // broken file is followed by a good version of the same file: left broken, it would make the
    // next case fail too. The title goes Hello, still Hello after the refused 5, then Fixed.
    const std::vector<Case> cases = {
        {"content/scenes/Start.json", start_with("\"Hello\"", 2), "", "Hello"},
        {"content/scenes/Start.json", start_with("5"), "Start.json /objects/0/children/0/components/0/text", "Hello"},
        {"content/scenes/Start.json", start_with("\"Fixed\"", 2), "", "Fixed"},
        {"content/items.json", R"({"format": 1, "items": [{"id": "x"}]})", "items.json /items/0/id", "Fixed"},
        {"content/items.json", R"({"format": 1, "items": []})", "", "Fixed"},
        {"content/templates/Bad.json", R"({"format": 1, "template": "Bad", "object": {"name": 3}})",
         "Bad.json /object/name", "Fixed"},
        {"content/templates/Bad.json", R"({"format": 1, "template": "Bad", "object": {"name": "B"}})", "", "Fixed"},
        {"content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Other"]})", "no longer lists the scene 'Start'",
         "Fixed"},
        {"content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Start", "Other"]})", "", "Fixed"},
    };
    for (const Case& c : cases) {
        scratch.write(c.file, c.text);
        if (c.error.empty()) {
            EXPECT_NO_THROW(host.run_line("reload", "t")) << c.file;
            EXPECT_EQ(host.banner(), "") << c.file;
            EXPECT_NE(s.out.str().find("changed"), std::string::npos) << s.out.str();
        } else {
            // A refused reload must throw, so reaching the line after it is a failure. The same
            // error also stays on the host's banner until a later reload succeeds, which the other
            // branch checks by expecting an empty one.
            try {
                host.run_line("reload", "t");
                ADD_FAILURE() << c.file << ": the reload went through";
            } catch (const steppe::host::ScriptError& e) {
                EXPECT_NE(e.message().find(c.error), std::string::npos) << e.message();
            }
            EXPECT_NE(host.banner().find(c.error), std::string::npos) << host.banner();
        }
        // The frame runs after refused reloads too, which shows that the old scene is still whole
        // and can play on.
        host.run_line("frames 1", "t");
        EXPECT_EQ(title(host), c.title) << c.file;
    }
    // The scene restarted from its file: the coin is where the file puts it, not where it was moved.
    EXPECT_FLOAT_EQ(host.runtime().find_path("Coin")->transform().position().x, 2.0f);
    EXPECT_NE(s.out.str().find("reloaded scene 'Start': scenes/Start.json changed"), std::string::npos) << s.out.str();
}

// A host started as one that does not reload (its stamps not taken) still reloads when asked:
// the first reload reads the files as they are now, and the next one reports what changed since.
TEST_F(Reload, AHostStartedWithoutReloadsStillReloadsWhenAsked) {
    HostOptions o = options();
    // Without stamps the first reload has nothing to compare with, so only the title is checked
    // after it. The report naming the changed file is expected after the second.
    o.reloads = false;
    Session s;
    Host host(o, s.output);
    save_as_an_editor(scratch, "content/scenes/Start.json", start_with("\"Edited\""));
    host.run_line("reload", "t");
    host.run_line("frames 1", "t");
    EXPECT_EQ(title(host), "Edited");
    save_as_an_editor(scratch, "content/scenes/Start.json", start_with("\"Again\"", 3));
    host.run_line("reload", "t");
    host.run_line("frames 1", "t");
    EXPECT_EQ(title(host), "Again");
    EXPECT_NE(s.out.str().find("reloaded scene 'Start': scenes/Start.json changed"), std::string::npos) << s.out.str();
}

TEST_F(Reload, TheSettingsFileIsReadAgainWithTheCommandLinesOverIt) {
    const fs::path settings = scratch.write("settings.json", R"({"promotionCode": "A"})");
    HostOptions o = options();
    o.settings_file = settings;
    // Settings given on the command line lie over those from the file. Reading the file again must
    // not lose them, so rateLink is checked after the reload although the file never mentions it.
    o.setting_overrides = {{"rateLink", "https://example.org/rate"}};
    Session s;
    Host host(o, s.output);
    scratch.write("settings.json", R"({"promotionCode": "B"})");
    host.run_line("reload", "t");
    EXPECT_EQ(host.runtime().settings().text("promotionCode"), "B");
    EXPECT_EQ(host.runtime().settings().text("rateLink"), "https://example.org/rate");
    scratch.write("settings.json", R"({"loadSeconds": -1})");
    EXPECT_THROW(host.run_line("reload", "t"), steppe::host::ScriptError);
    EXPECT_NE(host.banner().find("/loadSeconds"), std::string::npos) << host.banner();
    // The refused file has no promotionCode at all. Finding "B" here shows that the earlier
    // settings were kept as a whole and not partly replaced.
    EXPECT_EQ(host.runtime().settings().text("promotionCode"), "B");
}

TEST(ContentWatch, TellsTheContentFilesThatChangedOnceTheBurstIsOver) {
    Scratch scratch;
    // Written before the watch starts, so that its removal further down is the first change seen
    // for it.
    scratch.write("content/templates/T.json", "{}");
    const fs::path settings = scratch.write("elsewhere/settings.json", "{}");
    steppe::host::ContentWatch watch(scratch.content, settings, std::chrono::milliseconds(30));
    ASSERT_TRUE(watch.watching()) << watch.why();
    // Polls every 10 milliseconds, up to 100 times, and returns the first list that is not empty.
    // A burst that was reported in pieces would therefore fail the comparison. If nothing comes
    // within about a second, the empty list fails it as well.
    const auto settled = [&watch] {
        std::vector<std::string> seen;
        for (int i = 0; i < 100 && seen.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            seen = watch.poll();
        }
        return seen;
    };
    struct Case {
        std::function<void()> edit;
        std::vector<std::string> seen;
    };
    // The order matters for the last two cases: the first makes the animators folder and is
    // reported as the folder, the second changes a file in it and is reported by the file's name.
    // Content files are named relative to the content folder, the settings file by its full path.
    const std::vector<Case> cases = {
        {[&] { scratch.write("content/scenes/Start.json", start_with("\"A\"")); }, {"scenes/Start.json"}},
        {[&] { save_as_an_editor(scratch, "content/scenes/Other.json", "{}"); }, {"scenes/Other.json"}},
        {[&] {  // an editor's files around a save, and files of other folders, are no change
             scratch.write("content/scenes/.Start.json.swp", "x");
             scratch.write("content/scenes/4913", "x");
             scratch.write("content/scripts/a.json", "x");
             scratch.write("content/items.json", "{}");
         },
         {"items.json"}},
        {[&] { fs::remove(scratch.dir / "content/templates/T.json"); }, {"templates/T.json"}},
        {[&] { scratch.write("elsewhere/settings.json", R"({"promotionCode": "B"})"); }, {settings.string()}},
        {[&] { scratch.write("content/animators/Wolf.json", "{}"); }, {"animators/"}},  // a folder made
        {[&] { scratch.write("content/animators/Wolf.json", "{ }"); }, {"animators/Wolf.json"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].edit();
        EXPECT_EQ(settled(), cases[i].seen) << "case " << i;
    }
    // Each change was reported once and nothing is left over from the last burst.
    EXPECT_TRUE(watch.poll().empty());
}

// Standard input for a console that makes an edit before it hands over a line.
class EditingInput : public std::streambuf {
public:
    struct Line {
        std::function<void()> before;
        std::string text;
    };
    // Takes over the lines. A line's `before` may be null, which means that no edit comes ahead of
    // it.
    explicit EditingInput(std::vector<Line> lines) : lines_(std::move(lines)) {}

private:
    // The stream calls this when it has used up the current line. The edit therefore runs at the
    // moment the console asks for its next line, after the previous command has been carried out.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        // After the last line the console sees the end of its input, which ends the session
        // without a quit command.
        if (next_ == lines_.size()) return traits_type::eof();
        if (lines_[next_].before) lines_[next_].before();
        // The read pointers set below point into this member, so it must keep its text until the
        // whole line has been read. The newline is what completes the line for the reader.
        current_ = lines_[next_++].text + "\n";
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(*gptr());
    }
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::string current_;
};

TEST_F(Reload, TheConsoleReloadsWhatWasSavedAndShowsWhatDoesNotLoad) {
    Session s;
    Host host(options(true), s.output);
    // A save while the prompt waits, which looks at the watcher every tenth of a second.
    const auto save = [&](const std::string& text) {
        return [this, &host, text] {
            save_as_an_editor(scratch, "content/scenes/Start.json", text);
            for (int i = 0; i < 50 && !host.content_due(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        };
    };
    // Each edit comes before a `frames 1`, and the line after that checks the title. The broken
    // [1] must leave Hello in place, and the session must go on to take up Fixed.
    EditingInput input({{nullptr, "frames 2"},
                        {save(start_with("\"Hello\"")), "frames 1"},
                        {nullptr, "expect text Canvas/Title == Hello"},
                        {save(start_with("[1]")), "frames 1"},
                        {nullptr, "expect text Canvas/Title == Hello"},
                        {save(start_with("\"Fixed\"")), "frames 1"},
                        {nullptr, "expect text Canvas/Title == Fixed"}});
    std::istream in(&input);
    // The status is ok even though one reload failed on the way: a file that does not load is
    // shown on the error stream and does not end the console.
    EXPECT_EQ(steppe::host::run_console(host, s.output, in, false, {}), steppe::host::status_ok) << s.err.str();
    EXPECT_NE(s.out.str().find("reloaded scene 'Start': scenes/Start.json changed"), std::string::npos) << s.out.str();
    EXPECT_NE(s.err.str().find("reload: Start.json /objects/0/children/0/components/0/text"), std::string::npos)
        << s.err.str();
    EXPECT_EQ(host.banner(), "");
}

class ReloadRecording : public Reload {
protected:
    fs::path rec() const { return scratch.dir / "session.rec"; }
    // A session: 5 frames, an edit and a reload (a broken edit between when `broken`), 5 frames.
    void record(bool broken) {
        steppe::host::RecordingOptions r;
        r.file = rec();
        r.content_dir = scratch.content;
        // Created before the host and closed after it, because the host holds a pointer to it as
        // its observer. The inner block ends the host's life first.
        steppe::host::Recorder recorder(r);
        {
            Session s;
            HostOptions o = options();
            o.observer = &recorder;
            Host host(o, s.output);
            host.run_line("frames 5", "t");
            if (broken) {
                scratch.write("content/scenes/Start.json", start_with("{}"));
                // The refused reload and the two frames after it belong to the session as well, so
                // the replay has to get past them: 12 frames in all instead of 10.
                EXPECT_THROW(host.run_line("reload", "t"), steppe::host::ScriptError);
                host.run_line("frames 2", "t");
            }
            scratch.write("content/scenes/Start.json", start_with("\"Edited\"", 4));
            scratch.write("content/scenes/New.json", R"({"format": 1, "scene": "New", "objects": []})");
            host.run_line("reload", "t");
            host.run_line("frames 5", "t");
            EXPECT_EQ(title(host), "Edited");
            ASSERT_TRUE(host.finish());
        }
        std::string error;
        // An ASSERT in a helper leaves the helper, not the test that called it. It also requires a
        // void function, which is why record() returns nothing.
        ASSERT_TRUE(recorder.close(error)) << error;
    }
    // Calls the replay directly instead of through the command line, returning its status and
    // handing the error text back through `err`.
    int replay(std::string& err) {
        Session s;
        steppe::host::ReplayOptions r;
        r.file = rec();
        r.content_dir = scratch.content;
        const int status = steppe::host::replay(r, s.output);
        err = s.err.str();
        return status;
    }
    std::string bytes() const { return scratch.read(rec()); }
};

TEST_F(ReloadRecording, ASessionWithReloadsReplaysOnTheFilesItPlayedOn) {
    for (const bool broken : {false, true}) {
        // Puts the folder back to the state before a session, since the round before has left the
        // "Later" scene and New.json behind. Both rounds then start from the same files.
        scratch.write("content/scenes/Start.json", start_with("\"Welcome\""));
        fs::remove(scratch.content / "scenes/New.json");
        record(broken);
        // The folder changes again after the session: the replay plays on the recorded files.
        const std::string later = start_with("\"Later\"", 9);
        scratch.write("content/scenes/Start.json", later);
        std::string err;
        EXPECT_EQ(replay(err), 0) << err;
        EXPECT_EQ(scratch.read(scratch.content / "scenes/Start.json"), later);  // never written
        // Without the starting file carried, the replay would run on the folder's, and differ.
        EXPECT_NE(bytes().find("\"Welcome\""), std::string::npos);
    }
}

TEST_F(ReloadRecording, ASettingsFileReadAgainIsKeptWithTheCommandLinesOverIt) {
    const fs::path settings = scratch.write("settings.json", R"({"promotionCode": "A"})");
    steppe::host::RecordingOptions r;
    r.file = rec();
    r.content_dir = scratch.content;
    r.settings_file = settings;
    r.setting_overrides = {{"rateLink", "https://example.org/rate"}};
    steppe::host::Recorder recorder(r);
    {
        // The recorder and the host are given the same settings file and the same overrides, so
        // that what is recorded on a reload can match what the host plays with.
        Session s;
        HostOptions o = options();
        o.settings_file = settings;
        o.setting_overrides = r.setting_overrides;
        o.observer = &recorder;
        Host host(o, s.output);
        host.run_line("frames 2", "t");
        scratch.write("settings.json", R"({"promotionCode": "B"})");
        host.run_line("reload", "t");
        host.run_line("frames 2", "t");
        ASSERT_TRUE(host.finish());
    }
    std::string error;
    ASSERT_TRUE(recorder.close(error)) << error;
    scratch.write("settings.json", R"({"loadSeconds": -1})");  // no longer readable: the replay never reads it
    // The recording holds the merged result: the code from the file as it was read again and the
    // link from the command line, in one object.
    EXPECT_NE(bytes().find(R"({"promotionCode":"B","rateLink":"https://example.org/rate"})"), std::string::npos);
    std::string err;
    EXPECT_EQ(replay(err), 0) << err;
}

TEST_F(ReloadRecording, CarriedFilesOutsideTheContentFolderAndOtherFormatsAreRefused) {
    record(false);
    const std::string whole = bytes();
    struct Case {
        std::string from, to;  // the same length, so the record stays whole
        int status;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"scenes/Start.json", "../scenes/St.json", 2, "expected a content file's name"},
        {"scenes/Start.json", "/etc/Start12.json", 2, "expected a content file's name"},
        {"\"format\":2", "\"format\":3", 2, "this build reads formats 1 to 2"},
        {"\"format\":2", "\"format\":1", 0, ""},  // an older recording reads as before
    };
    for (const Case& c : cases) {
        std::string changed = whole;
        // Replaces every occurrence, searching from the start each time. This ends because no
        // replacement contains the text it replaces. The lengths are equal (both names have 17
        // characters), so the record lengths in the file stay true and the refusal comes from the
        // name or the format.
        for (std::size_t at; (at = changed.find(c.from)) != std::string::npos;)
            changed.replace(at, c.from.size(), c.to);
        scratch.write("session.rec", changed);
        std::string err;
        EXPECT_EQ(replay(err), c.status) << c.to << ": " << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

}  // namespace reload_test
