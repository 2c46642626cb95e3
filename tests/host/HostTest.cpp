// The host in-process: commands against a live runtime on the small test scene.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Text.hpp"
#include "host/Console.hpp"
#include "host/Host.hpp"
#include "host/Output.hpp"
#include "host/Script.hpp"
#include "host/HostTestSupport.hpp"
#include "support/NoFileWrites.hpp"

// A component for these tests only (the steppe binary does not have it): it logs, opens links,
// draws random numbers and takes an object argument, as game components do.
class HostProbe : public engine::Component {
public:
    int rolled = 0;
    engine::Ref<engine::GameObject> picked;
    // The scene below starts with -1 here, a value no test sets, so a probe that never woke cannot
    // pass for one that saw 45 or 7.
    int shaderAtAwake = -1;  // what the device said when the object woke up
    int storedAtAwake = -1;  // the plain store's "Seen" then

    void awake() override {
        shaderAtAwake = runtime().device().shader_level;
        storedAtAwake = runtime().storage().get_int("Seen");
    }

    void Say(const std::string& text) { log(text); }
    void Shout(const std::string& text) { log_error(text); }
    void Open(const std::string& url) { runtime().open_url(url); }
    // The number comes from the runtime's own generator, so the seed in HostOptions and the draws
    // before it decide the result.
    void Roll() { rolled = runtime().random().range(0, 1000000); }
    // The script gives a path; the host finds the object in the live world and passes it in. A
    // path that finds nothing is refused before this is called.
    void Pick(engine::GameObject* object) { picked = object; }
};

// Scripts reach the component only by the names given here: get and expect field use the field
// names, call uses the operation names. The two awake fields are registered so that a script can
// check what awake() saw.
STEPPE_COMPONENT(HostProbe)
    .field("rolled", &HostProbe::rolled)
    .field("picked", &HostProbe::picked)
    .field("shaderAtAwake", &HostProbe::shaderAtAwake)
    .field("storedAtAwake", &HostProbe::storedAtAwake)
    .op("Say", &HostProbe::Say)
    .op("Shout", &HostProbe::Shout)
    .op("Open", &HostProbe::Open)
    .op("Roll", &HostProbe::Roll)
    .op("Pick", &HostProbe::Pick);

namespace steppe::host {
namespace {

using host_test::Scratch;

// Keeps one host, its captured output and a running line number for a test. Lines can go in one at
// a time through run() and refused(), which share line_no, or as a whole script through
// run_text(), which numbers its lines from 1 by itself. The expected messages contain these
// numbers, so adding or moving a call shifts those after it.
class HostRun : public ::testing::Test {
protected:
    // The new host is fully built before the assignment destroys the old one. A test that reopens
    // the same save file therefore calls host.reset() first, so that two hosts never hold it at
    // once.
    void start(HostOptions options = {}) {
        if (options.content_dir.empty()) options.content_dir = scratch.content;
        host = std::make_unique<Host>(options, output);
    }
    // The host starts at the first use, so a test or a SetUp can still write content files before
    // any of them is read.
    Host& live() {
        if (!host) start();
        return *host;
    }
    // Runs one line; fails the test when it does not parse or cannot run.
    void run(const std::string& line) {
        // The number goes up before the parse, so the first line is 1. The ASSERT below leaves
        // only this helper; the test itself goes on.
        auto command = parse_line(line, "t.steppe", ++line_no);
        ASSERT_TRUE(command) << line;
        live().execute(*command, "t.steppe");
    }
    // Runs one line that must be refused at run time; returns the message.
    std::string refused(const std::string& line) {
        // Parsing is outside the try block on purpose: a line that is already wrong as text throws
        // out of here and fails the test, so only refusals at run time come back as a message.
        auto command = parse_line(line, "t.steppe", ++line_no);
        if (!command) return "(blank line)";
        try {
            live().execute(*command, "t.steppe");
        } catch (const ScriptError& e) {
            return e.what();
        }
        // PrefsSetKeepsTheKindAStoredKeyHas compares with this exact text to tell success from
        // refusal.
        return "(ran)";
    }
    int run_text(const std::string& text) {
        const Script script = parse_script(text, "t.steppe");
        // The message after << is built only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(script.errors.empty()) << script.errors.front().what();
        return run_script(live(), script);
    }
    // The path must name an object in the scene; only a missing Text component is turned into a
    // readable marker.
    std::string text_of(const std::string& path) {
        auto* text = live().runtime().find_path(path)->get_component<engine::Text>();
        return text ? text->text : "(no Text)";
    }
    // Emptying the stream lets each check see just what was printed since the one before. Standard
    // error is not emptied and keeps growing through the test.
    std::string take_out() {
        std::string s = out.str();
        out.str("");
        return s;
    }

