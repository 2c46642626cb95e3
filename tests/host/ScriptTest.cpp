// The host's grammar: lines to commands, and the exact message for each bad line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "host/Format.hpp"
#include "host/Script.hpp"

namespace steppe::host {
namespace {

std::string parsed(const std::string& line) {
    auto command = parse_line(line, "t.steppe", 7);
    return command ? describe(*command) : "(nothing)";
}

std::string error_of(const std::string& line) {
    try {
        auto command = parse_line(line, "t.steppe", 7);
        return "no error, parsed as: " + (command ? describe(*command) : std::string("(nothing)"));
    } catch (const ScriptError& e) {
        return e.what();
    }
}

struct GoodLine {
    const char* line;
    const char* parsed;  // the command in normal form
};

TEST(HostScriptParse, GoodLinesGiveTheirCommands) {
    const GoodLine cases[] = {
        {"", "(nothing)"},
        {"   \t ", "(nothing)"},
        {"# a whole-line comment", "(nothing)"},
        {"wait 0.5", "wait 0.5"},
        {"  wait   2   # trailing comment", "wait 2"},
        {"wait 1 #comment right after a space", "wait 1"},
        {"frames 10", "frames 10"},
        {"frames 0", "frames 0"},
        {"scene", "scene"},
        {"look", "look"},
        {"quit", "quit"},
        {"help", "help"},
        {"help prefs", "help prefs"},
        {"tap Canvas/LevelSelect/Level7", "tap Canvas/LevelSelect/Level7"},
        {"tap Canvas/Play#Button", "tap Canvas/Play#Button"},
        {"tap \"Canvas/Two Words\"", "tap \"Canvas/Two Words\""},
        {"tap @Button", "tap @Button"},
        {"call Canvas/Title#Text SetText \"a # in \\\"quotes\\\"\"",
         "call Canvas/Title#Text SetText \"a # in \\\"quotes\\\"\""},
        {"call Canvas/Play Click", "call Canvas/Play Click"},
        {"call @Slider SetValue 0.25", "call @Slider SetValue 0.25"},
        {"call Canvas/Anything AnyOp 12", "call Canvas/Anything AnyOp 12"},
        {"get @Text text", "get @Text text"},
        {"get Canvas/Play interactable", "get Canvas/Play interactable"},
        {"set Canvas/Title#Text text \"Hello there\"", "set Canvas/Title#Text text \"Hello there\""},
        {"set @Slider value 0.5", "set @Slider value 0.5"},
        {"set @Toggle isOn true", "set @Toggle isOn true"},
        {"set @Dropdown options [\"a\",\"b\"]", "set @Dropdown options [\"a\",\"b\"]"},
        {"move Player 1 -2.5 3", "move Player 1 -2.5 3"},
        {"prefs get Level7", "prefs get Level7"},
        {"prefs set Level7 1", "prefs set Level7 1"},
        {"prefs set Volume 0.5", "prefs set Volume 0.5"},
        {"prefs set Volume 2.", "prefs set Volume 2."},
        {"prefs set Debt -2147483648", "prefs set Debt -2147483648"},
        {"prefs has Level7", "prefs has Level7"},
        {"prefs delete Level7", "prefs delete Level7"},
        {"prefs save", "prefs save"},
        {"prefs list", "prefs list"},
        {"guarded get CurrentMoney", "guarded get CurrentMoney"},
        {"guarded set CurrentMoney 250", "guarded set CurrentMoney 250"},
        {"device language Turkish", "device language Turkish"},
        {"device language Unknown", "device language Unknown"},
        {"device ram 512", "device ram 512"},
        {"device shader 45", "device shader 45"},
        {"device aspect 16:9", "device aspect 16:9"},
        {"device aspect 1.5", "device aspect 1.5"},
        {"net off", "net off"},
        {"net on", "net on"},
        {"axis Horizontal -1", "axis Horizontal -1"},
        {"button Jump down", "button Jump down"},
        {"button Jump up", "button Jump up"},
        {"key Escape", "key Escape"},
        {"touch begin 100 200", "touch begin 100 200"},
        {"touch move -5 2.5", "touch move -5 2.5"},
        {"touch end", "touch end"},
        {"log clear", "log clear"},
        {"expect scene == Menu", "expect scene == Menu"},
        {"expect scene != \"Level 7\"", "expect scene != \"Level 7\""},
        {"expect timescale == 0", "expect timescale == 0"},
        {"expect prefs Level7 >= 1", "expect prefs Level7 >= 1"},
        {"expect guarded CurrentMoney < 100", "expect guarded CurrentMoney < 100"},
        {"expect has Level7 == true", "expect has Level7 == true"},
        {"expect field @Slider value <= 0.75", "expect field @Slider value <= 0.75"},
        {"expect field Canvas/Play interactable == false", "expect field Canvas/Play interactable == false"},
        {"expect active Canvas/Hidden == false", "expect active Canvas/Hidden == false"},
        {"expect exists Canvas/Hidden == true", "expect exists Canvas/Hidden == true"},
        {"expect text Canvas/Title == \"Welcome back\"", "expect text Canvas/Title == \"Welcome back\""},
        {"expect text Canvas/Title#Text == Welcome", "expect text Canvas/Title#Text == Welcome"},
        {"expect count Enemy > 2", "expect count Enemy > 2"},
        {"expect log contains \"Level 7\"", "expect log contains \"Level 7\""},
        {"expect log lacks error", "expect log lacks error"},
        {"wait 1\r", "wait 1"},
        {"expect rotation Player yaw > 10", "expect rotation Player yaw > 10"},
        {"expect active-self Canvas/Hidden == false", "expect active-self Canvas/Hidden == false"},
        {"expect button Jump == down", "expect button Jump == down"},
        {"expect axis Horizontal < 0", "expect axis Horizontal < 0"},
        {"destroy Coin", "destroy Coin"},
        {"destroy Coin after 1.5", "destroy Coin after 1.5"},
        {"get @Text enabled", "get @Text enabled"},
        {"set Canvas/Title#Text enabled false", "set Canvas/Title#Text enabled false"},
    };
    for (const GoodLine& c : cases) EXPECT_EQ(parsed(c.line), c.parsed) << "line: " << c.line;
}

struct BadLine {
    const char* line;
    const char* error;
};

TEST(HostScriptParse, BadLinesNameTheLineAndWhatWasExpected) {
    const BadLine cases[] = {
        {"frobnicate 3", "t.steppe:7: unknown command 'frobnicate' (try 'help')"},
        {"\"wait\" 1", "t.steppe:7: unknown command \"wait\" (try 'help')"},
        {"wiat 1", "t.steppe:7: unknown command 'wiat' (did you mean 'wait'?) (try 'help')"},
        {"wait", "t.steppe:7: wait: expected seconds (a number from 0 to 86400), got the end of the line"},
        {"wait soon", "t.steppe:7: wait: expected seconds (a number from 0 to 86400), got 'soon'"},
        {"wait -1", "t.steppe:7: wait: expected seconds (a number from 0 to 86400), got '-1'"},
        {"wait inf", "t.steppe:7: wait: expected seconds (a number from 0 to 86400), got 'inf'"},
        {"wait 1 2", "t.steppe:7: wait: expected the end of the line, got '2'"},
        {"wait 1#no space before the comment",
         "t.steppe:7: wait: expected seconds (a number from 0 to 86400), got '1#no'"},
        {"frames 1.5", "t.steppe:7: frames: expected a number of frames (a whole number from 0 to 5184000), got '1.5'"},
        {"scene now", "t.steppe:7: scene: expected the end of the line, got 'now'"},
        {"tap", "t.steppe:7: tap: expected a target (PATH, PATH#Type or @Type), got the end of the line"},
        {"tap @", "t.steppe:7: tap: expected a component type after '@', got '@'"},
        {"tap Canvas/Play#", "t.steppe:7: tap: expected a target PATH#Type with both parts, got 'Canvas/Play#'"},
        {"tap @Buton", "t.steppe:7: tap: unknown component type 'Buton' in '@Buton' (did you mean 'Button'?)"},
        {"tap Canvas/Play#Buton",
         "t.steppe:7: tap: unknown component type 'Buton' in 'Canvas/Play#Buton' (did you mean 'Button'?)"},
        {"call @Text", "t.steppe:7: call: expected an operation name, got the end of the line"},
        {"call @Text SetTxt hi", "t.steppe:7: call: Text has no operation 'SetTxt' (did you mean 'SetText'?)"},
        {"call @Text SetText", "t.steppe:7: call: Text.SetText takes a text argument"},
        {"call @Button Click now", "t.steppe:7: call: Button.Click takes no argument"},
        {"call @Slider SetValue high", "t.steppe:7: call: Slider.SetValue takes a number argument, not 'high'"},
        {"call @Dropdown SetValue 1.5", "t.steppe:7: call: Dropdown.SetValue takes a whole number argument, not '1.5'"},
        {"call @Toggle SetIsOn yes", "t.steppe:7: call: Toggle.SetIsOn takes a true or false argument, not 'yes'"},
        {"call @Text SetText a b", "t.steppe:7: call: expected the end of the line, got 'b'"},
        {"get @Text txt", "t.steppe:7: get: Text has no field 'txt' (did you mean 'text'?)"},
        {"set @Text text", "t.steppe:7: set: expected a value, got the end of the line"},
        {"move Player 1 2", "t.steppe:7: move: expected a world position Z, got the end of the line"},
        {"move Player 1 two 3", "t.steppe:7: move: expected a world position Y, got 'two'"},
        {"prefs", "t.steppe:7: prefs: expected get, set, has, delete, save or list, got the end of the line"},
        {"prefs fetch Level7", "t.steppe:7: prefs: expected get, set, has, delete, save or list, got 'fetch'"},
        {"prefs get", "t.steppe:7: prefs: expected a key, got the end of the line"},
        {"prefs set Level7",
         "t.steppe:7: prefs: expected a whole number or a number with a decimal point, got the end of the line"},
        {"prefs set Level7 \"1\"",
         "t.steppe:7: prefs: expected a whole number or a number with a decimal point, got \"1\""},
        {"prefs set Level7 1.0e300", "t.steppe:7: prefs: expected a number from -3.4e38 to 3.4e38, got '1.0e300'"},
        {"prefs set Level7 2.5 --int",
         "t.steppe:7: prefs: expected a whole number from -2147483648 to 2147483647, got '2.5'"},
        {"prefs set Level7 1e39 --float", "t.steppe:7: prefs: expected a number from -3.4e38 to 3.4e38, got '1e39'"},
        {"prefs set Level7 1 --text", "t.steppe:7: prefs: the store holds whole numbers and floats only, not texts"},
        {"prefs set Level7 1 --double",
         "t.steppe:7: prefs: expected --int, --float or --text after the value, got '--double'"},
        {"set @Slider value 1e300",
         "t.steppe:7: set: the value 1e+300 is out of range (numbers must fit a float, at most 3.4e38)"},
        {"set @Dropdown options [1,-1e39]",
         "t.steppe:7: set: the value [1,-1e+39] is out of range (numbers must fit a float, at most 3.4e38)"},
        {"expect field @Slider value == 1e300",
         "t.steppe:7: expect: the value 1e+300 is out of range (numbers must fit a float, at most 3.4e38)"},
        {"call @Slider SetValue 1e39",
         "t.steppe:7: call: Slider.SetValue takes a number argument from -3.4e38 to 3.4e38, not '1e39'"},
        {"axis Horizontal 1e39", "t.steppe:7: axis: expected an axis value (a number), got '1e39'"},
        {"move Player 1e39 0 0", "t.steppe:7: move: expected a world position X, got '1e39'"},
        {"device aspect 1e300:1",
         "t.steppe:7: device: expected a ratio (a number above 0, or WIDTH:HEIGHT such as 16:9), got '1e300:1'"},
        {"prefs save now", "t.steppe:7: prefs: expected the end of the line, got 'now'"},
        {"guarded set CurrentMoney 2.5",
         "t.steppe:7: guarded: expected a whole number from -2147483648 to 2147483647, got '2.5'"},
        {"guarded has CurrentMoney", "t.steppe:7: guarded: expected get or set, got 'has'"},
        {"device language Klingon", nullptr},  // checked below: the message lists every language
        {"device ram 0", "t.steppe:7: device: expected megabytes (a whole number from 1 to 1048576), got '0'"},
        {"device aspect 16:0",
         "t.steppe:7: device: expected a ratio (a number above 0, or WIDTH:HEIGHT such as 16:9), got '16:0'"},
        {"device aspect 0",
         "t.steppe:7: device: expected a ratio (a number above 0, or WIDTH:HEIGHT such as 16:9), got '0'"},
        {"device volume 3", "t.steppe:7: device: expected language, ram, shader, aspect or screen, got 'volume'"},
        {"net maybe", "t.steppe:7: net: expected on or off, got 'maybe'"},
        {"button Jump pressed", "t.steppe:7: button: expected down or up, got 'pressed'"},
        {"touch begin 1", "t.steppe:7: touch: expected a screen position Y, got the end of the line"},
        {"touch end 1 2", "t.steppe:7: touch: expected the end of the line, got '1'"},
        {"log", "t.steppe:7: log: expected clear, got the end of the line"},
        {"expect",
         "t.steppe:7: expect: expected scene, timescale, prefs KEY, guarded KEY, has KEY, field TARGET FIELD, "
         "active PATH, active-self PATH, exists PATH, text PATH, count TAG, position PATH AXIS, rotation PATH yaw, "
         "distance PATH PATH, axis NAME, button NAME, ads KEY, consent KEY, hash or log, got the end of the line"},
        {"expect count == 1", "t.steppe:7: expect: expected a tag after 'count', got '=='"},
        {"expect prefs >= 1", "t.steppe:7: expect: expected a key after 'prefs', got '>='"},
        {"expect exists == true", "t.steppe:7: expect: expected an object path after 'exists', got '=='"},
        {"expect exists @Text == true", "t.steppe:7: expect: expected an object path after 'exists', got '@Text'"},
        {"expect scene", "t.steppe:7: expect: expected an operator (==, !=, <, <=, >, >=), got the end of the line"},
        {"expect scene = Menu", "t.steppe:7: expect: expected an operator (==, !=, <, <=, >, >=), got '='"},
        {"expect scene ==",
         "t.steppe:7: expect: expected a value to compare with (a number, true, false, a word or a "
         "quoted text), got the end of the line"},
        {"expect scene < Menu", "t.steppe:7: expect: expected a number after '<', got 'Menu'"},
        {"expect has Level7 >= true", "t.steppe:7: expect: expected a number after '>=', got 'true'"},
        {"expect scene == Level 7", "t.steppe:7: expect: expected the end of the line, got '7'"},
        {"expect field @Text txt == a", "t.steppe:7: expect: Text has no field 'txt' (did you mean 'text'?)"},
        {"expect active Canvas/Play#Button == true",
         "t.steppe:7: expect: expected an object path after 'active', got 'Canvas/Play#Button'"},
        {"expect log has \"x\"", "t.steppe:7: expect: expected 'contains' or 'lacks' after 'expect log', got 'has'"},
        {"expect log contains", "t.steppe:7: expect: expected the text to look for, got the end of the line"},
        {"expect button Jump < down", "t.steppe:7: expect: expected == or !=, got '<'"},
        {"expect button Jump == pressed", "t.steppe:7: expect: expected down or up, got 'pressed'"},
        {"expect rotation Coin pitch == 0", "t.steppe:7: expect: expected yaw after the object path, got 'pitch'"},
        {"expect axis Horizontal > left", "t.steppe:7: expect: expected a number after '>', got 'left'"},
        {"destroy @Text", "t.steppe:7: destroy: expected an object path, got '@Text'"},
        {"destroy Coin after -1",
         "t.steppe:7: destroy: expected game seconds after 'after' (a number from 0 to 86400), got '-1'"},
        {"destroy Coin later", "t.steppe:7: destroy: expected the end of the line, got 'later'"},
        {"tap \"Canvas/Play", "t.steppe:7: quoted text opened at column 5 has no closing quote"},
        {"tap \"Canvas\\n\"", "t.steppe:7: unknown escape in quoted text at column 12: expected \\\" or \\\\"},
        {"tap Canvas/\"Play\"",
         "t.steppe:7: a quote inside a word at column 12: expected a space before the quoted text"},
    };
    for (const BadLine& c : cases) {
        if (!c.error) continue;
        EXPECT_EQ(error_of(c.line), c.error) << "line: " << c.line;
    }
    const std::string language = error_of("device language Klingon");
    EXPECT_TRUE(language.starts_with("t.steppe:7: device: expected a language name (")) << language;
    for (const char* name : {"English", "Turkish", "Unknown"})
        EXPECT_NE(language.find(name), std::string::npos) << language;
    EXPECT_TRUE(language.ends_with("), got 'Klingon'")) << language;
}

TEST(HostScriptHelp, DocsHostMdListsTheCommandsAsTheTableGeneratesThem) {
    std::ifstream in(std::filesystem::path(STEPPE_SOURCE_DIR) / "docs" / "host.md", std::ios::binary);
    ASSERT_TRUE(in);
    const std::string doc{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string begin = "<!-- commands: generated by `steppe help --markdown`; do not edit by hand -->\n";
    const std::string end = "<!-- end of commands -->";
    const std::size_t from = doc.find(begin), to = doc.find(end);
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), help_markdown())
        << "refresh docs/host.md's command list with the output of `steppe help --markdown`";
}

TEST(HostScriptHelp, EveryCommandHasHelpAndHelpOfOneCommandShowsItsLines) {
    for (const CommandSpec& spec : command_table()) {
        const std::string lines = help_text(spec.name);
        EXPECT_NE(lines, help_text()) << spec.name;  // its own lines, not the whole list
        EXPECT_NE(lines.find(std::string(spec.name)), std::string::npos) << spec.name;
    }
    EXPECT_EQ(
        help_text("ops"),
        "  ops TARGET                  list the registered operations of TARGET's components and what they take\n");
    EXPECT_EQ(help_text("key"), "  axis NAME VALUE | button NAME down|up | key K\n");  // a shared line
    EXPECT_EQ(help_text("nothing"), help_text());
    EXPECT_EQ(command_words().size(), command_table().size());
}

TEST(HostScriptParse, QuotedTextsKeepSpacesHashesAndEscapes) {
    const auto words = split_words(R"(set  "A/B C"  text "say \"hi\" # not a comment \\" # comment)", "t", 1);
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[1], (Word{"A/B C", true}));
    EXPECT_EQ(words[2], (Word{"text", false}));
    EXPECT_EQ(words[3], (Word{"say \"hi\" # not a comment \\", true}));
    EXPECT_EQ(split_words(R"("")", "t", 1), (std::vector<Word>{{"", true}}));
}

TEST(HostFormat, InfiniteNumbersPrintAsInfNotNull) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        nlohmann::json value;
        const char* shown;
        nlohmann::json in_json;  // --json output, which cannot hold an infinite number
    } cases[] = {
        {inf, "inf", "inf"},
        {-inf, "-inf", "-inf"},
        {nlohmann::json::array({1, inf}), "[1,inf]", nlohmann::json::array({1, "inf"})},
        {nlohmann::json{{"a", -inf}}, "{\"a\":-inf}", nlohmann::json{{"a", "-inf"}}},
        {0.1f, "0.1", 0.1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_json(c.value), c.shown);
        EXPECT_EQ(readable_json(c.value), c.in_json) << c.shown;
    }
}

