/*
 * Turns script text into checked commands, and the command table into help text. parse_script cuts
 * the text at line ends and hands each line to parse_line, which splits it into words, finds the
 * command by its first word, chooses one of its forms and reads one Arg for each ArgSpec of that
 * form. A Reader is the cursor those steps share, so they must run in that order, and arguments
 * are read left to right because later ones look back at earlier ones. Component types, fields and
 * operations are checked against the engine's registry while parsing; what depends on the running
 * game is left until the command runs. A bad line throws ScriptError, which parse_script collects
 * so that the remaining lines are still read.
 */
#include "host/Script.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/Registry.hpp"
#include "host/Format.hpp"
#include "host/Names.hpp"

namespace steppe::host {

namespace {

// Kept as a double so that a value can be compared with it before it is narrowed to a float.
constexpr double max_float = std::numeric_limits<float>::max();

// The deepest nesting of lists and objects in a word written as JSON, its texts skipped.
std::size_t json_depth(std::string_view text) {
    // For `[[1],{"a":"]"}]` the depth goes 1, 2, 1, 2, 1, 0 and the result is 2; the bracket
    // inside the text is not counted.
    std::size_t depth = 0, deepest = 0;
    bool in_text = false, escaped = false;
    for (const char c : text) {
        if (in_text) {
            // An escape covers one character only, so `\"` stays inside the text while the quote
            // after `\\` closes it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth > 0 keeps a stray closing bracket from wrapping the unsigned
            // count around to a huge number.
            --depth;
        }
    }
    return deepest;
}

// Whether every number in `value` fits a float (the game's numbers are floats or 32-bit ints).
bool fits_float(const nlohmann::json& value) {
    // Only floating-point numbers need the test: JSON integers are held in 64 bits, at most about
    // 1.8e19, far below the largest float.
    if (value.is_number_float()) return std::fabs(value.get<double>()) <= max_float;
    if (value.is_structured())
        for (const nlohmann::json& element : value)
            if (!fits_float(element)) return false;
    return true;
}

// A quoted word is shown with its quotes, so a message tells the text "5" from the number '5'.
std::string got_text(const Word& word) { return word.quoted ? quote(word.text) : "'" + word.text + "'"; }

// Finds texts that split_words would not give back as the same single word: an empty one would
// vanish and a space would cut it in two. A '#' matters only at the front, where it starts a
// comment; `Panel#Button` can stay bare.
bool needs_quotes(std::string_view text) {
    if (text.empty()) return true;
    if (text.front() == '#') return true;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '"' || c == '\\') return true;
    return false;
}

// A word that was quoted stays quoted even when it need not be, because "5" is read back as a text
// and 5 as a number.
std::string word_text(const std::string& text, bool quoted) {
    return quoted || needs_quotes(text) ? quote(text) : text;
}

std::optional<double> read_double(std::string_view text) { return parse_number(text); }

// The limits are tested before the cast, so for a 32-bit int 2147483648 gives nullopt instead of a
// wrapped value.
template <class Int> std::optional<Int> read_integer(std::string_view text) {
    const auto value = parse_integer(text);
    if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(*value);
}

}  // namespace

// Walks the words of one line for one command; every failure names the command and what it wanted.
class Reader {
public:
    // Holds references to `words` and `file`, so both must outlive the reader. `words` must not be
    // empty, as its first word is read here.
    Reader(const std::vector<Word>& words, const std::string& file, int line)
        : words_(words), file_(file), line_(line), command_(words.front().text) {}

    // Names the word at pos_ as the one that was wrong, so it has to be called before that word is
    // taken; afterwards it would blame the word that follows.
    [[noreturn]] void fail(std::string_view expected) const {
        const std::string got = pos_ < words_.size() ? got_text(words_[pos_]) : "the end of the line";
        throw ScriptError(file_, line_, command_ + ": expected " + std::string(expected) + ", got " + got);
    }
    // For messages that name the wrong word themselves, or failures found after the word was
    // already taken.
    [[noreturn]] void fail_here(std::string message) const {
        throw ScriptError(file_, line_, command_ + ": " + message);
    }