    // Members are destroyed in reverse order, so the host goes before the output it was given, the
    // streams behind that and the scratch folder. Keep host below them.
    Scratch scratch;
    std::ostringstream out, err;
    // The last argument chooses the format: false prints text for people, true one JSON object per
    // line.
    Output output{out, err, false};
    std::unique_ptr<Host> host;
    int line_no = 0;
};

TEST_F(HostRun, TapClicksTheButtonAsAFingerWould) {
    const struct {
        std::vector<const char*> lines;
        const char* title;  // Canvas/Title's text afterwards
    } cases[] = {
        {{"tap Canvas/Play"}, "Clicked"},
        {{"tap Canvas/Play#Button"}, "Clicked"},
        {{"tap @Button"}, "Clicked"},        // the first Button in scene order
        {{"tap Canvas/Locked"}, "Welcome"},  // not interactable: nothing happens
        {{"call Canvas/Play SetInteractable false", "tap Canvas/Play"}, "Welcome"},
        {{"call Canvas/Play#Button Click"}, "Clicked"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh scene, or a title left at "Clicked" by an earlier case would
        // hide a tap that did nothing.
        host.reset();
        start();
        for (const char* line : c.lines) run(line);
        EXPECT_EQ(text_of("Canvas/Title"), c.title) << c.lines.back();
    }
}

TEST_F(HostRun, ACommandThatCannotRunNamesTheLineAndChangesNothing) {
    // The number in each message is the row's place in the table, since refused() counts one line
    // per call. A row added in the middle renumbers the rest.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap Canvas/Nope", "t.steppe:1: tap: no object at 'Canvas/Nope' (scene 'Start')"},
        {"tap Canvas/Title", "t.steppe:2: tap: 'Canvas/Title' is not a Button or Toggle, nor has one"},
        {"tap Canvas/Title#Button", "t.steppe:3: tap: 'Canvas/Title' has no Button component"},
        {"get @Slider value", "t.steppe:4: get: no Slider component among the loaded objects"},
        {"call Canvas/Title Click", "t.steppe:5: call: no component of 'Canvas/Title' has an operation 'Click'"},
        {"call Canvas/Title SetText", "t.steppe:6: call: Text.SetText takes a text argument"},
        {"get Canvas/Title nope", "t.steppe:7: get: no component of 'Canvas/Title' has a field 'nope'"},
        {"set Canvas/Title#Text fontSize big",
         "t.steppe:8: set: Canvas/Title#Text.fontSize: expected a whole number, got \"big\""},
        {"expect text Canvas/Play#Button == x", "t.steppe:9: expect: 'Canvas/Play#Button' is not a Text, nor has one"},
        {"expect text Canvas/Nope == x", "t.steppe:10: expect: no object at 'Canvas/Nope' (scene 'Start')"},
        {"expect field Canvas/Nope x == 1", "t.steppe:11: expect: no object at 'Canvas/Nope' (scene 'Start')"},
        {"move Canvas/Nope 1 2 3", "t.steppe:12: move: no object at 'Canvas/Nope' (scene 'Start')"},
    };
    for (const auto& c : cases) EXPECT_EQ(refused(c.line), c.error);
    // None of the refused lines may have had an effect: the title is as loaded, and fontSize is
    // still 14 after the attempt to set it to "big".
    EXPECT_EQ(text_of("Canvas/Title"), "Welcome");
    run("get Canvas/Title#Text fontSize");
    EXPECT_EQ(take_out(), "14\n");
    // The three expect lines in the table had no object or Text to look at. That is an error in
    // the script, not a failed expectation, so the count stays at 0.
    EXPECT_EQ(live().failed_expects(), 0);
}

TEST_F(HostRun, GetAndSetGoThroughTheRegisteredFields) {
    run("set Canvas/Title#Text text \"Two words\"");
    run("get Canvas/Title text");  // an object target: the first component with that field
    EXPECT_EQ(take_out(), "Two words\n");
    run("get @Dropdown options");
    EXPECT_EQ(take_out(), "[\"Low\",\"Medium\",\"High\"]\n");
    // A reference field takes a path, resolved in the live world.
    run("set @Dropdown captionText Canvas/Title#Text");
    // With the caption now pointing at the title, choosing index 2 of Low, Medium, High writes
    // "High" there.
    run("call Canvas/Quality SetValue 2");
    EXPECT_EQ(text_of("Canvas/Title"), "High");
    // Only the list changes here; the index is still 2. RefreshShownValue clamps it to 1, the last
    // of two options, which is why "Two" is expected.
    run("set @Dropdown options [\"One\",\"Two\"]");  // a JSON word: quotes and all
    run("call Canvas/Quality RefreshShownValue");
    EXPECT_EQ(text_of("Canvas/Title"), "Two");  // the chosen index, clamped into two options
    // The path is looked up when the field is set, so a reference to a missing object is refused
    // at once and the message names the path.
    const std::string dangling = refused("set @Dropdown captionText Canvas/Nope#Text");
    EXPECT_TRUE(dangling.starts_with("t.steppe:")) << dangling;
    EXPECT_NE(dangling.find("Canvas/Nope"), std::string::npos) << dangling;
    EXPECT_EQ(err.str(), "");
}

TEST_F(HostRun, CommandsBeforeTheFirstFrameSeeTheSceneBeforeStart) {
    // The dropdown shows its chosen label in its start(), in the first frame.
    EXPECT_EQ(run_text("expect text Canvas/Caption == \"?\"\n"
                       "frames 1\n"
                       "expect text Canvas/Caption == Medium\n"),
              status_ok)
        << err.str();
    // Only the frames line advanced the runtime; the expect lines on either side of it cost no
    // frame.
    EXPECT_EQ(live().runtime().frame_count(), 1u);
}

TEST_F(HostRun, FieldsAndOpsListWhatEachComponentRegistered) {
    run("set Canvas/Title#Text text \"Two words\"");
    run("fields Canvas/Title");
    // The first line is the component's own path, then one line per field with its kind and its
    // value written as JSON, which is why the text is in quotes here but not in the output of get.
    EXPECT_EQ(take_out(),
              "Canvas/Title#Text\n"
              "  text (text) = \"Two words\"\n"
              "  fontSize (whole number) = 14\n"
              "  color (list) = [1.0,1.0,1.0,1.0]\n"
              "  raycastTarget (true/false) = true\n");
    run("ops Canvas/Play");  // every registered component of the object
    EXPECT_EQ(take_out(),
              "Canvas/Play#Button\n"
              "  Click (no argument)\n"
              "  SetInteractable (true or false)\n"
              "Canvas/Play#Text\n"
              "  SetText (a text)\n");
    run("ops Canvas/Play#Text");
    EXPECT_EQ(take_out(), "Canvas/Play#Text\n  SetText (a text)\n");
    EXPECT_EQ(refused("fields Canvas/Nope"), "t.steppe:5: fields: no object at 'Canvas/Nope' (scene 'Start')");
}

TEST_F(HostRun, UnknownNamesSuggestTheNearestOnes) {
    // Names must match exactly, upper and lower case included. A near name is only suggested:
    // "fontsize" is still refused although "fontSize" differs in one letter's case.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap Canvas/Plya",
         "t.steppe:1: tap: no object at 'Canvas/Plya' (scene 'Start') (did you mean 'Canvas/Play'?)"},
        {"get Canvas/Title fontsize",
         "t.steppe:2: get: no component of 'Canvas/Title' has a field 'fontsize' (did you mean 'fontSize'?)"},
        {"call Canvas/Play Clik",
         "t.steppe:3: call: no component of 'Canvas/Play' has an operation 'Clik' (did you mean 'Click'?)"},
        {"get Canvas/Title zzzzzz",
         "t.steppe:4: get: no component of 'Canvas/Title' has a field 'zzzzzz'"},  // none near
    };
    for (const auto& c : cases) EXPECT_EQ(refused(c.line), c.error);
}