TEST(HostScriptParse, WaitRoundsUpToWholeFrames) {
    const struct {
        const char* seconds;
        std::int64_t frames;
    } cases[] = {{"0", 0}, {"0.5", 30}, {"1", 60}, {"0.0166666666666667", 1}, {"0.01", 1}, {"0.02", 2}, {"2.5", 150}};
    for (const auto& c : cases) {
        auto command = parse_line(std::string("wait ") + c.seconds, "t", 1);
        ASSERT_TRUE(command);
        EXPECT_EQ(wait_frames(command->args.at(0).number), c.frames) << "wait " << c.seconds;
    }
}

TEST(HostScriptParse, AValueNestedDeeperThanSceneFilesAllowIsRefusedNamingTheLine) {
    // Deep enough to overflow the stack of any recursive copy, print or free of the value.
    const std::size_t levels = 200000;
    const std::string deep = std::string(levels, '[') + std::string(levels, ']');
    const std::string limit = std::string(128, '[') + std::string(128, ']');
    for (const std::string& line : {"set @Dropdown options " + deep, "expect field @Dropdown options == " + deep,
                                    "set @Dropdown options " + std::string(levels, '{')}) {
        EXPECT_EQ(error_of(line),
                  "t.steppe:7: " + line.substr(0, line.find(' ')) +
                      ": the value is nested deeper than 128 lists or objects (the limit scene files have)")
            << line.substr(0, 40);
    }
    EXPECT_EQ(parsed("set @Dropdown options " + limit), "set @Dropdown options " + limit);
    // Brackets inside the value's texts do not count.
    EXPECT_EQ(parsed("set @Dropdown options [\"" + std::string(300, '[') + "\"]"),
              "set @Dropdown options [\"" + std::string(300, '[') + "\"]");
}