    bool at_end() const { return pos_ >= words_.size(); }
    // Fails at the end of the line, so callers passing an empty `expected` must have tested
    // at_end() first.
    const Word& peek(std::string_view expected) const {
        if (at_end()) fail(expected);
        return words_[pos_];
    }
    const Word& next(std::string_view expected) {
        const Word& w = peek(expected);
        ++pos_;
        return w;
    }
    std::string word(std::string_view expected) { return next(expected).text; }
    void end() const {
        if (!at_end()) fail("the end of the line");
    }
    // A quoted number is refused, being a text. The position moves only after the range test, so
    // that fail() still shows the offending word.
    double number(std::string_view expected, double min = -std::numeric_limits<double>::max(),
                  double max = std::numeric_limits<double>::max()) {
        const Word& w = peek(expected);
        auto v = w.quoted ? std::nullopt : read_double(w.text);
        if (!v || *v < min || *v > max) fail(expected);
        ++pos_;
        return *v;
    }
    std::int64_t integer(std::string_view expected, std::int64_t min, std::int64_t max) {
        const Word& w = peek(expected);
        auto v = w.quoted ? std::nullopt : read_integer<std::int64_t>(w.text);
        if (!v || *v < min || *v > max) fail(expected);
        ++pos_;
        return *v;
    }

    // `@Button` gives a type alone and `Canvas/Panel#Button` a path and a type. The split is at
    // the last '#', so `A#B#Button` has the path `A#B`. Quotes turn off the meaning of a leading
    // '@' but not that of '#'.
    Target target() {
        const Word& w = peek("a target (PATH, PATH#Type or @Type)");
        Target t;
        const std::string& s = w.text;
        if (!w.quoted && s.starts_with('@')) {
            t.kind = Target::Kind::FirstOfType;
            t.type = s.substr(1);
            if (t.type.empty()) fail("a component type after '@'");
        } else if (auto hash = s.rfind('#'); hash != std::string::npos) {
            t.kind = Target::Kind::Component;
            t.path = s.substr(0, hash);
            t.type = s.substr(hash + 1);
            if (t.path.empty() || t.type.empty()) fail("a target PATH#Type with both parts");
        } else {
            t.path = s;
            if (t.path.empty()) fail("a target (PATH, PATH#Type or @Type)");
        }
        // A misspelt type is caught here, before anything runs. The path is not looked up.
        if (!t.type.empty() && !engine::Registry::instance().find(t.type))
            fail_here("unknown component type '" + t.type + "' in " + got_text(w) + did_you_mean(t.type, type_names()));
        ++pos_;
        return t;
    }
    // A VALUE: a JSON word no deeper than Value::max_depth, numbers that fit a float.
    Value value(std::string_view expected) {
        const Word& w = peek(expected);
        // Has to come before from_word, which would quietly keep a word this deep as a plain text
        // instead of refusing it.
        if (!w.quoted && (w.text.starts_with('[') || w.text.starts_with('{')) && json_depth(w.text) > Value::max_depth)
            fail_here("the value is nested deeper than " + std::to_string(Value::max_depth) +
                      " lists or objects (the limit scene files have)");
        Value v = Value::from_word(next(expected));
        // 1e39 is a valid double but above the float limit, so it is refused here rather than when
        // it is stored. Flags and texts have no range.
        const bool fits = v.kind == Value::Kind::Number ? std::fabs(v.number) <= max_float
                          : v.kind == Value::Kind::Json ? fits_float(v.json)
                                                        : true;
        // The word is already taken, so the message quotes it itself, cut to 60 characters because
        // a JSON value can be long.
        if (!fits)
            fail_here("the value " + v.display().substr(0, 60) +
                      " is out of range (numbers must fit a float, at most 3.4e38)");
        return v;
    }

private:
    const std::vector<Word>& words_;
    const std::string& file_;
    int line_;
    std::string command_;
    // The next unread word. It starts at 1 because word 0 is the command, and never passes
    // words_.size(), since each step forward follows a peek().
    std::size_t pos_ = 1;
};

