// Recordings: `run --record`, `play --record` and `replay`, in-process, on the small test scene and
// on the shipped content.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <sstream>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "host/Cli.hpp"
#include "host/HostTestSupport.hpp"
#include "host/Recording.hpp"

namespace recording_test {

// A component whose behaviour a test changes between recording and replay, as a one-line change
// in the code would: from frame `change_from` on, it drifts by `step_after` instead of 1.
int change_from = 1 << 30;
// Both globals matter together. At the default change_from of 1 << 30, frame 1073741824, no test
// gets far enough for this step to be used.
float step_after = 1.0f;

class RecordDrifter : public engine::Component {
public:
    float value = 0;
    void update() override {
        // The cast compares the int threshold as the unsigned 64-bit type. With change_from 41 and
        // step_after 2, frames 1 to 40 add 1 each, giving 40, and frame 41 adds 2, giving 42 where
        // the recording has 41.
        value += runtime().frame_count() >= static_cast<std::uint64_t>(change_from) ? step_after : 1.0f;
    }
};
// The scenes written by the fixture name this type as "RecordDrifter", and the difference report
// names the field as "value". Renaming either breaks the scene text and the expected messages
// below.
STEPPE_COMPONENT(RecordDrifter).field("value", &RecordDrifter::value);

// A component that is not deterministic: it keeps the wall clock.
class RecordWallClock : public engine::Component {
public:
    double stamp = 0;
    // The stamp is replaced in each update by the clock's current tick count. Recording and replay
    // run at different moments, so their values already differ after the first frame.
    void update() override { stamp = static_cast<double>(std::chrono::steady_clock::now().time_since_epoch().count()); }
};
STEPPE_COMPONENT(RecordWallClock).field("stamp", &RecordWallClock::stamp);

using host_test::Scratch;
namespace fs = std::filesystem;

// The status starts at -1, which no test here expects, so a result that was never filled in can't
// pass for a success (0), a difference (1) or a refusal (2).
struct Ran {
    int status = -1;
    std::string out, err;
};

// Runs the command line inside the test process, with string streams in place of the standard
// ones. That is why a test can set change_from between a recording and its replay and have the
// replay see it. `input` is what a console session reads as its typed lines.
Ran steppe(std::vector<std::string> args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    Ran r;
    r.status = steppe::host::run_cli(args, in, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Each test gets its own scratch folder. record() and replay() share one path, session.rec, so a
// replay reads whatever was last written there, be it a real recording or bytes a test has
// damaged.
class Recording : public ::testing::Test {
protected:
    // Adds the two scenes that hold this file's components and lists them in the catalogue beside
    // Start and Other, so that tests can choose them with --scene.
    Recording() {
        scratch.write("content/scenes/catalogue.json",
                      R"({"format": 1, "scenes": ["Start", "Other", "Drift", "Clock"]})");
        scratch.write("content/scenes/Drift.json", R"({"format": 1, "scene": "Drift", "objects": [
            {"name": "Mover", "components": [{"type": "RecordDrifter"}]}]})");
        scratch.write("content/scenes/Clock.json", R"({"format": 1, "scene": "Clock", "objects": [
            {"name": "Clock", "components": [{"type": "RecordWallClock"}]}]})");
    }
    // The two globals outlive a test, so they go back to their defaults here. Otherwise the drift
    // set by one test would carry into the recordings of later tests in the same process.
    ~Recording() override {
        change_from = 1 << 30;
        step_after = 1.0f;
    }
    std::string content() const { return scratch.content.string(); }
    fs::path rec() const { return scratch.dir / "session.rec"; }
    // Writes the script to s.steppe in the scratch folder, replacing the one before, and puts
    // `extra` at the end of the arguments. The caller must check the status: a failed run comes
    // back like any other result.
    Ran record(const std::string& script, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {
            "run", scratch.write("s.steppe", script).string(), "--content", content(), "--record", rec().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return steppe(args);
    }
    // The content folder is read as it is at this moment, not as it was when record() ran, so a
    // test can edit files between the two calls.
    Ran replay(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"replay", rec().string(), "--content", content()};
        args.insert(args.end(), extra.begin(), extra.end());
        return steppe(args);
    }
    Scratch scratch;
};

