// The steppe binary: scripts and their exit statuses, saves across runs, `steppe prefs`, the
// console from a pipe, and what bad files do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/Cli.hpp"
#include "host/HostTestSupport.hpp"

namespace {

using host_test::contains;
using host_test::Ran;
using host_test::run_steppe;
using host_test::Scratch;

// Starts steppe with a command line and sometimes console input, then compares exit status,
// standard output and standard error. Status 0 is a normal end, 1 a failed expect or a key the
// save does not hold, and 2 input or usage that is refused. The fixture gives each test its own
// scratch folder; run writes a script, prefs names the save, and both hand their arguments to
// steppe. What one run leaves for the next passes through save.db, which tests read back with
// prefs. Later tests turn to the console history path, messages for mistyped commands, bash
// completion and the manual page.
class HostCli : public ::testing::Test {
protected:
    // steppe SUBCOMMAND --content CONTENT ARGS...
    Ran steppe(const std::string& subcommand, std::vector<std::string> args, const std::string& input = "") {
        // Each helper inserts at the front, so the innermost call ends up first. For example,
        // run("a.steppe", text, {"--save", S}) becomes: run --content CONTENT a.steppe --save S.
        args.insert(args.begin(), {subcommand, "--content", scratch.content.string()});
        return run_steppe(args, input);
    }
    Ran run(const std::string& name, const std::string& text, std::vector<std::string> args = {}) {
        args.insert(args.begin(), scratch.write(name, text).string());
        return steppe("run", args);
    }
    Ran prefs(std::vector<std::string> args) {
        // The save option has to come before the action, since args starts with it: prefs({"get",
        // "A"}) becomes prefs --content CONTENT --save SAVE get A.
        args.insert(args.begin(), {"--save", save.string()});
        return steppe("prefs", args);
    }

