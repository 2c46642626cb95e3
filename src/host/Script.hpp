// The host's command grammar, shared by scripts (`steppe run`) and the console (`steppe play`).
//
// Lines:
// - One command per line. A `#` that starts a word starts a comment running to the end of the
//   line; inside a word (`Canvas/Bar#CanBari`) or a quoted text it is an ordinary character.
//   Blank and comment-only lines are ignored.
// - Words are separated by spaces or tabs. A quoted text "..." is one word and may hold spaces,
//   `#` and \" (a quote) or \\ (a backslash); no other escape exists.
// - A line is parsed whole before anything runs, so a script with a syntax error anywhere runs
//   nothing. Errors read "FILE:LINE: COMMAND: expected WHAT, got WHAT".
//
// Words with a meaning of their own:
// - TARGET: `Canvas/LevelSelect/Level7` (an object by path from the scene root),
//   `Canvas/Bar#CanBari` (a component on that object), `@CanBari` (the first component of that
//   type among the loaded objects, those kept across scenes included). Type names are checked
//   against the registry while parsing; paths only when the command runs.
// - VALUE (set, call's ARG) and RIGHT (expect): a number, `true`/`false`, a word or a quoted text.
//   An unquoted word that reads as a JSON list or object (`[1,2,3]`, `["a","b"]`: no spaces; the
//   quotes of its texts belong to the word) is that JSON, nested at most Value::max_depth deep.
//   Every number of a VALUE, and every other number the game keeps as a float (call's ARG, move,
//   axis, touch, a stored float), must fit a float (at most 3.4e38): 1e300 is refused, never
//   turned into infinity.
// - An unknown command, type, field or operation is named with the nearest known names
//   ("did you mean 'wait'?", see Names.hpp).
//
// Adding a command: its action type below (and in Action), its row in the command table
// (Script.cpp: word, help lines, second words, parser) and its handler (Commands.cpp). The
// command words, help, docs/host.md's list and completion follow from the row.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/Device.hpp"
#include "engine/Invoker.hpp"
#include "platform/AdService.hpp"
#include "platform/ConsentService.hpp"
#include "host/PrefsCommand.hpp"

namespace steppe::host {

// A bad line: where it is and what was expected. what() is "FILE:LINE: MESSAGE".
class ScriptError : public std::runtime_error {
public:
    ScriptError(std::string file, int line, std::string message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
};

struct Word {
    std::string text;
    bool quoted = false;
    bool operator==(const Word&) const = default;
};

// Splits a line into words, dropping a comment. Throws ScriptError for an unterminated quote or
// an unknown escape.
std::vector<Word> split_words(std::string_view line, const std::string& file, int line_no);

struct Target {
    enum class Kind { Path, Component, FirstOfType };
    Kind kind = Kind::Path;
    std::string path;  // empty for FirstOfType
    std::string type;  // empty for Path
    std::string text() const;  // as written: "Canvas/Bar#CanBari", "@CanBari"
};

// A value written in a script: a number, true/false, or a text (a word or a quoted text).
struct Value {
    // Lists and objects nested in one value, as in scene files; the parser refuses deeper ones
    // (copying or freeing a value nested a million deep would overflow the stack).
    static constexpr std::size_t max_depth = 128;

    enum class Kind { Number, Bool, Text, Json };
    Kind kind = Kind::Text;
    double number = 0;
    bool integral = false;  // a Number written without a decimal point or exponent
    bool flag = false;
    bool quoted = false;    // written as a quoted text
    std::string text;       // the word as written (for Text: the text itself)
    nlohmann::json json;    // for Json: a list or an object