// The count comes from 0.5 seconds at 60 frames a second, which is 30 frames, plus 10, 2 and 18:
// 60 frames. One hash after each of them and one at the end of the launch make 61.
TEST_F(Recording, ASessionReplaysWithEveryHashEqual) {
    const Ran made = record(
        "tap Canvas/Play\naxis Horizontal 0.5\nwait 0.5\nprefs set Gold 7\nbutton Fire down\n"
        "frames 10\ntouch begin 10 20\nframes 2\ntouch end\nkey k\nframes 18\n");
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::exists(rec()));
    // While a session is recorded its file carries the .part suffix, and the finished file is
    // renamed to its real name. A leftover .part would mean that the last step did not happen.
    EXPECT_FALSE(fs::exists(rec().string() + ".part"));
    const Ran again = replay();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.out.find("1 launch, 60 frames, 61 hashes equal"), std::string::npos) << again.out;
}

TEST_F(Recording, HashesEveryNthFrameAndSeveralLaunchesReplay) {
    // The second script is a launch of its own and expects the Gold that the first one left, so
    // the preferences must pass from launch to launch in the replay as well.
    const fs::path second = scratch.write("t.steppe", "expect prefs Gold == 7\nprefs set Gold 8\nwait 0.25\n");
    const Ran made = steppe({"run", scratch.write("s.steppe", "prefs set Gold 7\nwait 0.5\n").string(), second.string(),
                             "--content", content(), "--record", rec().string(), "--record-every", "10"});
    ASSERT_EQ(made.status, 0) << made.err;
    const Ran again = replay();
    EXPECT_EQ(again.status, 0) << again.err;
    // 30 + 15 frames: hashes after frames 10, 20, 30 and 10, and at each end.
    EXPECT_NE(again.out.find("2 launches, 45 frames, 6 hashes equal"), std::string::npos) << again.out;
}

TEST_F(Recording, AChangedBehaviourIsNamedByFrameObjectAndField) {
    // Recorded while the drift is still 1 a frame, so the recorded value equals the frame's
    // number. The globals change after this line, which makes the replay alone behave differently.
    ASSERT_EQ(record("frames 60\n", {"--scene", "Drift"}).status, 0);
    change_from = 41;
    step_after = 2.0f;
    const fs::path dump = scratch.dir / "dump.txt";
    const Ran again = replay({"--dump-state", dump.string()});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("after frame 41: components differ"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("object 'Mover' component RecordDrifter field 'value' (replayed: 42"), std::string::npos)
        << again.err;
    // The dump holds the replayed state at the frame that differed: 40 from the first forty frames
    // plus 2 from frame 41.
    EXPECT_NE(scratch.read(dump).find("value = 42"), std::string::npos);
}

// Status 1 means that the replay ran and came out different, while the refusals in the tests below
// give 2. The report must name the object, the component and the field, not just the frame.
TEST_F(Recording, AWallClockIsCaughtAtItsFirstFrame) {
    ASSERT_EQ(record("frames 30\n", {"--scene", "Clock"}).status, 0);
    const Ran again = replay();
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("after frame 1: components differ"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("object 'Clock' component RecordWallClock field 'stamp'"), std::string::npos) << again.err;
}

// The files are compared with those of the recording, and the refusal lists a changed file and an
// added one separately. The added script must stay out of the message, since editing scripts does
// not make a recording stale.
TEST_F(Recording, AnotherContentIsRefusedNamingTheFiles) {
    ASSERT_EQ(record("frames 5\n").status, 0);
    scratch.write("content/scenes/Other.json", R"({"format": 1, "scene": "Other", "objects": [{"name": "Moved"}]})");
    scratch.write("content/scenes/New.json", "{}");
    scratch.write("content/scripts/ignored.steppe", "frames 1\n");  // scripts are no content
    const Ran again = replay();
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("recorded on another content"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("scenes/Other.json changed, scenes/New.json added"), std::string::npos) << again.err;
    EXPECT_EQ(again.err.find("ignored"), std::string::npos) << again.err;
}

