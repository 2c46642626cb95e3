// A recording played to any frame and back: the state at each frame is the straight replay's, and
// `replay --until` hands that state to the console.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Text.hpp"
#include "host/Cli.hpp"
#include "host/HostTestSupport.hpp"
#include "host/ReplaySession.hpp"
#include "support/TestWorld.hpp"

namespace replay_session_test {

namespace fs = std::filesystem;
using host_test::Scratch;
using steppe::host::ReplaySession;

// Drifts by 1 a frame, or by `scrub_step_after` from frame `scrub_change_from` on: a change in the
// code between a recording and its replay.
int scrub_change_from = 1 << 30;
float scrub_step_after = 1.0f;
class ScrubDrifter : public engine::Component {
public:
    // Registered below under the name "value", the one piece of state the drifter changes. With
    // the default step it grows by 1 on each update.
    float value = 0;
    void update() override {
        // The cast makes both sides unsigned 64-bit. The start frame must not be negative, since
        // -1 would become a huge number and the new step would never begin.
        value += runtime().frame_count() >= static_cast<std::uint64_t>(scrub_change_from) ? scrub_step_after : 1.0f;
    }
};
// Registration lets a scene file name the component by this string, as Drift.json does further
// down, and difference reports are expected to show the same name.
STEPPE_COMPONENT(ScrubDrifter).field("value", &ScrubDrifter::value);

// The change for as long as it lives.
struct ScrubChange {
    ScrubChange(int from, float step) {
        scrub_change_from = from;
        scrub_step_after = step;
    }
    // Puts back the defaults, not the values found at construction, so these don't nest: an inner
    // one ending would also end the outer one's change.
    ~ScrubChange() {
        scrub_change_from = 1 << 30;
        scrub_step_after = 1.0f;
    }
};

// The status stays -1 until a run has returned, so an untouched result can't pass for success,
// which is 0.
struct Cli {
    int status = -1;
    std::string out, err;
};

// Runs the command line inside the test process. The input string stands in for what would be
// typed at the console, and both output streams are captured for the checks.
Cli cli(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    Cli r;
    r.status = steppe::host::run_cli(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// The streams come before the output built on them because members are initialised in declaration
// order. Declare a Quiet before the session that uses it, so that it is destroyed after it.
struct Quiet {
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
};

steppe::host::ReplayOptions options_for(const fs::path& file, const fs::path& content) {
    steppe::host::ReplayOptions o;
    o.file = file;
    o.content_dir = content;
    return o;
}

// An OpenWorld session with walking, a swing and a turn: 300 frames of the shipped content.
class Scrub : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame counts add up to the 300 the tests rely on: 90 walking, 20 with RT held, 90
        // with Vertical released, 100 turning. A change here moves the expected lengths and
        // messages below.
        const fs::path script = scratch.write("walk.steppe",
                                              "axis Horizontal 0.6\naxis Vertical 1\nframes 90\nbutton RT down\n"
                                              "frames 20\nbutton RT up\naxis Vertical 0\nframes 90\n"
                                              "axis Horizontal -1\nframes 100\n");
        const Cli made = cli(
            {"run", script.string(), "--scene", "OpenWorld", "--content", content.string(), "--record", rec.string()});
        // A fatal failure in SetUp keeps the test body from running, so no test replays a
        // recording that was not made.
        ASSERT_EQ(made.status, 0) << made.err;
    }
    Scratch scratch;
    fs::path content = steppe_test::repo_content();
    // Its initialiser reads scratch.dir, so it has to stay declared after scratch.
    fs::path rec = scratch.dir / "walk.rec";
};

TEST_F(Scrub, GoingBackAndForwardAgainReadsTheStraightReplaysHashes) {
    Quiet q;
    // Indexed by position: entry 0 is the state before any frame and entry f the state after f
    // frames, 301 entries for 300 frames.
    std::vector<std::uint64_t> straight;
    {
        ReplaySession session(options_for(rec, content), q.output, q.output);
        ASSERT_EQ(session.length(), 300u);
        straight.push_back(session.host().state_hash().total);
        for (std::uint64_t f = 1; f <= session.length(); ++f) {
            session.step(1);
            ASSERT_EQ(session.position(), f);
            straight.push_back(session.host().state_hash().total);
        }
        EXPECT_FALSE(session.first_difference()) << session.first_difference()->report;
    }
    ReplaySession session(options_for(rec, content), q.output, q.output);
    session.seek(250);
    EXPECT_EQ(session.host().state_hash().total, straight[250]);
    const std::uint64_t before = session.generation();
    session.seek(150);
    EXPECT_GT(session.generation(), before) << "going back re-simulates on a new host";
    // The step at the end of each pass leaves the session at 251 after the last check, which is
    // why one step back below lands on 250.
    for (std::uint64_t f = 150; f <= 250; ++f) {
        ASSERT_EQ(session.position(), f);
        ASSERT_EQ(session.host().state_hash().total, straight[f]) << "frame " << f;
        session.step(1);
    }
    session.step(-1);  // one frame back: from the start again
    EXPECT_EQ(session.host().state_hash().total, straight[250]);
    EXPECT_FALSE(session.difference());
    // The count belongs to the current pass from the start. Stepping back to 250 gives 250, not
    // the sum of the earlier seeks and steps.
    EXPECT_EQ(session.hashes_compared(), 250);
}

TEST_F(Scrub, UntilOpensTheConsoleThereAndRecordsWhatFollows) {
    std::string at_120;
    {
        Quiet q;
        ReplaySession straight(options_for(rec, content), q.output, q.output);
        straight.seek(120);
        at_120 = engine::StateHash::hex(straight.host().state_hash().total);
    }
    const fs::path again = scratch.dir / "again.rec";
    // The console input first proves that the state at frame 120 is the straight replay's, then
    // walks the other way for 30 frames and expects the hash to have moved on.
    const Cli until =
        cli({"replay", rec.string(), "--content", content.string(), "--until", "120", "--record", again.string()},
            "expect hash == " + at_120 + "\naxis Vertical -1\nframes 30\nexpect hash != " + at_120 + "\nquit\n");
    EXPECT_EQ(until.status, 0) << until.err;
    EXPECT_EQ(until.err, "") << "every console line ran";
    EXPECT_NE(until.out.find("at frame 120 of 300, 120 hashes compared, all equal"), std::string::npos) << until.out;
    const Cli replayed = cli({"replay", again.string(), "--content", content.string()});
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    // The new recording holds the replayed part as well as what the console added: 120 + 30 = 150
    // frames, still in one launch.
    EXPECT_NE(replayed.out.find("1 launch, 150 frames"), std::string::npos) << replayed.out;

    const Cli past = cli({"replay", rec.string(), "--content", content.string(), "--until", "301"});
    EXPECT_EQ(past.status, 2);
    EXPECT_NE(past.err.find("--until 301 is past the recording's end: it holds 300 frames (1 launch)"),
              std::string::npos)
        << past.err;
}

// A later launch starts on the save the earlier one left: going back into it starts from that
// save again, not from what the launch itself saved at its end.
TEST(ScrubLaunches, GoingBackIntoALaunchStartsFromTheSaveItStartedOn) {
    Scratch scratch;
    const fs::path rec = scratch.dir / "two.rec";
    const fs::path first = scratch.write("a.steppe", "prefs set Gold 7\nwait 0.5\n");
    // Waiting 0.5 seconds is 30 frames, so launch 1 covers positions up to 30 and this one adds 5
    // + 10 for 45. Gold becomes 8 after position 35, so position 33 must still read 7.
    const fs::path second = scratch.write("b.steppe", "frames 5\nprefs set Gold 8\nframes 10\n");
    const Cli made =
        cli({"run", first.string(), second.string(), "--content", scratch.content.string(), "--record", rec.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    Quiet q;
    ReplaySession session(options_for(rec, scratch.content), q.output, q.output);
    ASSERT_EQ(session.length(), 45u);
    ASSERT_EQ(session.launch_count(), 2u);
    // Asks the session for its host on each call, because going back replaces the host and a kept
    // reference would be left dangling.
    const auto gold = [&session] { return session.host().runtime().storage().get_int("Gold"); };
    struct At {
        std::uint64_t position;
        int launch;
        int gold;
    };
    // Forward to the end (which saves Gold 8), then back into each launch.
    for (const At& at : {At{10, 1, 7}, At{30, 1, 7}, At{33, 2, 7}, At{45, 2, 8}, At{33, 2, 7}, At{12, 1, 7}}) {
        // With nothing differing, the search plays through to the end, so it takes the place of a
        // seek to 45 and the position check below covers it.
        if (at.position == 45) ASSERT_FALSE(session.first_difference());
        else session.seek(at.position);
        EXPECT_EQ(session.position(), at.position);
        EXPECT_EQ(session.launch(), at.launch) << "at " << at.position;
        EXPECT_EQ(gold(), at.gold) << "at " << at.position;
    }
}

TEST(ScrubDifference, TheFirstDifferenceIsFoundAheadAndKeptWhenGoneBackOver) {
    Scratch scratch;
    scratch.write("content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Drift"]})");
    scratch.write("content/scenes/Drift.json", R"({"format": 1, "scene": "Drift", "objects": [
        {"name": "Mover", "components": [{"type": "ScrubDrifter"}]}]})");
    const fs::path rec = scratch.dir / "drift.rec";
    const Cli made = cli({"run", scratch.write("s.steppe", "frames 60\n").string(), "--content",
                          scratch.content.string(), "--record", rec.string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // Made after the recording, so the recorded run drifted by 1 throughout. On replay the value
    // goes from 40 to 42 at frame 41, where the recording has 41. It needs a name: an unnamed
    // temporary would undo the change at once.
    const ScrubChange change(41, 2.0f);
    Quiet q;
    ReplaySession session(options_for(rec, scratch.content), q.output, q.output);
    session.seek(20);
    EXPECT_FALSE(session.difference());
    // The search starts from position 20, where nothing differs yet, and has to run ahead to meet
    // the change.
    const auto first = session.first_difference();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->position, 41u);
    EXPECT_NE(first->report.find("after frame 41"), std::string::npos) << first->report;
    EXPECT_NE(first->report.find("ScrubDrifter"), std::string::npos) << first->report;
    session.seek(first->position);  // back to it: the same difference, met again
    EXPECT_EQ(session.position(), 41u);
    EXPECT_EQ(session.difference()->position, 41u);
    // A result of 0 from rfind with start 0 means that the banner begins with this text.
    EXPECT_EQ(session.host().banner().rfind("DIVERGED: ", 0), 0u);
}