namespace {

// Reader::target has already refused unknown types, so null here means the target named no type,
// and checks of its fields and operations are skipped.
const engine::TypeInfo* known_type(const Target& t) {
    return t.type.empty() ? nullptr : engine::Registry::instance().find(t.type);
}

const char* const compare_ops = "an operator (==, !=, <, <=, >, >=)";
// The order must match the `ops` array in read_arg, which is indexed by a word's place in this
// list.
constexpr std::string_view compare_words[] = {"==", "!=", "<", "<=", ">", ">="};

std::string language_list() {
    std::string out;
    for (const std::string& name : engine::language_names()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// A quoted "==" is an ordinary text, which lets a path or name spelled like an operator still be
// given.
bool is_compare_op(const Word& w) {
    return !w.quoted &&
           std::find(std::begin(compare_words), std::end(compare_words), w.text) != std::end(compare_words);
}

// These operators need a number on their right-hand side; == and != can compare other kinds too.
bool ordered(CompareOp op) { return op != CompareOp::Eq && op != CompareOp::Ne; }

// "get, set, has, delete, save or list"
std::string word_list(const std::vector<std::string>& words) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i)
        out += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
    return out;
}

// The last argument read of `kind` (the TARGET a FIELD belongs to, the operator a RIGHT follows).
const Arg* last_of(const Form& form, const Args& args, ArgKind kind) {
    // An argument's index is also its spec's index, because read_args stores an Arg even for one
    // left out. `args` is shorter than form.args while the form is being read, so the search
    // starts from its size.
    for (std::size_t i = args.size(); i-- > 0;)
        if (form.args[i].kind == kind) return &args[i];
    return nullptr;
}

// `16:9` gives about 1.778 and `1.5` is taken as it is. Both sides must be above zero, which also
// rules out dividing by zero, and the quotient is tested as well, since two valid numbers such as
// 1e300 and 1e-300 can give one that is too large.
double read_ratio(Reader& r, std::string_view expected) {
    const Word& w = r.peek(expected);
    if (auto colon = w.text.find(':'); !w.quoted && colon != std::string::npos) {
        auto width = read_double(std::string_view(w.text).substr(0, colon));
        auto height = read_double(std::string_view(w.text).substr(colon + 1));
        if (!width || !height || *width <= 0 || *height <= 0 || *width / *height > max_float) r.fail(expected);
        r.next(expected);
        return *width / *height;
    }
    const auto ratio = w.quoted ? std::nullopt : read_double(w.text);
    if (!ratio || *ratio <= 0 || *ratio > max_float) r.fail(expected);
    r.next(expected);
    return *ratio;
}

// A number for the plain store and its optional --int/--float. The kind of a stored key is known
// only when the command runs; what no kind takes is refused now.
void read_store_number(Reader& r, std::string_view expected, Arg& arg) {
    const Word& w = r.peek(expected);
    if (w.quoted) r.fail(expected);
    arg.word = r.next(expected);
    StoreKind kind = StoreKind::Keep;
    // Whatever starts with `--` is treated as the flag, so a misspelt one gets a message listing
    // the flags rather than one about the end of the line.
    if (!r.at_end() && r.peek("").text.starts_with("--")) {
        const Word& flag = r.peek("");
        const auto read = flag.quoted ? std::nullopt : store_kind_flag(flag.text);
        if (!read) r.fail("--int, --float or --text after the value");
        kind = *read;
        r.next("");
    }
    if (kind == StoreKind::Text) r.fail_here("the store holds whole numbers and floats only, not texts");
    const StoreKind check = kind == StoreKind::Keep ? StoreKind::Float : kind;
    const std::string& value = arg.word.text;
    // A string in the result is the refusal, saying what was wanted. Without a flag, a word that
    // is no number at all is answered with the spec's own wording instead, as the user never named
    // a kind.
    if (const auto read = read_plain_value(value, check, std::nullopt);
        const auto* wanted = std::get_if<std::string>(&read))
        r.fail_here("expected " + (kind == StoreKind::Keep && !read_double(value) ? std::string(expected) : *wanted) +
                    ", got '" + value + "'");
    // Here `choice` carries the StoreKind, not an index into spec.words.
    arg.choice = static_cast<std::size_t>(kind);
}

// Takes the rest of the line: a name and at most one argument. It must therefore be the last
// argument of its form, and a surplus word is reported before an unknown operation is.
void read_operation(Reader& r, const Arg* target, Arg& arg) {
    arg.word = r.next("an operation name");
    if (!r.at_end()) arg.extra = r.next("an argument");
    r.end();
    const engine::TypeInfo* type = target ? known_type(target->target) : nullptr;
    // With a plain path the component is not known yet, so neither the name nor the argument can
    // be checked here.
    if (!type) return;
    const std::string& name = arg.word.text;
    const engine::OpInfo* op = type->op(name);
    if (!op) r.fail_here(type->name + " has no operation '" + name + "'" + did_you_mean(name, op_names(*type)));
    // The conversion is done only for its error text and the result is dropped. An Int operation
    // given `two` stops with "takes a whole number argument, not 'two'".
    engine::OpArg unused;
    if (std::string wanted = convert_arg(op->invoker.arg(), arg.extra, unused); !wanted.empty())
        r.fail_here(type->name + "." + name + " takes " + wanted);
}

// Reads one argument of `spec` into `arg`; `args` holds those before it.
void read_arg(Reader& r, const Form& form, const ArgSpec& spec, const Args& args, Arg& arg) {
    const std::string_view expected = spec.expected;
    // Tells an argument that was written from one that read_args filled with its fallback, where
    // this is not set.
    arg.given = true;
    switch (spec.kind) {
        case ArgKind::Target: arg.target = r.target(); break;
        case ArgKind::Path: {
            // '#' and a bare '@' belong to targets and are refused where only a path will do. A
            // bare operator means the path was forgotten.
            const Word& w = r.peek(expected);
            if (w.text.empty() || w.text.find('#') != std::string::npos || (!w.quoted && w.text.starts_with('@')) ||
                is_compare_op(w))
                r.fail(expected);
            arg.word = r.next(expected);
            break;
        }
        case ArgKind::Field: {
            arg.word = r.next(expected);
            const Arg* target = last_of(form, args, ArgKind::Target);
            const std::string& name = arg.word.text;
            // Checked only when the target names a type. enabled_field is accepted even if the
            // type lists no field of that name.
            if (const auto* type = target ? known_type(target->target) : nullptr;
                type && !type->field(name) && name != enabled_field)
                r.fail_here(type->name + " has no field '" + name + "'" + did_you_mean(name, field_names(*type)));
            break;
        }
        case ArgKind::Operation: read_operation(r, last_of(form, args, ArgKind::Target), arg); break;
        case ArgKind::Number:
            // A whole number is read as an integer, so a fraction is refused, and then stored as a
            // double, which is exact up to 2^53. The bounds of such a spec must fit in 64 bits for
            // the casts.
            arg.number = spec.whole ? static_cast<double>(r.integer(expected, static_cast<std::int64_t>(spec.min),
                                                                    static_cast<std::int64_t>(spec.max)))
                                    : r.number(expected, spec.min, spec.max);
            break;
        case ArgKind::Choice: {
            const Word& w = r.peek(expected);
            const auto it = std::find(spec.words.begin(), spec.words.end(), w.text);
            if (w.quoted || it == spec.words.end()) r.fail(expected);
            // The index into spec.words, so reordering that list changes what the stored choice
            // means.
            arg.choice = static_cast<std::size_t>(it - spec.words.begin());
            arg.word = r.next(expected);
            arg.value = Value::from_word(arg.word);  // a RIGHT from a list: `expect button Jump == down`
            break;
        }
        case ArgKind::Language: {
            const auto language = engine::language_from_name(r.peek(expected).text);
            if (!language) r.fail(std::string(expected) + " (" + language_list() + ")");
            arg.choice = static_cast<std::size_t>(*language);
            arg.word = r.next(expected);
            break;
        }
        case ArgKind::Name:
            // A bare operator here means the name was left out; refusing it gives a clearer error
            // than taking it as the name.
            if (is_compare_op(r.peek(expected))) r.fail(expected);
            arg.word = r.next(expected);
            break;
        case ArgKind::Text: arg.word = r.next(expected); break;
        case ArgKind::File:
            arg.word = r.next(expected);
            // Tested after the word is taken, hence fail_here. The Text kind just above does
            // accept an empty text.
            if (arg.word.text.empty()) r.fail_here("expected " + std::string(expected) + ", got an empty text");
            break;
        case ArgKind::Value: arg.value = r.value(expected); break;
        case ArgKind::Compare: {
            static const CompareOp ops[] = {CompareOp::Eq, CompareOp::Ne, CompareOp::Lt,
                                            CompareOp::Le, CompareOp::Gt, CompareOp::Ge};
            const Word& w = r.peek(compare_ops);
            const auto* it = std::find(std::begin(compare_words), std::end(compare_words), w.text);
            if (w.quoted || it == std::end(compare_words)) r.fail(compare_ops);
            arg.op = ops[it - std::begin(compare_words)];
            // A spec that lists words has no order to compare by. The operator is still unread at
            // this point, so the message shows it.
            if (!spec.words.empty() && ordered(arg.op)) r.fail(expected);  // == and != only
            arg.word = r.next(compare_ops);
            break;
        }
        case ArgKind::Right: {
            const Arg* op = last_of(form, args, ArgKind::Compare);
            // The right-hand side must be a number if the spec says so or the operator orders, so
            // `< abc` is refused. In the second message `op` cannot be null: when the spec is not
            // numeric, only an operator leads there.
            if (spec.numeric || (op && ordered(op->op))) {
                const Word& w = r.peek(expected);
                if (w.quoted || !read_double(w.text))
                    r.fail(spec.numeric ? std::string(expected)
                                        : std::string("a number after '") + compare_op_text(op->op) + "'");
            }
            arg.value = r.value(expected);
            break;
        }
        case ArgKind::Hash: {  // compared as a text, never as a number
            if (const Arg* op = last_of(form, args, ArgKind::Compare); op && ordered(op->op))
                r.fail("== or != after 'expect hash'");
            const Word& w = r.peek(expected);
            if (w.text.size() != 16 || w.text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                r.fail(expected);
            arg.word = r.next(expected);
            // Set by hand because Value::from_word would read a hash made only of digits, such as
            // 1234567890123456, as a number.
            arg.value.kind = Value::Kind::Text;
            arg.value.text = arg.word.text;
            // Lower case throughout, so that a hash typed in capitals gives the same text.
            std::transform(arg.value.text.begin(), arg.value.text.end(), arg.value.text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            break;
        }
        case ArgKind::Ratio: arg.number = read_ratio(r, expected); break;
        case ArgKind::StoreNumber: read_store_number(r, expected, arg); break;
    }
}

// Whether an optional argument is left out here: the line ends, or its keyword is not next.
bool left_out(Reader& r, const ArgSpec& spec) {
    // An argument with a keyword may be left out even if it is not marked optional. One with
    // neither is always read, and so fails when the line has ended.
    if (!spec.optional && spec.keyword.empty()) return false;
    if (r.at_end()) return true;
    if (spec.keyword.empty()) return false;
    const Word& w = r.peek("");
    if (w.quoted || w.text != spec.keyword) return true;
    // The keyword is consumed here so that read_arg starts on the argument itself; a keyword
    // ending the line then fails there.
    r.next(spec.keyword);
    return false;
}

// The form the words after the command word choose: its sub-word, else the one without a sub-word.
const Form& choose_form(Reader& r, const CommandSpec& spec) {
    // Sub-words are tried before the plain form, so a first argument spelled like a sub-word has
    // to be quoted to reach the plain form.
    const Form* plain = spec.form_without_word();
    if (!r.at_end()) {
        const Word& w = r.peek("");
        for (const Form& form : spec.forms)
            if (!form.word.empty() && !w.quoted && w.text == form.word) {
                r.next(form.word);
                return form;
            }
    }
    // When words remain but the plain form takes none and other forms exist, the useful error is
    // the list of sub-words, not "expected the end of the line".
    if (plain && (r.at_end() || !plain->args.empty() || spec.forms.size() == 1))
        return *plain;  // `map all` wants `count`
    r.fail(spec.sub_expected.empty() ? word_list(spec.sub_words()) : std::string(spec.sub_expected));
}

// Gives exactly one Arg per ArgSpec in the same order, so that args[i] can be matched with
// form.args[i]. Any word left over is an error.
Args read_args(Reader& r, const Form& form) {
    Args args;
    args.reserve(form.args.size());
    for (const ArgSpec& spec : form.args) {
        Arg arg;
        if (left_out(r, spec)) {
            arg.number = spec.fallback;
            arg.word.text = std::string(spec.fallback_text);
        } else {
            read_arg(r, form, spec, args, arg);
        }
        args.push_back(std::move(arg));
    }
    r.end();
    return args;
}

constexpr std::size_t usage_width = 30;  // where the "what" column starts

void append_help_lines(const std::vector<HelpLine>& help, std::string& out) {
    for (const HelpLine& line : help) {
        std::string text = "  " + std::string(line.usage);
        if (!line.what.empty()) {
            // A usage of 10 characters is 12 with its indent and gets 18 spaces, so its text
            // starts at column 30. A usage too long for that gets three spaces.
            text += text.size() < usage_width ? std::string(usage_width - text.size(), ' ') : std::string(3, ' ');
            text += line.what;
        }
        out += text + "\n";
    }
}

}  // namespace

// The search for a shared line looks for "| name " with a space after it, so that `key` does not
// match a longer word such as `keys`. The result is empty when no line mentions the command.
std::vector<HelpLine> help_lines(const CommandSpec& spec) {
    if (!spec.help.empty()) return spec.help;
    // A command sharing a line with others (button, key) shows that line.
    for (const CommandSpec& other : command_table())
        for (const HelpLine& line : other.help)
            if (line.usage.find("| " + std::string(spec.name) + " ") != std::string_view::npos) return {line};
    return {};
}

// Several forms may share a sub-word; it is listed once, at its first place in the table, since
// this list is shown in error messages.
std::vector<std::string> CommandSpec::sub_words() const {
    std::vector<std::string> out;
    for (const Form& form : forms)
        if (!form.word.empty() && std::find(out.begin(), out.end(), form.word) == out.end())
            out.emplace_back(form.word);
    return out;
}

const Form* CommandSpec::form_without_word() const {
    for (const Form& form : forms)
        if (form.word.empty()) return &form;
    return nullptr;
}

// Rounds up at 60 frames a second, so the wait is never shorter than asked: 0.5 gives 30 frames
// and 0.51, which is 30.6 frames, gives 31. The small subtraction keeps a rounding error just
// above a whole number from adding a frame.
std::int64_t wait_frames(double seconds) { return static_cast<std::int64_t>(std::ceil(seconds * 60.0 - 1e-9)); }

// The base class is initialised first, so the full message is built from `file` and `message`
// before they are moved into the members.
ScriptError::ScriptError(std::string file, int line, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)),
      line_(line),
      message_(std::move(message)) {}

// `set "a b" 5 # note` gives three words. Each remembers whether it was quoted, because later
// steps read "5" and 5 differently.
std::vector<Word> split_words(std::string_view line, const std::string& file, int line_no) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // '\r' counts as a space so that lines ending in CRLF leave nothing on the last word.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '#') break;
        Word w;
        if (c == '"') {
            w.quoted = true;
            const std::size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    // The word ends at its closing quote even if no space follows: `"a"b` is two
                    // words.
                    closed = true;
                    break;
                }
                if (q != '\\') {
                    w.text += q;
                    continue;
                }
                // `i` is already one past the backslash, which makes it the backslash's column
                // counted from 1.
                if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                    throw ScriptError(
                        file, line_no,
                        "unknown escape in quoted text at column " + std::to_string(i) + ": expected \\\" or \\\\");
                w.text += line[i++];
            }
            if (!closed)
                throw ScriptError(file, line_no,
                                  "quoted text opened at column " + std::to_string(open + 1) + " has no closing quote");
        } else {
            // A '#' inside a word belongs to it (PATH#Type); only one that starts a word is a comment.
            // A word that starts a JSON list or object may hold the quotes of its texts.
            const bool json_word = c == '[' || c == '{';
            // A JSON word also ends at the first space, even one inside its texts, so `{"a": 1}`
            // would be cut in two and has to be written `{"a":1}`. Backslashes are kept as they
            // are, for the JSON parser to read.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"' && !json_word)
                    throw ScriptError(file, line_no,
                                      "a quote inside a word at column " + std::to_string(i + 1) +
                                          ": expected a space before the quoted text");
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return words;
}