// The cases cut or replace the last three bytes of a good recording, which are its final record.
// Dropping two bytes leaves a tag with nothing behind it, and dropping all three leaves whole
// records but no end. Putting three other bytes there gives a well-formed record with an unknown
// tag.
TEST_F(Recording, FilesThatAreNoWholeRecordingAreRefused) {
    ASSERT_EQ(record("tap Canvas/Play\nframes 5\n").status, 0);
    const std::string whole = scratch.read(rec());
    struct Case {
        std::string bytes;
        std::string error;
    };
    const std::string magic = "STEPPE-RECORDING\n";
    // This text is 13 bytes long. Any length below 128 fits in one LEB128 byte, so the case below
    // can write the length as a single char.
    const std::string header = R"({"format":99})";
    const std::vector<Case> cases = {
        {"hello", "is not a steppe recording"},
        {whole.substr(0, whole.size() - 2), "got the end of the file (an unfinished recording?)"},
        {whole.substr(0, whole.size() - 3), "ends before its end record"},
        {magic + "h" + static_cast<char>(header.size()) + header,
         "is a recording of format 99; this build reads formats 1 to 2"},
        {magic + "l\x02{}", "expected the header record first"},
        {whole.substr(0, whole.size() - 3) + std::string("q\x01x", 3), "expected a record tag"},
    };
    for (const Case& c : cases) {
        scratch.write("session.rec", c.bytes);
        const Ran again = replay();
        EXPECT_EQ(again.status, 2) << c.error;
        EXPECT_NE(again.err.find(c.error), std::string::npos) << again.err;
    }
    // A path with no file behind it gets the same status as a damaged recording.
    EXPECT_EQ(steppe({"replay", (scratch.dir / "none.rec").string(), "--content", content()}).status, 2);
}

// Gold goes through three values: 5 before the session, 6 set during it and 9 set after the first
// replay. The session's own script expects 5, so a replay that started from the save file as it is
// now would not match.
TEST_F(Recording, AReplayStartsFromTheRecordedSaveAndNeverWritesTheSave) {
    const fs::path save = scratch.dir / "player.db";
    ASSERT_EQ(steppe({"prefs", "set", "Gold", "5", "--save", save.string(), "--content", content()}).status, 0);
    ASSERT_EQ(
        steppe({"prefs", "set", "Gems", "3", "--guarded", "--save", save.string(), "--content", content()}).status, 0);
    const Ran made =
        steppe({"play", "--console", "--save", save.string(), "--content", content(), "--record", rec().string()},
               "expect prefs Gold == 5\nprefs set Gold 6\ntap Canvas/Play\nwait 0.2\nquit\n");
    ASSERT_EQ(made.status, 0) << made.err;
    // Taken after the session has ended, so it includes the session's Gold of 6. The replay must
    // leave these exact bytes in place.
    const std::string after = scratch.read(save);
    // The replay reads the save as it was before the session (Gold 5, the guarded Gems 3).
    const Ran again = replay({"--verbose"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(scratch.read(save), after);
    EXPECT_EQ(scratch.read(rec()).find(scratch.read(save.string() + ".key")), std::string::npos);  // the key stays out
    // The replay plays the recorded save, not the player's as it is now.
    ASSERT_EQ(steppe({"prefs", "set", "Gold", "9", "--save", save.string(), "--content", content()}).status, 0);
    EXPECT_EQ(replay().status, 0);
}

// A recording with its header's JSON text changed by `edit` (the header is the first record: its
// tag, its length in LEB128, its JSON).
std::string with_header_text(const std::string& whole, const std::function<std::string(const std::string&)>& edit) {
    // The magic is 17 bytes and the tag one more, so the header's length starts at offset 18. The
    // text passed in must be a whole recording, because the offsets below are used without
    // checking them against its size.
    const std::size_t at = std::string_view("STEPPE-RECORDING\n").size() + 1;
    std::size_t length = 0, used = 0;
    // Each byte gives seven bits, lowest first, and its high bit says that another byte follows.
    // The bytes 0xAC 0x02 give 44 + (2 << 7) = 300. `used` counts the bytes read, so that the
    // JSON's start is known.
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(whole[at + used++]);
        length |= std::size_t{b & 0x7fu} << shift;
        if (!(b & 0x80)) break;
    }
    const std::string text = edit(whole.substr(at + used, length));
    std::string out = whole.substr(0, at);
    // The length is encoded anew because an edit can change how many bytes it takes. 300 becomes
    // 0xAC 0x02 again. The test for the end sits inside the loop, so a length of 0 still writes
    // its one byte.
    for (std::size_t n = text.size();; n >>= 7) {
        out.push_back(static_cast<char>((n & 0x7f) | (n >> 7 ? 0x80 : 0)));
        if (!(n >> 7)) break;
    }
    // Everything after the old header is copied unchanged, so the later records still hold what
    // the original session gave.
    return out + text + whole.substr(at + used + length);
}

// The same change made on the parsed header instead of its text. It suits edits that leave valid
// JSON of moderate depth, while the deeply nested header below is spliced in as text so that this
// test code need not parse or build it.
std::string with_header(const std::string& whole, const std::function<void(nlohmann::json&)>& edit) {
    return with_header_text(whole, [&edit](const std::string& text) {
        nlohmann::json header = nlohmann::json::parse(text);
        edit(header);
        return header.dump();
    });
}

// Where each record of a recording lies: its tag, and its body's offset and length.
struct RecordAt {
    char tag;
    // `body` counts from the start of the file and points past the tag and the length, so
    // bytes[r.body] is the first byte of the body itself.
    std::size_t body, length;
};
// Walks from record to record: tag, LEB128 length, body. With a first record of 13 bytes, its tag
// is at 17, its length at 18, its body at 19 and the next tag at 32. It needs a whole recording,
// since a cut length would be read past the end.
std::vector<RecordAt> records_of(const std::string& whole) {
    std::vector<RecordAt> out;
    for (std::size_t at = std::string_view("STEPPE-RECORDING\n").size(); at < whole.size();) {
        const char tag = whole[at++];
        std::size_t length = 0;
        for (int shift = 0;; shift += 7) {
            const auto b = static_cast<unsigned char>(whole[at++]);
            length |= std::size_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) break;
        }
        out.push_back({tag, at, length});
        // Moves over the body to the next tag. The loop ends when this lands on the end of the
        // file.
        at += length;
    }
    return out;
}