    // Must stay declared before save, whose initializer reads scratch.dir; members are initialized
    // in the order of their declaration. The path in save names no file until a run or a test
    // writes one, and some tests check that it is still absent.
    Scratch scratch;
    std::filesystem::path save = scratch.dir / "save.db";
};

TEST_F(HostCli, APassingScriptExitsZero) {
    const Ran r = run("pass.steppe",
                      "# the splash scene is the first of the catalogue\n"
                      "expect scene == Start\n"
                      "tap Canvas/Play\n"
                      "wait 0.5\n"
                      "expect text Canvas/Title == Clicked\n"
                      "expect text Canvas/Caption == Medium\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(HostCli, AFailedExpectExitsOneWithBothSidesAndTheRestStillRuns) {
    const Ran r = run("fail.steppe",
                      "tap Canvas/Locked\n"
                      "expect text Canvas/Title == Broken\n"
                      "scene\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "steppe: " + (scratch.dir / "fail.steppe").string() +
                         ":2: expect failed: expect text Canvas/Title == Broken (left: Welcome, right: Broken)\n");
    EXPECT_EQ(r.out, "Start\n");
}

// The fault is in the last line, and both lines before it would leave a trace if they ran: a save
// file and the printed scene. Finding neither shows that the whole script is parsed before its
// first command runs.
TEST_F(HostCli, ASyntaxErrorAnywhereExitsTwoBeforeAnythingRuns) {
    const Ran r = run("bad.steppe",
                      "prefs set Ran 1\n"
                      "scene\n"
                      "expect scene = Start\n",
                      {"--save", save.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, (scratch.dir / "bad.steppe").string() +
                                    ":3: expect: expected an operator (==, !=, <, <=, >, >=), got '='"))
        << r.err;
    EXPECT_EQ(r.out, "");                         // not even the scene was printed
    EXPECT_FALSE(std::filesystem::exists(save));  // nor the save opened
}

// Tap Nowhere parses well and fails only once the scene is looked at, so unlike a syntax error it
// comes after the first write has been made. The second get exits with 1 because the key After was
// never stored.
TEST_F(HostCli, AnErrorAtRunTimeEndsTheRunThereAndSavesWhatCameBefore) {
    const Ran r = run("target.steppe", "prefs set Ran 5\ntap Nowhere\nprefs set After 1\n", {"--save", save.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(prefs({"get", "Ran"}).out, "5\n");   // saved as a normal end saves
    EXPECT_EQ(prefs({"get", "After"}).status, 1);  // the script stopped at the error
}

TEST_F(HostCli, BadInputExitsWithAMessageNamingItAndKeepsWhatWasSaved) {
    // Deep enough to overflow the stack of a recursive copy, print or free, in any build.
    const std::string deep = std::string(1000000, '[') + std::string(1000000, ']');
    // The script is written only so that its parent folder exists and holds something; the folder
    // itself is what gets passed to run.
    const std::string folder = scratch.write("scripts/a.steppe", "wait 1\n").parent_path().string();
    const std::string missing = (scratch.dir / "missing.steppe").string();
    // A row gives either args, for a path that is wrong in itself, or text, from which the loop
    // writes a script. A row with args is run as it stands and its text is ignored.
    const struct {
        const char* what;
        std::vector<std::string> args;  // after `steppe run` (a script written from `text` when empty)
        std::string text;
        int status;
        std::string err;  // standard error, "SCRIPT" standing for the script's path
    } cases[] = {
        {"a deep value",
         {},
         "prefs set Kept 1\nset @Dropdown options " + deep + "\n",
         2,
         "SCRIPT:2: set: the value is nested deeper than 128 lists or objects (the limit scene files have)\n"},
        {"a deep expect",
         {},
         "expect field @Dropdown options == " + deep + "\n",
         2,
         "SCRIPT:1: expect: the value is nested deeper than 128 lists or objects (the limit scene files have)\n"},
        {"a float past the range",
         {},
         "set @Slider value 1e300\n",
         2,
         "SCRIPT:1: set: the value 1e+300 is out of range (numbers must fit a float, at most 3.4e38)\n"},
        {"a stored float past the range",
         {},
         "prefs set F 1.0e300\n",
         2,
         "SCRIPT:1: prefs: expected a number from -3.4e38 to 3.4e38, got '1.0e300'\n"},
        {"a script error after writes",
         {},
         "prefs set Kept 5\ntap Nowhere\n",
         2,
         "SCRIPT:2: tap: no object at 'Nowhere' (scene 'Start')\n"},
        {"a folder", {folder}, "", 2, folder + ": is a folder, not a script (name the script files in it)\n"},
        {"a script with no command",
         {},
         "# nothing yet\n\n",
         2,
         "SCRIPT: holds no command: a run of it would check nothing\n"},
        {"a missing script", {missing}, "", 2, missing + ": cannot be read\n"},
        {"a device", {"/dev/zero"}, "", 2, "/dev/zero: is a device, not a regular file\n"},
        {"bytes that are not text",
         {},
         "tap \xff\xfe\n",
         2,
         "SCRIPT:1: tap: no object at '\\xff\\xfe' (scene 'Start')\n"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each row needs a save of its own: the 5 kept by the row with the script error would
        // otherwise show up in the rows after it.
        std::filesystem::remove(save);
        // The counter goes up here and is used again just below, so both lines name the same file:
        // bad1.steppe for the first row, bad2.steppe for the second.
        const std::string script = (scratch.dir / ("bad" + std::to_string(++n) + ".steppe")).string();
        std::vector<std::string> args = c.args;
        if (args.empty()) args.push_back(scratch.write("bad" + std::to_string(n) + ".steppe", c.text).string());
        args.insert(args.end(), {"--save", save.string()});
        const Ran r = steppe("run", args);
        std::string err = c.err;
        // The scratch path is not known when the table is written, so the six letters of SCRIPT
        // are swapped for it here. Rows that spell out their own path have no such word and pass
        // through unchanged.
        if (const auto at = err.find("SCRIPT"); at != std::string::npos) err.replace(at, 6, script);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.err, "steppe: " + err) << c.what;
        EXPECT_EQ(r.out, "") << c.what;
        // A bad line anywhere runs nothing; the writes before a run-time error are saved.
        EXPECT_EQ(prefs({"get", "Kept"}).out, c.text.starts_with("prefs set Kept 5") ? "5\n" : "") << c.what;
    }

    // The same range holds for a value given on the command line, where the message names the key
    // F in place of a script and line.
    const Ran far = prefs({"set", "F", "1.0e300"});
    EXPECT_EQ(far.status, 2);
    EXPECT_EQ(far.err, "steppe: prefs: F: expected a number from -3.4e38 to 3.4e38, got '1.0e300'\n");
}

// Uses the shipped content, since the scene Menu and its camera rigs are there, and so calls
// run_steppe directly instead of the helpers that pass the scratch content. If the device were set
// only after Menu woke up, the low quality rig would not be the active one.
TEST_F(HostCli, TheDeviceIsSetBeforeAStartSceneGivenWithSceneWakesUp) {
    // The menu picks its camera rig from the shader level when its settings panel is enabled.
    const std::string content = (std::filesystem::path(STEPPE_SOURCE_DIR) / "content").string();
    const std::string low = "expect active FrontEnd/Settings/CameraRigs/LowQualityCamera == true\n";
    // The first row sets the shader level from the script's first line, the others from the
    // command line. The last row gives the option twice, to show that a second --device adds to
    // the first and does not replace it.
    const struct {
        std::string text;
        std::vector<std::string> options;
    } cases[] = {
        {"device shader 45\n" + low, {}},
        {low, {"--device", "shader=45"}},
        {low, {"--device", "ram=512", "--device", "shader=45"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {
            "run", scratch.write("rig.steppe", c.text).string(), "--content", content, "--scene", "Menu"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Ran r = run_steppe(args);
        EXPECT_EQ(r.status, 0) << c.text << r.err;
    }
    const Ran bad =
        run_steppe({"run", scratch.write("rig.steppe", low).string(), "--content", content, "--device", "shader=lots"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(
        bad.err,
        "steppe: --device shader=lots: device: expected a shader level (a whole number from 0 to 100), got 'lots'\n");
}

// Follows one save through three ways in: a script writes it, the prefs command lists and edits
// it, and a second script reads it. The stages depend on each other, so their order matters.
TEST_F(HostCli, PrefsRoundTripThroughTheSaveAndTheShell) {
    const Ran first = run("write.steppe",
                          "prefs set Level7 1\n"
                          "prefs set Volume 0.5\n"
                          "guarded set CurrentMoney 250\n",
                          {"--save", save.string()});
    ASSERT_EQ(first.status, 0) << first.err;

    const Ran list = prefs({"list"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Level7 = 1\nVolume = 0.5\nCurrentMoney = 250 (guarded)\n");

    // The steps run in order on the same save. Level8 shows why: set to 2 it is a whole number, so
    // 2.5 is refused; --float makes it a float, --int turns it back, and the final list shows 2. A
    // step moved or removed can change what later ones should expect.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* out;
        const char* err;
    } steps[] = {
        {{"get", "CurrentMoney"}, 0, "250 (guarded)\n", ""},
        {{"get", "Volume"}, 0, "0.5\n", ""},
        {{"set", "CurrentSilver", "9"}, 0, "", ""},  // one of the game's guarded keys
        {{"set", "Custom", "3", "--guarded"}, 0, "", ""},
        {{"set", "CurrentMoney", "-5"}, 0, "", ""},  // held only by the guarded store
        {{"set", "Level8", "2"}, 0, "", ""},
        {{"set", "Speed", "1.5"}, 0, "", ""},
        {{"set", "Volume", "1"}, 0, "", ""},  // Volume holds a float: it stays one
        {{"set", "Level8", "2.5"},
         2,
         "",
         "prefs: Level8: expected a whole number from -2147483648 to 2147483647 (the key holds a whole number; --int "
         "or "
         "--float changes it), got '2.5'\n"},
        {{"set", "Level8", "2", "--float"}, 0, "", ""},
        {{"set", "Level8", "2", "--int"}, 0, "", ""},
        {{"set", "Far", "1.0e300"}, 2, "", "prefs: Far: expected a number from -3.4e38 to 3.4e38, got '1.0e300'\n"},
        {{"set", "Name", "Ali", "--text"},
         2,
         "",
         "prefs: Name: expected a whole number or a float (the store holds no texts), got 'Ali'\n"},
        {{"set", "Level9", "many"},
         2,
         "",
         "prefs: Level9: expected a whole number from -2147483648 to 2147483647 or a number with a decimal point, got "
         "'many'\n"},
        {{"set", "CurrentArrow", "1.5"},
         2,
         "",
         "prefs: the guarded store holds whole numbers from -2147483648 to 2147483647, got '1.5'\n"},
        {{"delete", "Level7"}, 0, "", ""},
        {{"get", "Level7"}, 1, "", "Level7: not in the save\n"},
        {{"delete", "CurrentMoney"},
         2,
         "",
         "prefs: CurrentMoney is a guarded key, and the guarded store has no delete (set it instead)\n"},
    };
    for (const auto& step : steps) {
        const Ran r = prefs(step.args);
        EXPECT_EQ(r.status, step.status) << step.args[0] << " " << step.args[1] << ": " << r.err;
        EXPECT_EQ(r.out, step.out) << step.args[0] << " " << step.args[1];
        // An empty err in a step means that standard error must be empty too. Otherwise the
        // program's prefix is put in front, which keeps it out of the table.
        EXPECT_EQ(r.err, *step.err ? "steppe: " + std::string(step.err) : std::string())
            << step.args[0] << " " << step.args[1];
    }

    // The refused keys Far, Name, Level9 and CurrentArrow are absent, so a refusal stores nothing.
    // Volume was set to 1 but shows 1.0, having kept its float type, and CurrentMoney is still
    // guarded although it was set without --guarded. The plain store is listed before the guarded
    // one.
    EXPECT_EQ(prefs({"list"}).out,
              "Level8 = 2\nSpeed = 1.5\nVolume = 1.0\n"
              "CurrentMoney = -5 (guarded)\nCurrentSilver = 9 (guarded)\nCustom = 3 (guarded)\n");
    const Ran check = run("check.steppe",
                          "expect has Level7 == false\n"
                          "expect prefs Speed == 1.5\n"
                          "expect guarded CurrentSilver == 9\n"
                          "expect guarded CurrentMoney == -5\n"
                          "expect has CurrentSilver == false\n",  // the plain store does not hold it
                          {"--save", save.string()});
    EXPECT_EQ(check.status, 0) << check.err;
}

// Each command that opens a save is tried on the same file, and the bytes are compared after every
// one, so a command that repaired, replaced or emptied the file would fail here.
TEST_F(HostCli, ACorruptSaveExitsTwoNamingItAndIsLeftUntouched) {
    std::string garbage;
    // A fixed formula gives the same bytes on every run: 11, 48, 85 and so on, wrapping at 251.
    // They do not start with the header of an SQLite database, so the file cannot pass for one.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 37 + 11) % 251);
    scratch.write("save.db", garbage);
    const std::string script = scratch.write("s.steppe", "prefs set A 1\n").string();
    const std::vector<std::vector<std::string>> invocations = {
        {"run", "--content", scratch.content.string(), "--save", save.string(), script},
        {"play", "--content", scratch.content.string(), "--save", save.string()},
        {"prefs", "--save", save.string(), "list"},
        {"prefs", "--save", save.string(), "set", "A", "1"},
    };
    for (const auto& args : invocations) {
        // The input is there for play, whose console would write A and end normally if it ever got
        // past opening the save.
        const Ran r = run_steppe(args, "prefs set A 1\nquit\n");
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_TRUE(contains(r.err, save.string())) << args[0] << ": " << r.err;
        EXPECT_EQ(scratch.read(save), garbage) << args[0];
    }
}

TEST_F(HostCli, BadSettingsExitTwoWithTheirMessage) {
    const auto settings = scratch.write("bad-settings.json", R"({"loadSeconds": "slow"})");
    const Ran r = run("s.steppe", "scene\n", {"--settings", settings.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "steppe: " + settings.string() + " /loadSeconds: expected a number from 0 to 3600, got \"slow\"\n");
}

TEST_F(HostCli, SettingsOutOfRangeDeepOrNotAFileAreRefusedNamingFileAndKey) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The error holds the text that comes right after the settings file's path, so the check joins
    // the two. Several entries stop before the end of the message.
    struct Case {
        std::string text;
        std::string error;
    };
    // Values lie just outside a limit or far beyond it: 0 where 1 is the least, 5000 bytes where
    // 4096 are allowed. The size in the last row is worked out: 2 << 20 is 2097152 spaces, and the
    // 11 characters of JSON around them make 2097163.
    const std::vector<Case> cases = {
        {R"({"loadSeconds": 1e999})", " /loadSeconds: the number 1e999 is out of range (numbers must fit a double"},
        {R"({"loadSeconds": -0.5})", " /loadSeconds: expected a number from 0 to 3600, got -0.5"},
        {R"({"maxObjectsPerLoad": 99999999999999})",
         " /maxObjectsPerLoad: expected a whole number from 1 to 10000000, got 99999999999999"},
        {R"({"maxObjectsPerLoad": 0})", " /maxObjectsPerLoad: expected a whole number from 1 to 10000000, got 0"},
        {R"({"maxObjectsPerLoad": 2.5})", " /maxObjectsPerLoad: expected a whole number from 1 to 10000000, got 2.5"},
        {R"({"promotionCode": ")" + std::string(5000, 'x') + "\"}",
         " /promotionCode: expected a text of at most 4096 bytes"},
        {R"({"promotionCode": )" + deep + "}", " /promotionCode/0/0/0/"},
        {"{\"pad\": \"" + std::string(2 << 20, ' ') + "\"}",
         ": is 2097163 bytes, more than the 1048576 bytes a settings file may hold"},
    };
    for (const Case& c : cases) {
        const auto settings = scratch.write("bad-settings.json", c.text);
        const Ran r = run("s.steppe", "scene\n", {"--settings", settings.string()});
        EXPECT_EQ(r.status, 2) << c.error;
        // The start of the message is enough on failure; with the deeply nested value the pointer
        // in it can be very long.
        EXPECT_TRUE(contains(r.err, settings.string() + c.error)) << r.err.substr(0, 300);
        EXPECT_EQ(r.out, "");  // nothing ran
    }
    // The table checks only how the pointer into the nested value begins. The reason comes after
    // that long pointer, so the same value is run again to look for it.
    const Ran deep_one = run("s.steppe", "scene\n",
                             {"--settings", scratch.write("deep.json", R"({"promotionCode": )" + deep + "}").string()});
    EXPECT_TRUE(contains(deep_one.err, ": nested deeper than 128 levels")) << deep_one.err.substr(0, 100);
    // Not a regular file: refused at once, never read.
    for (const std::string& file : {std::string("/dev/zero"), scratch.dir.string()}) {
        // A read of /dev/zero would never come to an end, so the kind of file has to be looked at
        // before its contents. The scratch folder is the other case, a path that exists but is no
        // file.
        const Ran r = run("s.steppe", "scene\n", {"--settings", file});
        EXPECT_EQ(r.status, 2) << file;
        EXPECT_TRUE(contains(r.err, file + ": is a ")) << r.err;
        EXPECT_TRUE(contains(r.err, ", not a regular file")) << r.err;
    }
}

// With --json a failed expect is reported as an object on standard output, so standard error stays
// empty while the status is still 1. The has command after it shows that the script goes on.
TEST_F(HostCli, JsonGivesOneObjectPerLine) {
    const Ran r = run("j.steppe",
                      "scene\n"
                      "get Canvas/Title#Text text\n"
                      "expect count Coin == 3\n"
                      "prefs has A\n",
                      {"--json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    // Splits on newlines and drops a piece that has none at its end, so the count of four also
    // proves that the last object's line is finished. The parse throws on a line that is not JSON
    // by itself, which fails the test.
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(nlohmann::json::parse(r.out.substr(start, end - start)));
    // Stops the test on a wrong count, because the lines below index into the vector.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"type":"result","file":")" + (scratch.dir / "j.steppe").string() +
                                              R"(","line":1,"command":"scene","value":"Start"})"));
    EXPECT_EQ(lines[1]["value"], "Welcome");
    EXPECT_EQ(lines[2]["type"], "expect");
    EXPECT_EQ(lines[2]["ok"], false);
    // Compared as a number: the scene has two Coin objects, and the script's expected 3 stays on
    // the right.
    EXPECT_EQ(lines[2]["left"], 2);
    EXPECT_EQ(lines[2]["right"], 3);
    EXPECT_EQ(lines[3]["value"], false);
}

// The first script's tap changes the title from Welcome to Clicked, so seeing Welcome in the
// second proves that the scene was loaded anew. The guarded value is still there because the
// scripts of one run share a save, even with no --save given.
TEST_F(HostCli, EachScriptIsALaunchOnTheSameSave) {
    const auto first = scratch.write("one.steppe", "tap Canvas/Play\nguarded set CurrentMoney 5\n");
    const auto second = scratch.write("two.steppe",
                                      "expect text Canvas/Title == Welcome\n"  // a fresh scene
                                      "expect guarded CurrentMoney == 5\n");   // the first one's save
    const Ran r = steppe("run", {first.string(), second.string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A run's save is made by its first save with writes: a script before it that saves nothing
// leaves the next one a fresh save, and what that one saves reaches the scripts after it.
TEST_F(HostCli, ScriptsThatSaveNothingLeaveTheSaveToTheFirstThatDoes) {
    const auto none = scratch.write("none.steppe", "expect scene == Start\n");
    const auto saves = scratch.write("saves.steppe", "expect guarded CurrentMoney == 0\nguarded set CurrentMoney 5\n");
    const auto reads = scratch.write("reads.steppe", "expect guarded CurrentMoney == 5\n");
    // The script that saves nothing runs twice, so that an idle launch also comes after another
    // idle one. The third script then expects 0, which is what a guarded key reads on a fresh
    // save, before it stores the 5 that the fourth looks for.
    const Ran r = steppe("run", {none.string(), none.string(), saves.string(), reads.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(HostCli, PlayReadsAPipeAndSavesAtANormalEnd) {
    const struct {
        const char* input;
        bool saved_b;  // B is set after the end of input or after quit
    } cases[] = {
        {"prefs set A 3\nscene\nbogus\nprefs set B 1\n", true},         // end of input
        {"prefs set A 3\nscene\nbogus\nquit\nprefs set B 1\n", false},  // quit: the rest is not read
    };
    for (const auto& c : cases) {
        // Without this the second row would find the B stored by the first, and its check that B
        // is absent would fail.
        std::filesystem::remove(save);
        const Ran r = steppe("play", {"--save", save.string()}, c.input);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "Start\n");
        EXPECT_EQ(r.err, "steppe: console:3: unknown command 'bogus' (try 'help')\n");
        EXPECT_EQ(prefs({"get", "A"}).out, "3\n");
        EXPECT_EQ(prefs({"get", "B"}).status, c.saved_b ? 0 : 1);
    }
}

// Changes the environment of the test process for the two runs and puts it back before any check.
// The second run calls run_steppe directly, because the prefs helper would add --save and so
// bypass the default folder being tested.
TEST_F(HostCli, PlayAndPrefsDefaultToTheUserDataFolder) {
    const std::filesystem::path data = scratch.dir / "data";
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied before the variable is changed, since the pointer from getenv may no
    // longer be valid after setenv.
    const std::string saved_env = old ? old : "";
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    const Ran play = steppe("play", {}, "prefs set A 1\n");
    const Ran get = run_steppe({"prefs", "get", "A"});
    if (old) ::setenv("XDG_DATA_HOME", saved_env.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_TRUE(std::filesystem::exists(data / "steppe" / "save.db"));
    EXPECT_EQ(get.out, "1\n") << get.err;
}

// Sets an environment variable for one scope (nullptr: unset), then puts it back.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv or unsetenv may invalidate the
    // pointer getenv returned. The name is kept as a bare pointer, so it must outlive the object,
    // as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_) ::setenv(name_, old_.c_str(), 1);
        else ::unsetenv(name_);
    }
    // A copy would put the variable back a second time, possibly after the scope that was meant to
    // end the change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    // Tells a variable that was unset from one that was set to an empty text; old_ is empty in
    // both cases.
    bool had_ = false;
    std::string old_;
};

// Calls console_history_file in this process, so no binary is started and no history is written.
// With neither variable set the answer is an empty path.
TEST(HostConsoleHistory, LivesInTheUsersStateFolderNotBesideTheSave) {
    const struct {
        const char* state;
        const char* home;
        const char* file;
    } cases[] = {
        {"/st", "/h", "/st/steppe/history"},
        {nullptr, "/h", "/h/.local/state/steppe/history"},
        {"relative/state", "/h", "/h/.local/state/steppe/history"},  // a relative XDG path is ignored
        {nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        // Both guards need names: an unnamed temporary would be destroyed at the end of its own
        // statement, and the variable would be back to its old value before the check.
        const ScopedEnv state("XDG_STATE_HOME", c.state);
        const ScopedEnv home("HOME", c.home);
        EXPECT_EQ(steppe::host::console_history_file(), std::filesystem::path(c.file))
            << (c.state ? c.state : "(unset)");
    }
}

// Covers no command at all, an unknown one, missing arguments, files that are not there, an
// unknown scene and a seed that is no number. All share status 2 and must say something, but the
// wording is left to other tests.
TEST_F(HostCli, UsageErrorsExitTwo) {
    const std::vector<std::vector<std::string>> invocations = {
        {},
        {"dance"},
        {"run"},
        {"run", (scratch.dir / "missing.steppe").string()},
        {"run", "--content", scratch.content.string(), "--scene", "Nowhere",
         scratch.write("s.steppe", "scene\n").string()},
        {"prefs", "--save", save.string(), "get"},
        {"prefs", "--save", (scratch.dir / "absent.db").string(), "list"},
        {"run", "--seed", "minus", scratch.write("s.steppe", "scene\n").string()},
    };
    for (const auto& args : invocations) {
        const Ran r = run_steppe(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "(no arguments)" : args[0]) << ": " << r.err;
        EXPECT_NE(r.err, "");
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.dir / "absent.db"));  // listing never creates a save
    EXPECT_EQ(run_steppe({"--help"}).status, 0);
}

}  // namespace

namespace {

// The setting navCacheFolder keeps built meshes in files there; a later run takes a damaged one
// for what it is, says so and writes it again.
TEST_F(HostCli, TheNavCacheFolderSettingKeepsMeshesInFilesThere) {
    // Replaces the scratch catalogue so that Yard is a known scene; its ground of 20 by 20 gives
    // the run a mesh to build and keep.
    scratch.write("content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Start", "Yard"]})");
    scratch.write("content/scenes/Yard.json", R"({"format": 1, "scene": "Yard", "objects": [
        {"name": "Ground", "components": [{"type": "NavGround", "size": [20, 0, 20]}]}]})");
    const std::filesystem::path folder = scratch.dir / "meshes";
    const auto settings = scratch.write("settings.json", R"({"navCacheFolder": ")" + folder.string() + R"("})");
    const std::vector<std::string> args = {"--settings", settings.string(), "--scene", "Yard"};
    ASSERT_EQ(run("a.steppe", "frames 1\n", args).status, 0);
    // Exactly one file is required, so the next line can take the first entry of the folder and be
    // sure it is the mesh of Yard.
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    const std::filesystem::path file = std::filesystem::directory_iterator(folder)->path();
    const std::string kept = scratch.read(file);
    std::string damaged = kept;
    // Flips a single bit close to the end. The size stays the same and the byte is sure to differ,
    // so the damage shows only in the checksum.
    damaged[damaged.size() - 3] ^= 0x40;
    // write takes a path relative to the scratch folder, while the iterator gave a full one.
    scratch.write(file.lexically_relative(scratch.dir).string(), damaged);
    const Ran r = run("b.steppe", "frames 1\n", args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(
        contains(r.out + r.err, "Navigation: the cache file " + file.string() +
                                    " is damaged: its checksum does not match its contents; the mesh is built again"))
        << r.out << r.err;
    // The rebuilt file equals the first one byte for byte, which shows both that the damaged file
    // was replaced and that the same scene gives the same contents. Anything that varies between
    // runs, such as a time stamp, would break this.
    EXPECT_EQ(scratch.read(file), kept);
}

}  // namespace

namespace {

// The second row puts options and a value before the mistyped command, so the word to correct has
// to be found past /tmp and --json. A word close to no command gets no suggestion.
TEST(HostCliAsATool, UnknownCommandsNameTheNearestAndVersionSaysWhatRuns) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"pley"}, 2, "steppe: unknown command 'pley' (did you mean 'play'?)\n"},
        {{"--content", "/tmp", "--json", "relpay", "x.rec"},
         2,
         "steppe: unknown command 'relpay' (did you mean 'replay'?)\n"},
        {{"zzzzzz"}, 2, "steppe: unknown command 'zzzzzz'\n"},
        {{"run"}, 2, "steppe: SCRIPT is required (steppe --help lists the commands and options)\n"},
    };
    for (const auto& c : cases) {
        const Ran r = run_steppe(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
    }
    const Ran version = run_steppe({"--version"});
    EXPECT_EQ(version.status, 0);
    std::istringstream lines(version.out);
    std::string name, build, compiler, libraries;
    // The commas run the four reads from left to right, so each name gets its line in the order
    // the version text prints them.
    std::getline(lines, name), std::getline(lines, build), std::getline(lines, compiler),
        std::getline(lines, libraries);
    EXPECT_TRUE(name.starts_with("steppe ")) << version.out;
    // The word and its space take 6 characters and the id 16, so the line must be 22 long. Only
    // the length is checked, because the id changes from build to build.
    EXPECT_EQ(build.size(), std::string("build ").size() + 16) << version.out;  // the id recordings carry
    EXPECT_TRUE(compiler.starts_with("compiler ")) << version.out;
    EXPECT_TRUE(contains(libraries, "SQLite 3.") && contains(libraries, "libsodium")) << version.out;
    // Option help names what an option takes.
    const Ran help = run_steppe({"run", "--help"});
    EXPECT_TRUE(contains(help.out, "--dump-state FILE")) << help.out;
    EXPECT_TRUE(contains(help.out, "--hash-every N")) << help.out;
    EXPECT_FALSE(contains(help.out, "TEXT")) << help.out;
    EXPECT_TRUE(contains(run_steppe({"--help"}).out, "--device KEY=VALUE"));
}

// What the generated completion offers for a command line being typed (the last word partial),
// as bash itself runs it.
std::string completed(const Scratch& scratch, const std::string& script, const std::string& line) {
    const auto file = scratch.write("complete.bash", script);
    // The driver imitates what bash sets up when Tab is pressed. For "steppe prefs s" the array
    // has three words and COMP_CWORD is 2, the index of the partial one. The offers are joined by
    // spaces into one line, which is why two of them appear as "--hash --hash-every".
    const auto driver = scratch.write("driver.bash", "source '" + file.string() + "'\n" + "COMP_WORDS=(" + line +
                                                         ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                                                         "_steppe\necho \"${COMPREPLY[*]}\"\n");
    const auto out = scratch.dir / "completed.txt";
    // Errors go into the same file as the offers, so a complaint from bash also makes the
    // comparison fail. The text returned on a nonzero status equals none of the expected offers.
    if (std::system(("bash '" + driver.string() + "' > '" + out.string() + "' 2>&1").c_str()) != 0)
        return "(bash failed)";
    std::string text = scratch.read(out);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

TEST_F(HostCli, TheBashCompletionOffersSubcommandsOptionsAndTheScriptCommands) {
    const Ran r = run_steppe({"help", "--bash-completion"});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct {
        const char* line;
        const char* offered;
    } cases[] = {
        {"steppe re", "replay"},
        {"steppe prefs s", "set"},
        {"steppe prefs set --gu", "--guarded"},
        {"steppe run --hash", "--hash --hash-every"},
        {"steppe run --con", "--content"},  // an option of the command line reaches every subcommand
        {"steppe help scr", "screenshot"},  // the script commands, from the command table
        {"steppe play --window --rec", "--record --record-every"},
    };
    // The whole line of offers is compared, so one too many fails as well as one missing, and
    // their order counts.
    for (const auto& c : cases) EXPECT_EQ(completed(scratch, r.out, c.line), c.offered) << c.line;
}

TEST_F(HostCli, TheManualPageHoldsEverySubcommandAndEveryScriptCommand) {
    const Ran r = run_steppe({"help", "--man"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(".TH STEPPE 1 ")) << r.out.substr(0, 80);
    // Hyphens in option names are expected with a backslash before them, as roff needs for a plain
    // minus sign; the doubled backslashes are C++ escapes for one.
    for (const char* part : {".SS steppe run\n", ".SS steppe prefs set\n", ".B \\-\\-record\\-every N\n", ".B wait S\n",
                             ".B expect LEFT OP RIGHT\n", ".SH EXIT STATUS\n"})
        EXPECT_TRUE(contains(r.out, part)) << part;
    // No line of text starts with a dot or quote that roff would take for a request.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        // In roff a line that begins with a dot or an apostrophe is a request. The allowed ones
        // below all begin with a dot, so a line starting with an apostrophe always fails; a new
        // macro in the page has to be added to that list.
        if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
        EXPECT_TRUE(line.starts_with(".TH ") || line.starts_with(".SH ") || line.starts_with(".SS ") ||
                    line.starts_with(".B ") || line.starts_with(".I ") || line == ".TP" || line == ".PP" ||
                    line == ".br")
            << line;
    }
}