TEST_F(HostRun, WaitAdvancesWholeFramesOfASixtiethOfASecond) {
    // Half a second at 60 frames a second is 30 frames. The clock is compared with a tolerance
    // because a sixtieth has no exact binary value.
    run("wait 0.5");
    EXPECT_EQ(live().runtime().frame_count(), 30u);
    EXPECT_NEAR(live().runtime().real_time(), 0.5, 1e-9);
    run("frames 3");
    EXPECT_EQ(live().runtime().frame_count(), 33u);
}

TEST_F(HostRun, AFailedExpectIsReportedWithBothSidesAndTheScriptGoesOn) {
    EXPECT_EQ(run_text("expect count Coin == 2\n"
                       "expect scene == Other\n"
                       "expect active Canvas/Hidden == false\n"
                       "expect active Canvas/Nope == false\n"  // a missing object is not active
                       "expect active Canvas/Play == true\n"
                       "expect exists Canvas/Hidden == true\n"
                       "expect exists Canvas/Nope == false\n"
                       "expect exists Canvas/Nope == true\n"
                       "expect field Canvas/Quality#Dropdown options == [\"Low\",\"Medium\",\"High\"]\n"
                       "expect text Canvas/Title != Welcome\n"
                       "scene\n"),
              status_expect_failed);
    EXPECT_EQ(live().failed_expects(), 3);
    EXPECT_EQ(
        err.str(),
        "steppe: t.steppe:2: expect failed: expect scene == Other (left: Start, right: Other)\n"
        "steppe: t.steppe:8: expect failed: expect exists Canvas/Nope == true (left: false, right: true)\n"
        "steppe: t.steppe:10: expect failed: expect text Canvas/Title != Welcome (left: Welcome, right: Welcome)\n");
    EXPECT_EQ(out.str(), "Start\n");  // the last line still ran
}