TEST_F(Recording, AnotherBuildReplaysWithANote) {
    ASSERT_EQ(record("tap Canvas/Play\nframes 5\n").status, 0);
    // Build and compiler are information only: the replay mentions them and still compares the
    // hashes. The seed is changed later on top of this edited file, because session.rec is read
    // again for it.
    scratch.write("session.rec", with_header(scratch.read(rec()), [](nlohmann::json& h) {
                      h["build"] = "0123456789abcdef";
                      h["compiler"] = "an older compiler";
                  }));
    const Ran again = replay();
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_NE(again.err.find("recorded by another build (0123456789abcdef, an older compiler); replaying on"),
              std::string::npos)
        << again.err;
    // A changed seed is no longer the recorded session: its hashes differ from the first frame.
    scratch.write("session.rec", with_header(scratch.read(rec()), [](nlohmann::json& h) { h["seed"] = 99; }));
    EXPECT_EQ(replay().status, 1);
}

TEST_F(Recording, AHeaderOfTheWrongShapeIsRefused) {
    ASSERT_EQ(record("prefs set Gold 7\nframes 3\n").status, 0);
    // Each case edits this untouched copy, so one case's change does not carry into the next and
    // each refusal has a single cause.
    const std::string whole = scratch.read(rec());
    struct Case {
        std::function<void(nlohmann::json&)> edit;
        const char* error;
    };
    const std::vector<Case> cases = {
        {[](nlohmann::json& h) { h["build"] = 7; }, "the header's \"build\" as a text"},
        {[](nlohmann::json& h) { h["seed"] = "one"; }, "the header's \"seed\" as a whole number"},
        {[](nlohmann::json& h) { h["content"] = "x"; }, "the header's \"content\""},
        {[](nlohmann::json& h) {
             // A bit pattern can't be negative, so the number's sign alone makes this entry
             // unusable.
             h["save"] = {{{"key", "Gold"}, {"floatBits", -1}}};
         },
         "the header's \"save\""},
        {[](nlohmann::json& h) {
             // The key and the value are fine here. The text in place of a true or false for
             // `guarded` is what must be refused.
             h["save"] = {{{"key", "Gold"}, {"int", 1}, {"guarded", "yes"}}};
         },
         "the header's \"save\""},
        {[](nlohmann::json& h) { h["settings"] = 3; }, "the header's \"settings\""},
        {[](nlohmann::json& h) {
             // This has the right shape but a value outside 0 to 3600. The refusal must give the
             // path of the setting and its range, as it would for settings from elsewhere.
             h["settings"] = {{"loadSeconds", -1}};
         },
         "settings this build takes (the header's settings /loadSeconds: expected a number from 0 to 3600, got -1)"},
    };
    for (const Case& c : cases) {
        scratch.write("session.rec", with_header(whole, c.edit));
        const Ran again = replay();
        EXPECT_EQ(again.status, 2) << c.error;
        EXPECT_NE(again.err.find(c.error), std::string::npos) << again.err;
    }
}