// Writes the target back in the form that Reader::target reads.
std::string Target::text() const {
    switch (kind) {
        case Kind::Path: return path;
        case Kind::Component: return path + "#" + type;
        case Kind::FirstOfType: return "@" + type;
    }
    return path;
}

// Tries flag, number and JSON in that order and otherwise keeps the word as text, so it never
// fails. A quoted word returns before those tests, so "true" is not a flag.
Value Value::from_word(const Word& word) {
    Value v;
    v.text = word.text;
    v.quoted = word.quoted;
    if (word.quoted) return v;
    if (word.text == "true" || word.text == "false") {
        v.kind = Kind::Bool;
        v.flag = word.text == "true";
        return v;
    }
    if (auto number = read_double(word.text)) {
        v.kind = Kind::Number;
        v.number = *number;
        // `5` counts as integral, `5.0` and `5e3` do not; to_json uses this to choose between an
        // integer and a float.
        v.integral = word.text.find_first_of(".eE") == std::string::npos;
        return v;
    }
    if ((word.text.starts_with('[') || word.text.starts_with('{')) && json_depth(word.text) <= max_depth) {
        // Parsed with exceptions off: malformed JSON comes back as discarded and the word stays a
        // text.
        nlohmann::json j = nlohmann::json::parse(word.text, nullptr, false);
        if (!j.is_discarded()) {
            v.kind = Kind::Json;
            v.json = std::move(j);
        }
    }
    return v;
}