TEST(HostScriptParse, ValuesKeepTheirKind) {
    const auto value = [](const char* text, bool quoted = false) { return Value::from_word(Word{text, quoted}); };
    EXPECT_EQ(value("3").kind, Value::Kind::Number);
    EXPECT_TRUE(value("3").integral);
    EXPECT_FALSE(value("3.0").integral);
    EXPECT_EQ(value("3.0").to_json(), nlohmann::json(3.0));
    EXPECT_EQ(value("-7").to_json(), nlohmann::json(-7));
    EXPECT_EQ(value("true").kind, Value::Kind::Bool);
    EXPECT_EQ(value("true", true).kind, Value::Kind::Text);  // "true" quoted is a text
    EXPECT_EQ(value("3", true).to_json(), nlohmann::json("3"));
    EXPECT_EQ(value("[1,2.5,3]").to_json(), nlohmann::json::parse("[1,2.5,3]"));
    EXPECT_EQ(value("[1,2").kind, Value::Kind::Text);  // not JSON: an ordinary word
    EXPECT_EQ(value("Menu").to_json(), nlohmann::json("Menu"));
}

TEST(HostScriptParse, AScriptReportsEveryBadLineAndKeepsTheGoodOnes) {
    const Script script = parse_script("# setup\nprefs set A 1\nwait x\n\ntap @Nope\r\nframes 2\n", "s.steppe");
    ASSERT_EQ(script.errors.size(), 2u);
    EXPECT_EQ(script.errors[0].line(), 3);
    EXPECT_STREQ(script.errors[0].what(), "s.steppe:3: wait: expected seconds (a number from 0 to 86400), got 'x'");
    EXPECT_EQ(script.errors[1].line(), 5);
    EXPECT_STREQ(script.errors[1].what(), "s.steppe:5: tap: unknown component type 'Nope' in '@Nope'");
    ASSERT_EQ(script.commands.size(), 2u);
    EXPECT_EQ(script.commands[0].line, 2);
    EXPECT_EQ(script.commands[1].line, 6);
    EXPECT_EQ(describe(script.commands[1]), "frames 2");
}

}  // namespace
}  // namespace steppe::host