// Any byte of a recording changed gives a difference or a refusal, never a crash or a pass
// through garbage.
TEST_F(Recording, ChangedBytesAreADifferenceOrARefusal) {
    ASSERT_EQ(
        record("tap Canvas/Play\naxis Horizontal 1\nprefs set Gold 7\nframes 4\n", {"--record-every", "2"}).status, 0);
    const std::string whole = scratch.read(rec());
    // Starts after the magic and tries one byte in five, since each try is a full replay. The
    // position is printed on failure, so a failing byte can be found again.
    for (std::size_t at = std::string_view("STEPPE-RECORDING\n").size(); at < whole.size(); at += 5) {
        std::string bytes = whole;
        // XOR with a mask that is not zero always gives another byte, so each try really changes
        // the file. It also flips bit 6 but leaves bit 7 as it is.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
        scratch.write("session.rec", bytes);
        const Ran again = replay();
        // A change may make the file unreadable (2), make the session differ (1) or touch
        // something the replay does not compare (0). In the last case the output must still say
        // that the hashes were compared.
        EXPECT_TRUE(again.status == 1 || again.status == 2 || again.status == 0) << at << again.err;
        if (again.status == 0) {
            EXPECT_NE(again.out.find("hashes equal"), std::string::npos);  // a digest kept for reports, a name
        }
    }
}

TEST_F(Recording, AHeaderNestedTooDeeplyIsRefused) {
    ASSERT_EQ(record("frames 3\n").status, 0);
    // A hundred thousand arrays inside each other, 200000 bytes in all. The header's length then
    // takes three LEB128 bytes, as two reach no further than 16383.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    scratch.write("session.rec", with_header_text(scratch.read(rec()), [&deep](std::string text) {
                      // The recording was made without settings, so the compact header holds this
                      // exact text. If it were missing, the replace below would be given npos and
                      // throw, after the expectation has printed the header.
                      const std::size_t at = text.find(R"("settings":null)");
                      EXPECT_NE(at, std::string::npos) << text;
                      return text.replace(at, std::string_view(R"("settings":null)").size(),
                                          R"("settings":{"promotionCode":)" + deep + "}");
                  }));
    const Ran again = replay();
    EXPECT_EQ(again.status, 2);
    // The path in the message gains a /0 for each array entered. The printouts are cut to 200
    // characters because such a message can be very long.
    EXPECT_NE(again.err.find("expected the header as JSON (the header /settings/promotionCode/0/0/"), std::string::npos)
        << again.err.substr(0, 200);
    EXPECT_NE(again.err.find("nested deeper than 128 levels"), std::string::npos) << again.err.substr(0, 200);
}

TEST_F(Recording, AHashWhosePartsDoNotMakeItsTotalIsRefusedAsDamaged) {
    ASSERT_EQ(record("tap Canvas/Play\nframes 5\n").status, 0);
    const std::string whole = scratch.read(rec());
    int changed = 0;
    for (const RecordAt& r : records_of(whole)) {
        // These two tags are the records that carry hashes: one after each of the five frames and
        // one at the end of the launch. The others have no parts to change.
        if (r.tag != 'f' && r.tag != 'e') continue;
        // After the frame's number (one byte here) come the six parts, then the total.
        for (int part = 0; part < 6; ++part) {
            std::string bytes = whole;
            // Flips one bit in the first byte of an eight-byte part and leaves the total alone, so
            // the two no longer agree. Part 2, for example, starts at body + 17, and the total
            // follows at body + 49. The status must be 2, since this is a damaged file and not a
            // difference in behaviour.
            bytes[r.body + 1 + 8 * static_cast<std::size_t>(part)] ^= 0x01;
            scratch.write("session.rec", bytes);
            const Ran again = replay();
            EXPECT_EQ(again.status, 2) << r.tag << part;
            EXPECT_NE(again.err.find("expected part hashes that make the hash's total (a damaged recording)"),
                      std::string::npos)
                << again.err;
            ++changed;
        }
    }
    EXPECT_EQ(changed, 6 * 6);  // after frames 1 to 5, and at the end
}