nlohmann::json Value::to_json() const {
    switch (kind) {
        case Kind::Number:
            // Within 9.0e15, just below 2^53, a double holds each whole number exactly, so the
            // cast loses nothing. Larger numbers are written as floats.
            if (integral && number >= -9.0e15 && number <= 9.0e15) return static_cast<std::int64_t>(number);
            return number;
        case Kind::Bool: return flag;
        case Kind::Json: return json;
        case Kind::Text: return text;
    }
    return text;
}

std::string Value::display() const {
    switch (kind) {
        case Kind::Number: return format_number(number);
        case Kind::Bool: return flag ? "true" : "false";
        case Kind::Json: return json.dump();
        case Kind::Text: return word_text(text, quoted);
    }
    return text;
}

const char* compare_op_text(CompareOp op) {
    switch (op) {
        case CompareOp::Eq: return "==";
        case CompareOp::Ne: return "!=";
        case CompareOp::Lt: return "<";
        case CompareOp::Le: return "<=";
        case CompareOp::Gt: return ">";
        case CompareOp::Ge: return ">=";
    }
    return "==";
}

// Returns an empty string on success, otherwise what the operation wanted, worded to follow "takes
// ". `out` gets a value only on success, and for an object path it is left untouched.
std::string convert_arg(engine::ArgKind kind, const std::optional<Word>& arg, engine::OpArg& out) {
    using engine::ArgKind;
    if (kind == ArgKind::None) {
        out = engine::OpArg::none();
        return arg ? "no argument" : "";
    }
    if (!arg) {
        switch (kind) {
            case ArgKind::Int: return "a whole number argument";
            case ArgKind::Float: return "a number argument";
            case ArgKind::Bool: return "a true or false argument";
            case ArgKind::Text: return "a text argument";
            default: return "an object path argument";
        }
    }
    const std::string& text = arg->text;
    switch (kind) {
        case ArgKind::Int: {
            // Limited to 32 bits, so 3000000000 is refused and not cut down.
            auto v = arg->quoted ? std::nullopt : read_integer<int>(text);
            if (!v) return "a whole number argument, not " + got_text(*arg);
            out.value = *v;
            return "";
        }
        case ArgKind::Float: {
            auto v = arg->quoted ? std::nullopt : read_double(text);
            if (!v) return "a number argument, not " + got_text(*arg);
            // Must come before the cast, because converting a double beyond the float range is
            // undefined behaviour.
            if (std::fabs(*v) > max_float) return "a number argument from -3.4e38 to 3.4e38, not " + got_text(*arg);
            out.value = static_cast<float>(*v);
            return "";
        }
        case ArgKind::Bool:
            if (arg->quoted || (text != "true" && text != "false"))
                return "a true or false argument, not " + got_text(*arg);
            out.value = text == "true";
            return "";
        // Quoted and bare words are both taken, the empty text included.
        case ArgKind::Text: out.value = text; return "";
        default:
            if (text.empty()) return "an object path argument";
            return "";  // the caller resolves the path
    }
}