TEST_F(HostRun, LookListsTheShownWidgetsByPath) {
    // No frame has run yet, so the caption still shows "?" while the dropdown already reports
    // index 1, "Medium". Canvas/Hidden exists in the scene but is not shown, so it is not listed.
    run("look");
    EXPECT_EQ(take_out(),
              "  Canvas/Title: Text \"Welcome\"\n"
              "  Canvas/Play: Button, Text \"Play\"\n"
              "  Canvas/Locked: Button (not interactable)\n"
              "  Canvas/Quality: Dropdown 1 \"Medium\"\n"
              "  Canvas/Caption: Text \"?\"\n");
}

TEST_F(HostRun, PrefsAndGuardedCommandsReachBothStores) {
    // The rows run in order against one host, so later rows depend on earlier ones. A missing key
    // reads as 0, and only "prefs has" tells it from a stored zero. Level7 can take 2.5 near the
    // end because the row that deleted it also removed its whole-number kind; the next test shows
    // the same write refused while the key still holds an int.
    const struct {
        const char* line;
        const char* printed;
    } steps[] = {
        {"prefs set Level7 1", ""},
        {"prefs get Level7", "1\n"},
        {"prefs set Volume 0.25", ""},
        {"prefs get Volume", "0.25\n"},
        {"prefs set Zero 0.0", ""},
        {"prefs get Zero", "0.0\n"},
        {"prefs get Missing", "0\n"},
        {"prefs has Missing", "false\n"},
        {"prefs has Zero", "true\n"},
        {"guarded set CurrentMoney 250", ""},
        {"guarded get CurrentMoney", "250\n"},
        {"guarded get CurrentSilver", "0\n"},
        {"prefs list", "Level7 = 1\nVolume = 0.25\nZero = 0.0\nCurrentMoney = 250 (guarded)\n"},
        {"prefs delete Level7", ""},
        {"prefs has Level7", "false\n"},
        {"prefs set Level7 2.5", ""},  // a float replaces the int of that key
        {"prefs get Level7", "2.5\n"},
        {"prefs save", ""},
    };
    for (const auto& step : steps) {
        run(step.line);
        EXPECT_EQ(take_out(), step.printed) << step.line;
    }
    EXPECT_EQ(run_text("expect prefs Level7 == 2.5\nexpect has Zero == true\nexpect guarded CurrentMoney >= 250\n"),
              status_ok)
        << err.str();
}

TEST_F(HostRun, PrefsSetKeepsTheKindAStoredKeyHas) {
    // A stored key keeps its kind unless --int or --float says otherwise. So 1e3 is fine for
    // Volume, which holds a float, but not for Fresh, which is new and gives no kind to go by:
    // without a decimal point the text has to be a whole number.
    const struct {
        const char* line;
        const char* printed;  // prefs get of the key afterwards, or the error
    } steps[] = {
        {"prefs set Volume 0.5", "0.5\n"},
        {"prefs set Volume 1", "1.0\n"},  // the game reads Volume as a float: it stays one
        {"prefs set Volume 1e3", "1000.0\n"},
        {"prefs set Level7 1", "1\n"},
        {"prefs set Level7 2.5",
         "t.steppe:9: prefs: Level7: expected a whole number from -2147483648 to 2147483647 "
         "(the key holds a whole number; --int or --float changes it), got '2.5'"},
        {"prefs set Level7 2.5 --float", "2.5\n"},
        {"prefs set Level7 3 --int", "3\n"},
        {"prefs set Fresh 1e3",
         "t.steppe:14: prefs: Fresh: expected a whole number from -2147483648 to 2147483647 "
         "or a number with a decimal point, got '1e3'"},
        {"prefs set Fresh 1e3 --float", "1000.0\n"},
    };
    for (const auto& step : steps) {
        // Used here for lines that may succeed as well; "(ran)" marks those.
        const std::string message = refused(step.line);
        // "prefs set " is 10 characters long, so the key starts at index 10 and ends at the next
        // space. In "prefs set Volume 0.5" that space is at 16, which leaves 6 characters,
        // "Volume".
        const std::string key = std::string(step.line).substr(10, std::string(step.line).find(' ', 10) - 10);
        if (message != "(ran)") {
            EXPECT_EQ(message, step.printed) << step.line;
            continue;
        }
        run("prefs get " + key);
        EXPECT_EQ(take_out(), step.printed) << step.line;
    }
}

TEST_F(HostRun, TheNormalEndSavesAndAnAbortedRunDoesNot) {
    HostOptions options;
    // All three hosts of this test use this file, so whatever the last one reads must have been
    // written to it by an earlier one.
    options.save_file = scratch.dir / "save.db";
    start(options);
    run("prefs set Level7 1");
    run("guarded set CurrentMoney 40");
    // finish() is the normal end: it saves both stores and returns true when that worked.
    EXPECT_TRUE(host->finish());
    host.reset();

    start(options);
    run("prefs set Unsaved 1");
    host.reset();  // gone without a normal end

    // The third host sees what the first one saved but not the key set in the second, because
    // destroying a host without finish() writes nothing.
    start(options);
    EXPECT_EQ(run_text("expect prefs Level7 == 1\nexpect guarded CurrentMoney == 40\nexpect has Unsaved == false\n"),
              status_ok)
        << err.str();
}