// A session that reloads an edited scene: going back before the reload plays on the scene as it
// was, and forward past it on the edit, every hash as recorded.
TEST(ScrubReload, GoingBackOverAReloadPlaysOnTheFilesAsTheyWereThen) {
    Scratch scratch;
    // The title is pasted into the JSON unescaped, so it must not contain quotes or backslashes.
    const auto start = [](const std::string& title) {
        return R"({"format": 1, "scene": "Start", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Title", "components": [{"type": "Text", "text": ")" +
               title + R"("}]}]}]})";
    };
    scratch.write("content/scenes/Start.json", start("Welcome"));
    const fs::path rec = scratch.dir / "reload.rec";
    {
        steppe::host::RecordingOptions r;
        r.file = rec;
        r.content_dir = scratch.content;
        // Declared before the host that is given its address, so it outlives that host. The
        // session is driven directly here because the scene file has to change between two console
        // lines.
        steppe::host::Recorder recorder(r);
        Quiet q;
        steppe::host::HostOptions o;
        o.content_dir = scratch.content;
        o.scene = "Start";
        o.observer = &recorder;
        steppe::host::Host host(o, q.output);
        host.run_line("frames 5", "t");
        // Overwrites the scene in place. From here on the content folder holds just the edited
        // title, so a replay that shows "Welcome" can't have read it from there.
        scratch.write("content/scenes/Start.json", start("Edited"));
        host.run_line("reload", "t");
        host.run_line("frames 5", "t");
        ASSERT_TRUE(host.finish());
        std::string error;
        ASSERT_TRUE(recorder.close(error)) << error;
    }
    Quiet q;
    ReplaySession session(options_for(rec, scratch.content), q.output, q.output);
    const auto title = [&session] {
        return session.host().runtime().find_path("Canvas/Title")->get_component<engine::Text>()->text;
    };
    // The reload falls after frame 5. The order crosses it in both directions: forward to 10, back
    // to 3, forward to 8, back to 2.
    for (const std::uint64_t at : {10u, 3u, 8u, 2u}) {
        session.seek(at);
        EXPECT_EQ(title(), at > 5 ? "Edited" : "Welcome") << "at " << at;
    }
    // Starts from position 2, so the search plays over the reload once more on its way to the end.
    EXPECT_FALSE(session.first_difference());
}

}  // namespace replay_session_test