std::string describe(const Command& command) { return command.text; }

// Returns nullopt for a line that is blank or only a comment, and throws ScriptError for one that
// is wrong.
std::optional<Command> parse_line(std::string_view text, const std::string& file, int line_no) {
    std::vector<Word> words = split_words(text, file, line_no);
    if (words.empty()) return std::nullopt;
    const Word& first = words.front();
    // A quoted first word is never a command, even if its text matches one.
    const CommandSpec* spec = first.quoted ? nullptr : find_command(first.text);
    if (!spec)
        throw ScriptError(
            file, line_no,
            "unknown command " + got_text(first) + did_you_mean(first.text, command_words()) + " (try 'help')");
    Reader reader(words, file, line_no);
    Command command;
    command.line = line_no;
    command.name = first.text;
    command.spec = spec;
    // Must run before read_args, since it consumes the sub-word. The command keeps pointers to its
    // spec and form, so the command table has to outlive it.
    command.form = &choose_form(reader, *spec);
    command.args = read_args(reader, *command.form);
    // The text is rebuilt from the words, so `wait   5  # pause` becomes `wait 5`: single spaces,
    // no comment, and quotes where they were written.
    for (const Word& word : words)
        command.text += (command.text.empty() ? "" : " ") + (word.quoted ? quote(word.text) : word.text);
    command.verb = command.name;
    // Reads the second word without a test, so a command with this flag set must not have a form
    // that accepts the command word alone.
    if (spec->result_names_sub_word) command.verb += " " + words[1].text;
    return command;
}