using steppe_test::NoFileWrites;

TEST_F(HostRun, AFailedSaveGivesItsOwnStatusAndSaysSo) {
    HostOptions options;
    options.save_file = scratch.dir / "save.db";
    start(options);
    // Parsed before writes are blocked, so only the run itself meets the failure.
    const Script script = parse_script("prefs set Level7 1\n", "t.steppe");
    int status = 0;
    {
        // The guard lives only in this inner block, around the run and its closing save. The
        // finish() at the end of the test is outside it.
        const NoFileWrites no_writes;
        status = run_script(*host, script);
    }
    // The script has no failing expectation, so the status can come only from the save that failed
    // at the end.
    EXPECT_EQ(status, status_save_failed);
    EXPECT_NE(err.str().find("error: "), std::string::npos) << err.str();  // the store's own report, in the log
    EXPECT_NE(err.str().find("1 save of '" + options.save_file.string() +
                             "' failed during this run; "
                             "the changes since the last good save are lost"),
              std::string::npos)
        << err.str();
    EXPECT_TRUE(host->finish() == false);  // the count stays for the run, even once a save succeeds
}

TEST_F(HostRun, StartupProblemsAreRefusedWithAClearMessage) {
    // Tries to build a host and returns the reason it was refused, or "(started)". An empty
    // content folder is filled in from the scratch one, so each case sets only the option it is
    // about.
    const auto refused_start = [&](HostOptions options) -> std::string {
        options.content_dir = options.content_dir.empty() ? scratch.content : options.content_dir;
        try {
            Host h(options, output);
        } catch (const StartupError& e) {
            return e.what();
        }
        return "(started)";
    };
    HostOptions unknown_scene;
    unknown_scene.scene = "Nowhere";
    EXPECT_EQ(refused_start(unknown_scene), "no scene named 'Nowhere' in the catalogue (it has: Start, Other)");

    HostOptions bad_settings;
    // One misspelt key is enough to refuse the whole file; the message gives the file and the path
    // of the key inside it.
    bad_settings.settings_file = scratch.write("settings.json", R"({"loadSecondz": 1})");
    EXPECT_EQ(refused_start(bad_settings), bad_settings.settings_file.string() + " /loadSecondz: unknown setting");

    HostOptions corrupt;
    corrupt.save_file = scratch.write("corrupt.db", std::string(4096, 'x'));
    const std::string message = refused_start(corrupt);
    EXPECT_NE(message.find(corrupt.save_file.string()), std::string::npos) << message;
    // A file that cannot be read as a save must be left byte for byte as it was, not replaced by a
    // new empty store.
    EXPECT_EQ(scratch.read(corrupt.save_file), std::string(4096, 'x'));

    HostOptions no_scenes;
    no_scenes.content_dir = scratch.dir / "empty";
    EXPECT_EQ(refused_start(no_scenes),
              "the scene catalogue in " + (scratch.dir / "empty" / "scenes").string() + " lists no scene");

    HostOptions other;
    // The counterpart to the refusals above: a scene that is in the catalogue starts, and it is
    // the one that gets loaded.
    other.scene = "Other";
    start(other);
    run("scene");
    EXPECT_EQ(take_out(), "Other\n");
}

TEST_F(HostRun, DeviceNetworkAndInputCommandsSetTheirState) {
    // Each check reads the runtime directly, not through another command, so a command that stored
    // its value in the wrong place would show. The rows share one host and run no frames, which is
    // why the button counts as both held and just pressed. The aspect has a tolerance since 4/3 is
    // not exact in a float; -0.5 is exact and can use ==.
    const struct {
        const char* line;
        std::function<bool(engine::Runtime&)> holds;
    } cases[] = {
        {"device language Turkish", [](auto& rt) { return rt.device().language == engine::SystemLanguage::Turkish; }},
        {"device language Unknown", [](auto& rt) { return rt.device().language == engine::SystemLanguage::Unknown; }},
        {"device ram 512", [](auto& rt) { return rt.device().memory_mb == 512; }},
        {"device shader 45", [](auto& rt) { return rt.device().shader_level == 45; }},
        {"device aspect 4:3", [](auto& rt) { return std::abs(rt.device().aspect() - 4.0f / 3.0f) < 1e-3f; }},
        {"net off", [](auto& rt) { return !rt.device().online(); }},
        {"axis Horizontal -0.5", [](auto& rt) { return rt.input().axis("Horizontal") == -0.5f; }},
        {"button Jump down", [](auto& rt) { return rt.input().button("Jump") && rt.input().button_down("Jump"); }},
        {"key Escape", [](auto& rt) { return rt.input().key_down("Escape"); }},
        {"touch begin 100 200",
         [](auto& rt) {
             // The count is checked first, so touches()[0] is read only when there is a touch.
             return rt.input().touch_count() == 1 && rt.input().touches()[0].position == glm::vec2(100, 200);
         }},
        {"move Coin 1 2 3",
         [](auto& rt) { return rt.find_path("Coin")->transform().position() == glm::vec3(1, 2, 3); }},
    };
    for (const auto& c : cases) {
        run(c.line);
        EXPECT_TRUE(c.holds(live().runtime())) << c.line;
    }
    // Undoes the "net off" row, which shows that the switch works in both directions.
    run("net on");
    EXPECT_TRUE(live().runtime().device().online());
}

