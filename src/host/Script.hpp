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
// Adding a command: one row in the command table (Commands.cpp): its word, help lines and forms,
// each form its argument kinds, whether it changes the game and what it does. Parsing, help,
// docs/host.md's list, the manual, completion and the recorder follow from the row.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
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
    std::string path;          // empty for FirstOfType
    std::string type;          // empty for Path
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
    bool quoted = false;  // written as a quoted text
    std::string text;     // the word as written (for Text: the text itself)
    nlohmann::json json;  // for Json: a list or an object

    // A word deeper than max_depth stays a Text (the parser refuses it before this).
    static Value from_word(const Word& word);
    nlohmann::json to_json() const;
    std::string display() const;  // as it would be written back: 3, true, Menu, "two words"
};

// Every component answers to this field name: its own enabled flag (the one scene data's
// "enabled" sets), unless its type registers a field of that name.
inline constexpr std::string_view enabled_field = "enabled";

// One line of a command's help: how it is written, and what it does (may be empty).
struct HelpLine {
    std::string_view usage;
    std::string_view what;
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };
const char* compare_op_text(CompareOp op);

// What one place of a command takes. Each kind has one reader (Script.cpp) that checks the word
// and names what it expected, and one way of completing it (Console.cpp).
enum class ArgKind {
    Target,       // PATH, PATH#Type or @Type; a named type must be registered
    Path,         // an object path: no #Type, no @Type, no operator
    Field,        // a field of the TARGET before it (checked when that names its type)
    Operation,    // an operation of the TARGET before it, then its argument (the rest of the line)
    Number,       // a number from `min` to `max` (`whole`: a whole number)
    Choice,       // one of `words`, unquoted; the index is kept
    Language,     // a system language name
    Name,         // a key or tag before an operator: any word but an operator
    Text,         // any word or quoted text
    File,         // a file name, not empty
    Value,        // a VALUE: a number that fits a float, true/false, a text, or JSON
    Compare,      // an operator: == != < <= > >=
    Right,        // expect's RIGHT: a VALUE; a number after an ordering operator (`numeric`: always)
    Hash,         // a state hash: 16 hex digits, after == or != only
    Ratio,        // a ratio above 0: 1.5 or WIDTH:HEIGHT
    StoreNumber,  // a number for the plain store, then --int or --float (a key's kind is kept)
};

// Where the console's Tab finds the words of a place, beside what its kind gives.
enum class Completes { Nothing, PlainKeys, GuardedKeys, CommandWords };

struct ArgSpec {
    ArgKind kind = ArgKind::Text;
    std::string_view expected{};       // for messages: "a key after 'prefs'", "seconds (a number from 0 to 86400)"
    std::vector<std::string> words{};  // Choice: the words it takes; Compare: set for == and != only
    double min = -3.4028234663852886e38, max = 3.4028234663852886e38;  // Number (the default: a float's range)
    bool whole = false;                                                // Number: a whole number
    bool numeric = false;                                              // Right: a number whatever the operator
    bool optional = false;                                             // may be left out at the end of the line
    std::string_view keyword{};        // written after this word ("after S"); implies optional
    double fallback = 0;               // an optional Number left out
    std::string_view fallback_text{};  // an optional Text left out
    Completes completes = Completes::Nothing;
};

// One argument as read: what its kind keeps of it.
struct Arg {
    bool given = false;            // an optional argument that was written
    Word word;                     // the word as written (Operation: the operation's name)
    double number = 0;             // Number, Ratio; an optional Number left out: its fallback
    std::size_t choice = 0;        // Choice, Language: the index; StoreNumber: the StoreKind
    Target target;                 // Target
    Value value;                   // Value, Right, Hash
    CompareOp op = CompareOp::Eq;  // Compare
    std::optional<Word> extra;     // Operation: the argument, when one is written

    const std::string& text() const { return word.text; }
    float single() const { return static_cast<float>(number); }
    int whole() const { return static_cast<int>(number); }
};
using Args = std::vector<Arg>;

class Exec;  // one command's run against the live game (Commands.cpp)

// One way of writing a command: its sub-word (empty: none), what follows it, and what it does.
struct Form {
    std::string_view word{};
    std::vector<ArgSpec> args{};
    bool changes_game = false;  // a change from outside that a recording keeps and a replay repeats
    bool setup = false;         // touches no scene, so it may run before the start scene loads
    void (*run)(Exec&, const Args&) = nullptr;
};

// One host command, declared once in the command table (Commands.cpp): its word, its help, its
// forms with their argument kinds, whether each changes the game, and what each does. Parsing,
// completion, help, the manual, docs/host.md's list and the recorder all read it.
struct CommandSpec {
    std::string_view name{};
    std::vector<HelpLine> help{};  // empty: it shares another command's line (button, key)
    std::vector<Form> forms{};
    bool result_names_sub_word = false;          // results are named "prefs get", not "prefs"
    std::string_view sub_expected{};             // what a wrong sub-word is said to miss; empty: the list
    std::vector<std::string> sub_words() const;  // the forms' sub-words, in order
    const Form* form_without_word() const;       // nullptr: every form has a sub-word
};

struct Command {
    int line = 0;
    std::string name;  // the command word: "wait", "expect", "prefs"...
    std::string verb;  // what its results are named: the word, or "prefs get" for a command with sub-words
    std::string text;  // the line's words, single-spaced, quoted where they must be, without its comment
    const CommandSpec* spec = nullptr;
    const Form* form = nullptr;
    Args args;
    bool changes_game() const { return form->changes_game; }
    bool setup() const { return form->setup; }
};

// The parsed command in a normal form ("expect field @Hero health >= 10"), for messages and tests.
std::string describe(const Command& command);

// The frames `wait S` advances: S × 60, rounded up.
std::int64_t wait_frames(double seconds);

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
// A command's help lines; a command sharing another's line (button, key) gets that line.
std::vector<HelpLine> help_lines(const CommandSpec& spec);
// The help text: every command with its arguments, one per line.
std::string help_text();
// One command's help lines; the whole help for a word that is no command.
std::string help_text(std::string_view command);
// The help as docs/host.md's command list holds it (a fenced block), for `steppe help --markdown`.
std::string help_markdown();

}  // namespace steppe::host