Script parse_script(std::string_view text, std::string file) {
    Script script;
    script.file = std::move(file);
    int line_no = 0;
    std::size_t start = 0;
    // For "a\nb" the lines are 0 to 1 and 2 to 3. The `<=` lets an empty text, or the empty piece
    // after a final newline, still pass through once as a blank line.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line_no;
        try {
            if (auto command = parse_line(text.substr(start, end - start), script.file, line_no))
                script.commands.push_back(std::move(*command));
        } catch (const ScriptError& e) {
            // The good lines stay in `commands` beside the errors, so a caller must look at
            // `errors` before running the script.
            script.errors.push_back(e);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return script;
}

// Case-sensitive, exact match. The pointer leads into the command table and is null for an unknown
// name.
const CommandSpec* find_command(std::string_view name) {
    for (const CommandSpec& spec : command_table())
        if (spec.name == name) return &spec;
    return nullptr;
}

// Built once, on the first call, so the table must be complete by then.
const std::vector<std::string>& command_words() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        for (const CommandSpec& spec : command_table()) out.emplace_back(spec.name);
        return out;
    }();
    return words;
}

std::string help_text() {
    std::string out = "Commands (one per line; # starts a comment; \"quoted text\" may hold spaces and \\\"):\n";
    // Uses each command's own help only, so a line shared by several commands is printed once.
    for (const CommandSpec& spec : command_table()) append_help_lines(spec.help, out);
    return out +
           "TARGET: Canvas/Panel/Button (path from the scene root), PATH#Type (a component on it),\n"
           "        @Type (the first component of that type among the loaded objects).\n";
}

// An unknown command gets the whole help. A known one goes through help_lines, so a command
// without lines of its own still shows the one it shares.
std::string help_text(std::string_view command) {
    const CommandSpec* spec = find_command(command);
    if (!spec) return help_text();
    std::string out;
    append_help_lines(help_lines(*spec), out);
    return out;
}

std::string help_markdown() { return "```\n" + help_text() + "```\n"; }

}  // namespace steppe::host