TEST_F(HostRun, TheReadsAScriptNeedsSeeRotationFlagsInputAndDestruction) {
    run("turn Coin 90");
    run("where Coin");
    EXPECT_EQ(take_out(), "0 0 0  yaw 90\n");
    // Turns add up: 90 + 135 = 225, which is printed as 225 - 360 = -135.
    run("turn Coin 135");  // past half a turn: counted the short way round
    run("where Coin");
    EXPECT_EQ(take_out(), "0 0 0  yaw -135\n");
    run("set Canvas/Title#Text enabled false");
    EXPECT_FALSE(live().runtime().find_path("Canvas/Title")->get_component<engine::Text>()->enabled());
    run("get Canvas/Title enabled");  // an object's first registered component
    EXPECT_EQ(take_out(), "false\n");
    // A boolean field takes only true or false; 1 is not converted.
    EXPECT_EQ(refused("set Canvas/Title#Text enabled 1"),
              "t.steppe:7: set: Canvas/Title#Text.enabled: expected true or false, got 1");
    run("axis Horizontal -0.5");
    run("button Jump down");
    // The half second starts now but passes only while frames run. The script below still finds
    // Coin2 before its wait of 0.6, and no longer finds it afterwards.
    run("destroy Coin2 after 0.5");
    const int failed = run_text(
        "expect rotation Coin yaw == -135\n"
        "expect field Canvas/Title#Text enabled == false\n"
        "expect active-self Canvas/Hidden == false\n"
        "expect active-self Canvas/Play == true\n"
        "expect active-self Nowhere == false\n"
        "expect button Jump == down\n"
        "expect button Fire != down\n"
        "expect axis Horizontal < -0.4\n"
        "expect exists Coin2 == true\n"
        "wait 0.6\n"
        "expect exists Coin2 == false\n"
        "expect count Coin == 1\n");
    EXPECT_EQ(failed, status_ok) << err.str();
    // Ten single lines ran or were refused before this one. The script given to run_text() has its
    // own numbering and does not count here.
    EXPECT_EQ(refused("destroy Coin2"), "t.steppe:11: destroy: no object at 'Coin2'");
}

TEST_F(HostRun, TabCompletesCommandsPathsTypesAndMembers) {
    // Each row gives the text before the cursor's word, the part of that word already typed and
    // the full list of offers expected for it. The offers replace the whole word, so a component
    // is offered with its object's path in front.
    const struct {
        const char* before;
        const char* word;
        std::vector<std::string> offered;
    } cases[] = {
        {"", "ta", {"tap"}},
        {"", "p", {"prefs"}},
        {"tap ", "Canvas/P", {"Canvas/Play"}},
        {"tap ", "Canvas/Play#", {"Canvas/Play#Button", "Canvas/Play#Text"}},
        {"call Canvas/Title#Text ", "Set", {"SetText"}},
        {"get @Slider ", "min", {"minValue"}},
        {"prefs ", "s", {"set", "save"}},
        {"device language ", "Tur", {"Turkish"}},
        {"expect log ", "", {"contains", "lacks"}},
        {"net ", "o", {"on", "off"}},
        {"", "f", {"frames", "fields"}},
        {"fields ", "Canvas/T", {"Canvas/Title"}},
        {"ops Canvas/Play#", "", {}},  // no third word
        {"expect ", "ex", {"exists"}},
        {"help ", "op", {"ops"}},
        {"get Canvas/Title#Text ", "ena", {"enabled"}},
        {"expect ", "active", {"active", "active-self"}},
        {"expect button Jump ", "", {"==", "!="}},
        {"destroy Coin ", "", {"after"}},
    };
    // The lists must agree in order as well as content: "set" comes before "save" and "frames"
    // before "fields", so sorting the offers by name would fail here.
    for (const auto& c : cases)
        EXPECT_EQ(completions(live(), c.before, c.word), c.offered) << "'" << c.before << "' + '" << c.word << "'";
    // Every registered type, the game's too: only check that the offer fits the word.
    const auto types = completions(live(), "get ", "@Butt");
    // Checked before the loop, which would pass on an empty list.
    EXPECT_NE(std::find(types.begin(), types.end(), "@Button"), types.end());
    for (const std::string& type : types) EXPECT_TRUE(type.starts_with("@Butt")) << type;
}