TEST_F(Recording, WhatIsNoRegularFileOrNoRecordingIsRefusedUnread) {
    const fs::path sparse = scratch.write("sparse.rec", "");
    fs::resize_file(sparse, std::uintmax_t{1} << 30);  // a gigabyte of nothing, never read
    // The five length bytes hold 0x10 << 28 = 4294967296. With 17 bytes of magic and one of tag
    // they end at byte 23, the place named in the message. No body follows, so the refusal must
    // come from the length itself, before room is made for it.
    const fs::path huge = scratch.write("huge.rec", "STEPPE-RECORDING\nh\x80\x80\x80\x80\x10");
    struct Case {
        fs::path file;
        std::string error;
    };
    // Reading /dev/zero to its end would never finish, and the sparse file is a gigabyte long. The
    // kind of the file, its first bytes or a record's stated length must be enough to refuse each
    // case.
    const std::vector<Case> cases = {
        {"/dev/zero", "/dev/zero: is a device, not a regular file"},
        {scratch.dir, scratch.dir.string() + ": is a folder, not a regular file"},
        {sparse, "sparse.rec: is not a steppe recording"},
        {huge, "huge.rec: at byte 23: expected a record of at most 67108864 bytes, got one of 4294967296"},
    };
    for (const Case& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const Ran again = steppe({"replay", c.file.string(), "--content", content()});
        EXPECT_EQ(again.status, 2) << c.file;
        EXPECT_NE(again.err.find(c.error), std::string::npos) << again.err;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << c.file;
    }
}

// The session would end in a rename onto the target: what is no regular file there is refused
// before anything plays, and stays as it was.
TEST_F(Recording, ATargetThatIsNoRegularFileIsRefusedBeforeAnythingPlays) {
    const fs::path kept = scratch.write("kept.txt", "mine");
    const fs::path folder = scratch.dir / "folder.rec";
    fs::create_directory(folder);
    const fs::path link = scratch.dir / "link.rec";
    fs::create_symlink(kept, link);
    const fs::path pipe = scratch.dir / "pipe.rec";
    // Opening a pipe for writing waits until something reads from it, so the kind must be checked
    // before the target is opened. Otherwise this case would hang.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path linked_part = scratch.dir / "part.rec";
    // The target itself does not exist here. The link sits at the .part name, where the session's
    // bytes go first, and following it would write them into kept.txt.
    fs::create_symlink(kept, linked_part.string() + ".part");
    struct Case {
        fs::path target;
        // The path that the message blames. It is the target in the first three cases and the
        // .part beside it in the last.
        fs::path named;
        std::string kind;
    };
    const std::vector<Case> cases = {
        {folder, folder, "a folder"},
        {link, link, "a symbolic link"},
        {pipe, pipe, "a pipe"},
        {linked_part, linked_part.string() + ".part", "a symbolic link"},
    };
    for (const Case& c : cases) {
        const Ran made = steppe({"run", scratch.write("s.steppe", "scene\nframes 5\n").string(), "--content", content(),
                                 "--record", c.target.string()});
        EXPECT_EQ(made.status, 2) << c.target;
        EXPECT_EQ(made.out, "") << c.target;  // nothing played
        EXPECT_NE(made.err.find("--record " + c.target.string() + ": " + c.named.string() + ": is " + c.kind +
                                ", not a regular file; it is not replaced"),
                  std::string::npos)
            << made.err;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(folder.string() + ".part"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(linked_part.string() + ".part"));
    // Both links lead to this file, so its text shows that neither was written through.
    EXPECT_EQ(scratch.read(kept), "mine");
}

// The catalogue has no scene called Nowhere, so the run stops at its start. Neither the recording
// nor its .part may stay behind, or a later replay could find a file with no session in it.
TEST_F(Recording, AStartThatFailsLeavesNoRecording) {
    EXPECT_EQ(record("frames 1\n", {"--scene", "Nowhere"}).status, 2);
    EXPECT_FALSE(fs::exists(rec()));
    EXPECT_FALSE(fs::exists(rec().string() + ".part"));
}

}  // namespace recording_test