    // A word deeper than max_depth stays a Text (the parser refuses it before this).
    static Value from_word(const Word& word);
    nlohmann::json to_json() const;
    std::string display() const;  // as it would be written back: 3, true, Menu, "two words"
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };
const char* compare_op_text(CompareOp op);

namespace cmd {
struct Wait { double seconds = 0; std::int64_t frames = 0; };  // frames: seconds × 60, rounded up
struct Frames { std::int64_t count = 0; };
struct Scene {};
struct Look {};
struct Tap { Target target; };
struct Call { Target target; std::string op; std::optional<Word> arg; };
struct Get { Target target; std::string field; };
struct Set { Target target; std::string field; Value value; };
struct Fields { Target target; };
struct Ops { Target target; };
struct Move { Target target; glm::vec3 position{0.0f}; };
struct Turn { Target target; float degrees = 0; };  // about the vertical axis, positive from +Z towards +X
struct Where { Target target; };
// `map`: the markers the player's map shows; `map count OP N`: an expectation on how many.
struct Map { bool count = false; CompareOp op = CompareOp::Eq; Value right; };
struct Prefs {
    enum class Op { Get, Set, Has, Delete, Save, List };
    Op op = Op::Get;
    std::string key;
    std::string value;                  // Set: the number as written; its kind is chosen when it runs
    StoreKind kind = StoreKind::Keep;   // Set: --int or --float after the value
};
struct Guarded {
    enum class Op { Get, Set };
    Op op = Op::Get;
    std::string key;
    std::int32_t value = 0;
};
struct Device {
    enum class What { Language, Ram, Shader, Aspect, Screen };
    What what = What::Language;
    engine::SystemLanguage language = engine::SystemLanguage::English;
    int number = 0;     // Ram (MB), Shader (level), Screen (width)
    int height = 0;     // Screen
    float ratio = 0;    // Aspect: width / height
};
struct Net { bool on = true; };
struct Axis { std::string name; float value = 0; };
struct Button { std::string name; bool down = true; };
struct Key { std::string key; };
struct Touch {
    enum class Phase { Begin, Move, End, Cancel };
    Phase phase = Phase::Begin;
    glm::vec2 point{0.0f};  // Begin: position; Move: delta
};
struct LogClear {};
struct Screenshot { std::string file; };  // a plain path, written as given
struct Expect {
    enum class Left { Scene, Timescale, Prefs, Guarded, Has, Field, Active, Text, Count, Exists, Position, Distance, Hash };
    Left left = Left::Scene;
    std::optional<Target> target;  // Field, Text
    std::string name;              // Prefs/Guarded/Has: key; Field: field; Active/Exists/Position/Distance: path; Count: tag
    std::string other;             // Distance: the second path
    int axis = 0;                  // Position: 0 x, 1 y, 2 z
    CompareOp op = CompareOp::Eq;
    Value right;
};
struct ExpectLog { bool contains = true; std::string text; };
// The simulated outside services (platform/Simulated*): what they answer, and the player on them.
struct Ads {
    enum class Op { Fill, Fail, Never, Viewer, Watch, Close };
    Op op = Op::Fill;
    platform::AdKind kind = platform::AdKind::Banner;
    double seconds = 0;   // Fill, Fail: load time; Viewer: time on screen
    std::string text;     // Fail: the error
    int viewer = 0;       // Viewer: 0 watch, 1 close, 2 stay
};
struct Consent {
    enum class Op { Status, Form, Fail, Dismiss, Answer };
    Op op = Op::Status;
    platform::ConsentStatus status = platform::ConsentStatus::Unknown;
    bool available = true;
    int step = 0;         // Fail: 0 update, 1 load, 2 show
    std::string text;
};
struct Purchase { std::string product; bool ok = true; };
struct Links {};
struct Quit {};
struct Help { std::string topic; };
}  // namespace cmd

using Action = std::variant<cmd::Wait, cmd::Frames, cmd::Scene, cmd::Look, cmd::Tap, cmd::Call, cmd::Get,
                            cmd::Set, cmd::Fields, cmd::Ops, cmd::Move, cmd::Turn, cmd::Where, cmd::Map, cmd::Prefs, cmd::Guarded, cmd::Device, cmd::Net, cmd::Axis,
                            cmd::Button, cmd::Key, cmd::Touch, cmd::LogClear, cmd::Screenshot, cmd::Expect, cmd::ExpectLog,
                            cmd::Ads, cmd::Consent, cmd::Purchase, cmd::Links, cmd::Quit, cmd::Help>;

struct Command {
    int line = 0;
    std::string name;  // the command word: "wait", "expect", "prefs"...
    std::string verb;  // what its results are named: the word, or "prefs get" for a command with sub-words
    std::string text;  // the line's words, single-spaced, quoted where they must be, without its comment
    Action action;
};

// The parsed command in a normal form ("expect field @Hero health >= 10"), for messages and tests.
std::string describe(const Command& command);

class Reader;  // the parser's walk over one line's words (Script.cpp)

// One line of a command's help: how it is written, and what it does (may be empty).
struct HelpLine {
    std::string_view usage;
    std::string_view what;
};

// One host command, declared once in the command table (Script.cpp). The command words, the
// help, docs/host.md's command list and the completion of its second word are derived from it;
// the action type (cmd::...) and its handler (Commands.cpp) are the other two places.
struct CommandSpec {
    std::string_view name;
    std::vector<HelpLine> help;          // empty: it shares another command's line (button, key)
    std::vector<std::string> sub_words;  // what its second word may be (prefs: get set ...); empty: free
    bool result_names_sub_word = false;  // results are named "prefs get", not "prefs"
    Action (*parse)(Reader&) = nullptr;  // the words after the command word; throws ScriptError
};

// Every command, in help order.
const std::vector<CommandSpec>& command_table();
// The command named `name`; nullptr for none.
const CommandSpec* find_command(std::string_view name);

// Parses one line; nullopt for a blank or comment-only line. Throws ScriptError.
std::optional<Command> parse_line(std::string_view text, const std::string& file, int line_no);

struct Script {
    std::string file;
    std::vector<Command> commands;
    std::vector<ScriptError> errors;  // every bad line, in order; the script runs only when empty
};

Script parse_script(std::string_view text, std::string file);

// Reads a call's ARG for an operation taking `kind` into `out`. An Object argument is only checked
// for presence (the caller resolves its path). Returns what was expected, or empty when it fits.
std::string convert_arg(engine::ArgKind kind, const std::optional<Word>& arg, engine::OpArg& out);

// The command words, for help and completion.
const std::vector<std::string>& command_words();
// The help text: every command with its arguments, one per line.
std::string help_text();
// One command's help lines; the whole help for a word that is no command.
std::string help_text(std::string_view command);
// The help as docs/host.md's command list holds it (a fenced block), for `steppe help --markdown`.
std::string help_markdown();

}  // namespace steppe::host