// Swaps in a catalogue with a single scene holding a HostProbe and an empty object to point at. It
// works because HostRun starts its host only at the first use, after SetUp has written the files.
class HostProbeRun : public HostRun {
protected:
    void SetUp() override {
        scratch.write("content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Probe"]})");
        scratch.write("content/scenes/Probe.json", R"({"format": 1, "scene": "Probe", "objects": [
            {"name": "Probe", "components": [{"type": "HostProbe"}]}, {"name": "Target"}]})");
    }
};

TEST_F(HostProbeRun, TheLogIsPrintedWithTheGameTimeAndExpectReadsItSinceTheLastClear) {
    EXPECT_EQ(run_text("wait 0.5\n"
                       "call Probe Say \"hello there\"\n"
                       "call @HostProbe Shout oops\n"
                       "call Probe Open https://example.org/page\n"
                       "expect log contains \"hello there\"\n"
                       "expect log contains example.org\n"
                       "log clear\n"
                       "expect log lacks hello\n"
                       "call Probe Say again\n"
                       "expect log contains again\n"
                       "expect log contains hello\n"),
              status_expect_failed);
    // The clear affects only what "expect log" looks at; lines already printed stay, so "hello
    // there" is still here. The wait puts the game clock at 0.500 for all of them, and the error
    // goes to the other stream.
    EXPECT_EQ(out.str(), "[  0.500] hello there\n[  0.500] open link: https://example.org/page\n[  0.500] again\n");
    EXPECT_EQ(err.str(),
              "[  0.500] error: oops\n"
              "steppe: t.steppe:11: expect failed: expect log contains hello (left: not in the log, right: hello)\n");
    // Only the last line fails: after the clear the log holds just "again", so "hello" is no
    // longer found.
    EXPECT_EQ(live().failed_expects(), 1);
}

TEST_F(HostProbeRun, AScriptsLeadingDeviceAndStoreCommandsApplyBeforeTheStartSceneWakes) {
    // awake() records its values once, when the scene loads. The first three lines must be applied
    // before that for 45 and 7 to be seen, and the later change to 60 must leave the recorded 45
    // alone.
    const Script script = parse_script(
        "device shader 45\n"
        "prefs set Seen 7\n"
        "net off\n"
        "expect field Probe shaderAtAwake == 45\n"
        "expect field Probe storedAtAwake == 7\n"
        "device shader 60\n"  // after a scene command: in order
        "expect field Probe shaderAtAwake == 45\n",
        "t.steppe");
    ASSERT_TRUE(script.errors.empty());
    // The prefix is the device, prefs and net lines at the top. It ends at the first line that
    // needs the scene, so the second device line does not belong to it.
    EXPECT_EQ(setup_prefix(script), 3u);
    for (const char* scene : {"", "Probe"}) {  // the default start scene, or one given with --scene
        HostOptions options;
        // play_script() is called without the fixture's start(), so the content folder has to be
        // set here.
        options.content_dir = scratch.content;
        options.scene = scene;
        EXPECT_EQ(play_script(options, output, script), status_ok) << scene << ": " << err.str();
    }
}

TEST_F(HostProbeRun, AnObjectArgumentIsAPathInTheLiveWorld) {
    // The path becomes an object on the way in, and the stored reference is printed as a path
    // again by get.
    run("call Probe Pick Target");
    run("get Probe#HostProbe picked");
    EXPECT_EQ(take_out(), "Target\n");
    EXPECT_EQ(refused("call Probe Pick Nowhere"), "t.steppe:3: call: no object at 'Nowhere' for the argument");
    // An operation that takes an object cannot be called without one; the message says which kind
    // of argument is wanted.
    EXPECT_EQ(refused("call Probe Pick"), "t.steppe:4: call: HostProbe.Pick takes an object path argument");
}

TEST_F(HostProbeRun, TheSameSeedGivesTheSameRun) {
    // Builds a new host with the seed and returns the second of two draws. The frames between them
    // are part of the comparison: if they used up random numbers differently from run to run, the
    // result would change.
    const auto rolls = [&](std::uint64_t seed) {
        HostOptions options;
        options.seed = seed;
        start(options);
        run("call Probe Roll");
        run("frames 2");
        run("call Probe Roll");
        run("get Probe rolled");
        return take_out();
    };
    const std::string first = rolls(7);
    EXPECT_EQ(rolls(7), first);
    // Both seeds are fixed, so this gives the same answer each time the test runs.
    EXPECT_NE(rolls(8), first);
}

TEST(HostCompare, ExpectComparesByTheRightSidesKind) {
    using nlohmann::json;
    // An unquoted word is read as a number, a boolean, null or JSON where it fits; a quoted one
    // stays text.
    const auto word = [](const char* text, bool quoted = false) { return Value::from_word(Word{text, quoted}); };
    // Numbers within 1e-4 are equal, and the ordering operators respect that: 1.00005 against 1
    // differs by 0.00005, so == and <= hold and < does not, while 1.0002 is 0.0002 away and
    // unequal. The same tolerance applies inside lists, where 3 and 3.001 are too far apart.
    // Between different kinds only != holds.
    const struct {
        json left;
        CompareOp op;
        Value right;
        bool holds;
    } cases[] = {
        {3, CompareOp::Eq, word("3"), true},
        {3, CompareOp::Eq, word("3.0"), true},
        {0.1f, CompareOp::Eq, word("0.1"), true},   // a float field against its decimal
        {1.00005, CompareOp::Eq, word("1"), true},  // within 1e-4
        {1.0002, CompareOp::Eq, word("1"), false},
        {1.00005, CompareOp::Lt, word("1"), false},  // equal within 1e-4 is not less
        {1.00005, CompareOp::Le, word("1"), true},
        {2, CompareOp::Gt, word("1.5"), true},
        {2, CompareOp::Ge, word("2"), true},
        {"42", CompareOp::Eq, word("42"), true},  // a text that reads as a number
        {"abc", CompareOp::Eq, word("1"), false},
        {"abc", CompareOp::Ne, word("1"), true},  // different kinds are unequal
        {"abc", CompareOp::Lt, word("1"), false},
        {true, CompareOp::Eq, word("true"), true},
        {false, CompareOp::Ne, word("true"), true},
        {1, CompareOp::Eq, word("true"), false},  // a number is not a boolean
        {"Menu", CompareOp::Eq, word("Menu"), true},
        {"Level 7", CompareOp::Eq, word("Level 7", true), true},
        {"level7", CompareOp::Eq, word("Level7"), false},  // texts compare exactly
        {3, CompareOp::Eq, word("3", true), true},         // a quoted text against the value as printed
        {nullptr, CompareOp::Eq, word("null"), true},
        {json::parse("[0.1, 2, 3]"), CompareOp::Eq, word("[0.1,2,3]"), true},
        {json::parse("[0.1, 2, 3]"), CompareOp::Eq, word("[0.1,2,3.001]"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compare_values(c.left, c.op, c.right), c.holds)
            << c.left.dump() << " " << compare_op_text(c.op) << " " << c.right.display();
}

TEST(HostOutput, PrintsForPeopleOrOneJsonObjectPerLine) {
    std::ostringstream out, err;
    Output text(out, err, false);
    // The time has three decimals and is padded to seven characters, so log lines stay aligned:
    // 2.517 gets two spaces, and 123.4567 is rounded to 123.457 and fills the width.
    text.log({2.517, engine::LogLevel::Info, "hello"});
    text.log({123.4567, engine::LogLevel::Error, "bad thing"});
    // A result comes as a JSON value and as text. This format prints the text, the other the
    // value.
    text.result("a.steppe", 3, "get", 0.1f, "0.1");
    text.expect("a.steppe", 4, "expect scene == Menu", false, "Start", "Menu");
    // An expectation that holds prints nothing in this format.
    text.expect("a.steppe", 5, "expect scene == Start", true, "Start", "Start");
    EXPECT_EQ(out.str(), "[  2.517] hello\n0.1\n");
    EXPECT_EQ(err.str(),
              "[123.457] error: bad thing\n"
              "steppe: a.steppe:4: expect failed: expect scene == Menu (left: Start, right: Menu)\n");

    std::ostringstream jout, jerr;
    Output json(jout, jerr, true);
    json.log({2.517, engine::LogLevel::Error, "bad"});
    // Widened to a double, 0.1f is about 0.10000000149, yet the line must read 0.1, so the number
    // has to be shortened before it is written.
    json.result("a.steppe", 3, "get", 0.1f, "0.1");
    json.expect("a.steppe", 4, "expect scene == Menu", false, "Start", "Menu");
    json.error("a.steppe", 5, "tap: no object");
    EXPECT_EQ(jout.str(),
              "{\"type\":\"log\",\"time\":2.517,\"level\":\"error\",\"text\":\"bad\"}\n"
              "{\"type\":\"result\",\"file\":\"a.steppe\",\"line\":3,\"command\":\"get\",\"value\":0.1}\n"
              "{\"type\":\"expect\",\"file\":\"a.steppe\",\"line\":4,\"ok\":false,\"expect\":\"expect scene == Menu\","
              "\"left\":\"Start\",\"right\":\"Menu\"}\n"
              "{\"type\":\"error\",\"file\":\"a.steppe\",\"line\":5,\"message\":\"tap: no object\"}\n");
    // In JSON mode errors go to standard output with the rest, so a reader gets everything in
    // order from one stream.
    EXPECT_EQ(jerr.str(), "");
}

}  // namespace
}  // namespace steppe::host
