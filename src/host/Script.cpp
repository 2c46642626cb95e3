#include "host/Script.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Registry.hpp"
#include "host/Format.hpp"

namespace steppe::host {

namespace {

constexpr double max_wait_seconds = 86400.0;  // a day of game time per command is plenty
constexpr std::int64_t max_frames = 86400 * 60;
constexpr double max_float = std::numeric_limits<float>::max();

// The deepest nesting of lists and objects in a word written as JSON, its texts skipped.
std::size_t json_depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool in_text = false, escaped = false;
    for (const char c : text) {
        if (in_text) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_text = false;
        } else if (c == '"') {
            in_text = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Whether every number in `value` fits a float (the game's numbers are floats or 32-bit ints).
bool fits_float(const nlohmann::json& value) {
    if (value.is_number_float()) return std::fabs(value.get<double>()) <= max_float;
    if (value.is_structured())
        for (const nlohmann::json& element : value)
            if (!fits_float(element)) return false;
    return true;
}

std::string got_text(const Word& word) {
    return word.quoted ? quote(word.text) : "'" + word.text + "'";
}

bool needs_quotes(std::string_view text) {
    if (text.empty()) return true;
    if (text.front() == '#') return true;
    for (char c : text)
        if (c == ' ' || c == '\t' || c == '"' || c == '\\') return true;
    return false;
}

std::string word_text(const std::string& text, bool quoted) {
    return quoted || needs_quotes(text) ? quote(text) : text;
}

std::optional<double> read_double(std::string_view text) { return parse_number(text); }

template <class Int>
std::optional<Int> read_integer(std::string_view text) {
    const auto value = parse_integer(text);
    if (!value || *value < std::numeric_limits<Int>::min() || *value > std::numeric_limits<Int>::max()) return std::nullopt;
    return static_cast<Int>(*value);
}

// Walks the words of one line for one command; every failure names the command and what it wanted.
class Reader {
public:
    Reader(const std::vector<Word>& words, const std::string& file, int line)
        : words_(words), file_(file), line_(line), command_(words.front().text) {}

    [[noreturn]] void fail(std::string_view expected) const {
        const std::string got = pos_ < words_.size() ? got_text(words_[pos_]) : "the end of the line";
        throw ScriptError(file_, line_, command_ + ": expected " + std::string(expected) + ", got " + got);
    }
    [[noreturn]] void fail_here(std::string message) const { throw ScriptError(file_, line_, command_ + ": " + message); }

    bool at_end() const { return pos_ >= words_.size(); }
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
    // One of the given unquoted words; returns its index.
    std::size_t choice(std::initializer_list<std::string_view> options, std::string_view expected) {
        const Word& w = peek(expected);
        std::size_t i = 0;
        for (std::string_view o : options) {
            if (!w.quoted && w.text == o) {
                ++pos_;
                return i;
            }
            ++i;
        }
        fail(expected);
    }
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
    // A number the game keeps as a float: finite once narrowed.
    float single(std::string_view expected) { return static_cast<float>(number(expected, -max_float, max_float)); }
    float coordinate(std::string_view expected) { return single(expected); }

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
        if (!t.type.empty() && !engine::Registry::instance().find(t.type))
            fail_here("unknown component type '" + t.type + "' in " + got_text(w));
        ++pos_;
        return t;
    }
    // A VALUE: a JSON word no deeper than Value::max_depth, numbers that fit a float.
    Value value(std::string_view expected) {
        const Word& w = peek(expected);
        if (!w.quoted && (w.text.starts_with('[') || w.text.starts_with('{')) && json_depth(w.text) > Value::max_depth)
            fail_here("the value is nested deeper than " + std::to_string(Value::max_depth) +
                      " lists or objects (the limit scene files have)");
        Value v = Value::from_word(next(expected));
        const bool fits = v.kind == Value::Kind::Number ? std::fabs(v.number) <= max_float
                          : v.kind == Value::Kind::Json ? fits_float(v.json)
                                                        : true;
        if (!fits) fail_here("the value " + v.display().substr(0, 60) + " is out of range (numbers must fit a float, at most 3.4e38)");
        return v;
    }

private:
    const std::vector<Word>& words_;
    const std::string& file_;
    int line_;
    std::string command_;
    std::size_t pos_ = 1;
};

const engine::TypeInfo* known_type(const Target& t) {
    return t.type.empty() ? nullptr : engine::Registry::instance().find(t.type);
}

const char* const expect_lefts = "scene, timescale, prefs KEY, guarded KEY, has KEY, field TARGET FIELD, "
                                 "active PATH, exists PATH, text PATH, count TAG or log";
const char* const compare_ops = "an operator (==, !=, <, <=, >, >=)";

std::string language_list() {
    std::string out;
    for (const std::string& name : engine::language_names()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

bool is_compare_op(const Word& w) {
    static const std::string_view ops[] = {"==", "!=", "<", "<=", ">", ">="};
    return !w.quoted && std::find(std::begin(ops), std::end(ops), w.text) != std::end(ops);
}

// A key, tag or path before the operator: an operator there means the name was left out.
std::string name_word(Reader& r, const std::string& expected) {
    if (is_compare_op(r.peek(expected))) r.fail(expected);
    return r.word(expected);
}

// An object path: no #Type, no @Type.
std::string object_path(Reader& r, const std::string& expected) {
    const Word& w = r.peek(expected);
    if (w.text.empty() || w.text.find('#') != std::string::npos || (!w.quoted && w.text.starts_with('@')) ||
        is_compare_op(w))
        r.fail(expected);
    return r.word(expected);
}

cmd::Expect parse_expect_left(Reader& r) {
    cmd::Expect e;
    using L = cmd::Expect::Left;
    switch (r.choice({"scene", "timescale", "prefs", "guarded", "has", "field", "active", "text", "count", "exists"},
                     expect_lefts)) {
        case 0: e.left = L::Scene; break;
        case 1: e.left = L::Timescale; break;
        case 2: e.left = L::Prefs; e.name = name_word(r, "a key after 'prefs'"); break;
        case 3: e.left = L::Guarded; e.name = name_word(r, "a key after 'guarded'"); break;
        case 4: e.left = L::Has; e.name = name_word(r, "a key after 'has'"); break;
        case 5: {
            e.left = L::Field;
            e.target = r.target();
            e.name = r.word("a field name");
            if (auto* type = known_type(*e.target); type && !type->field(e.name))
                r.fail_here(type->name + " has no field '" + e.name + "'");
            break;
        }
        case 6: e.left = L::Active; e.name = object_path(r, "an object path after 'active'"); break;
        case 7: e.left = L::Text; e.target = r.target(); break;
        case 8: e.left = L::Count; e.name = name_word(r, "a tag after 'count'"); break;
        default: e.left = L::Exists; e.name = object_path(r, "an object path after 'exists'"); break;
    }
    return e;
}

Action parse_expect(Reader& r) {
    if (!r.at_end() && !r.peek("").quoted && r.peek("").text == "log") {
        r.next("log");
        cmd::ExpectLog e;
        e.contains = r.choice({"contains", "lacks"}, "'contains' or 'lacks' after 'expect log'") == 0;
        e.text = r.word("the text to look for");
        r.end();
        return e;
    }
    cmd::Expect e = parse_expect_left(r);
    static const CompareOp ops[] = {CompareOp::Eq, CompareOp::Ne, CompareOp::Lt,
                                    CompareOp::Le, CompareOp::Gt, CompareOp::Ge};
    e.op = ops[r.choice({"==", "!=", "<", "<=", ">", ">="}, compare_ops)];
    const bool ordered = e.op != CompareOp::Eq && e.op != CompareOp::Ne;
    if (ordered) {
        const Word& w = r.peek("a number");
        if (w.quoted || !read_double(w.text)) r.fail(std::string("a number after '") + compare_op_text(e.op) + "'");
    }
    e.right = r.value("a value to compare with (a number, true, false, a word or a quoted text)");
    r.end();
    return e;
}

Action parse_prefs(Reader& r) {
    cmd::Prefs p;
    using Op = cmd::Prefs::Op;
    static const Op ops[] = {Op::Get, Op::Set, Op::Has, Op::Delete, Op::Save, Op::List};
    p.op = ops[r.choice({"get", "set", "has", "delete", "save", "list"}, "get, set, has, delete, save or list")];
    if (p.op != Op::Save && p.op != Op::List) p.key = r.word("a key");
    if (p.op == Op::Set) {
        const char* expected = "a whole number or a number with a decimal point";
        const Word& w = r.peek(expected);
        if (w.quoted) r.fail(expected);
        p.value = r.next(expected).text;
        if (!r.at_end() && r.peek("").text.starts_with("--")) {
            const Word& flag = r.peek("");
            const auto kind = flag.quoted ? std::nullopt : store_kind_flag(flag.text);
            if (!kind) r.fail("--int, --float or --text after the value");
            p.kind = *kind;
            r.next("");
        }
        if (p.kind == StoreKind::Text) r.fail_here("the store holds whole numbers and floats only, not texts");
        // The kind of a stored key is known only when the command runs; what no kind takes is
        // refused now.
        const StoreKind check = p.kind == StoreKind::Keep ? StoreKind::Float : p.kind;
        if (const auto read = read_plain_value(p.value, check, std::nullopt); const auto* wanted = std::get_if<std::string>(&read))
            r.fail_here("expected " + (p.kind == StoreKind::Keep ? std::string(expected) : *wanted) + ", got '" + p.value + "'");
    }
    r.end();
    return p;
}

Action parse_guarded(Reader& r) {
    cmd::Guarded g;
    g.op = r.choice({"get", "set"}, "get or set") == 0 ? cmd::Guarded::Op::Get : cmd::Guarded::Op::Set;
    g.key = r.word("a key");
    if (g.op == cmd::Guarded::Op::Set)
        g.value = static_cast<std::int32_t>(r.integer("a whole number from -2147483648 to 2147483647",
                                                      std::numeric_limits<std::int32_t>::min(),
                                                      std::numeric_limits<std::int32_t>::max()));
    r.end();
    return g;
}

float parse_aspect(Reader& r) {
    const char* expected = "a ratio (a number above 0, or WIDTH:HEIGHT such as 16:9)";
    const Word& w = r.peek(expected);
    if (auto colon = w.text.find(':'); !w.quoted && colon != std::string::npos) {
        auto width = read_double(std::string_view(w.text).substr(0, colon));
        auto height = read_double(std::string_view(w.text).substr(colon + 1));
        if (!width || !height || *width <= 0 || *height <= 0 || *width / *height > max_float) r.fail(expected);
        r.next(expected);
        return static_cast<float>(*width / *height);
    }
    const auto ratio = w.quoted ? std::nullopt : read_double(w.text);
    if (!ratio || *ratio <= 0 || *ratio > max_float) r.fail(expected);
    r.next(expected);
    return static_cast<float>(*ratio);
}

Action parse_device(Reader& r) {
    cmd::Device d;
    using W = cmd::Device::What;
    switch (r.choice({"language", "ram", "shader", "aspect"}, "language, ram, shader or aspect")) {
        case 0: {
            d.what = W::Language;
            const Word& w = r.peek("a language name");
            auto language = engine::language_from_name(w.text);
            if (!language) r.fail("a language name (" + language_list() + ")");
            r.next("a language name");
            d.language = *language;
            break;
        }
        case 1:
            d.what = W::Ram;
            d.number = static_cast<int>(r.integer("megabytes (a whole number from 1 to 1048576)", 1, 1048576));
            break;
        case 2:
            d.what = W::Shader;
            d.number = static_cast<int>(r.integer("a shader level (a whole number from 0 to 100)", 0, 100));
            break;
        default: d.what = W::Aspect; d.ratio = parse_aspect(r); break;
    }
    r.end();
    return d;
}

Action parse_touch(Reader& r) {
    cmd::Touch t;
    using P = cmd::Touch::Phase;
    switch (r.choice({"begin", "move", "end", "cancel"}, "begin, move, end or cancel")) {
        case 0:
            t.phase = P::Begin;
            t.point.x = r.coordinate("a screen position X");
            t.point.y = r.coordinate("a screen position Y");
            break;
        case 1:
            t.phase = P::Move;
            t.point.x = r.coordinate("a movement DX in pixels");
            t.point.y = r.coordinate("a movement DY in pixels");
            break;
        case 2: t.phase = P::End; break;
        default: t.phase = P::Cancel; break;
    }
    r.end();
    return t;
}

Action parse_call(Reader& r) {
    cmd::Call c;
    c.target = r.target();
    c.op = r.word("an operation name");
    if (!r.at_end()) c.arg = r.next("an argument");
    r.end();
    if (const engine::TypeInfo* type = known_type(c.target)) {
        const engine::OpInfo* op = type->op(c.op);
        if (!op) r.fail_here(type->name + " has no operation '" + c.op + "'");
        engine::OpArg unused;
        if (std::string wanted = convert_arg(op->invoker.arg(), c.arg, unused); !wanted.empty())
            r.fail_here(type->name + "." + c.op + " takes " + wanted);
    }
    return c;
}

Action parse_field_command(Reader& r, bool set) {
    Target target = r.target();
    std::string field = r.word("a field name");
    if (const engine::TypeInfo* type = known_type(target); type && !type->field(field))
        r.fail_here(type->name + " has no field '" + field + "'");
    if (!set) {
        r.end();
        return cmd::Get{std::move(target), std::move(field)};
    }
    Value value = r.value("a value");
    r.end();
    return cmd::Set{std::move(target), std::move(field), std::move(value)};
}

Action parse_action(const std::string& name, Reader& r) {
    if (name == "wait") {
        cmd::Wait w;
        w.seconds = r.number("seconds (a number from 0 to 86400)", 0.0, max_wait_seconds);
        w.frames = static_cast<std::int64_t>(std::ceil(w.seconds * 60.0 - 1e-9));
        r.end();
        return w;
    }
    if (name == "frames") {
        cmd::Frames f{r.integer("a number of frames (a whole number from 0 to 5184000)", 0, max_frames)};
        r.end();
        return f;
    }
    if (name == "scene") { r.end(); return cmd::Scene{}; }
    if (name == "look") { r.end(); return cmd::Look{}; }
    if (name == "quit") { r.end(); return cmd::Quit{}; }
    if (name == "tap") {
        cmd::Tap t{r.target()};
        r.end();
        return t;
    }
    if (name == "call") return parse_call(r);
    if (name == "get") return parse_field_command(r, false);
    if (name == "set") return parse_field_command(r, true);
    if (name == "move") {
        cmd::Move m{r.target()};
        m.position.x = r.coordinate("a world position X");
        m.position.y = r.coordinate("a world position Y");
        m.position.z = r.coordinate("a world position Z");
        r.end();
        return m;
    }
    if (name == "prefs") return parse_prefs(r);
    if (name == "guarded") return parse_guarded(r);
    if (name == "device") return parse_device(r);
    if (name == "net") {
        cmd::Net n{r.choice({"on", "off"}, "on or off") == 0};
        r.end();
        return n;
    }
    if (name == "axis") {
        cmd::Axis a;
        a.name = r.word("an axis name");
        a.value = r.single("an axis value (a number)");
        r.end();
        return a;
    }
    if (name == "button") {
        cmd::Button b;
        b.name = r.word("a button name");
        b.down = r.choice({"down", "up"}, "down or up") == 0;
        r.end();
        return b;
    }
    if (name == "key") {
        cmd::Key k{r.word("a key name")};
        r.end();
        return k;
    }
    if (name == "touch") return parse_touch(r);
    if (name == "log") {
        r.choice({"clear"}, "clear");
        r.end();
        return cmd::LogClear{};
    }
    if (name == "expect") return parse_expect(r);
    // help
    cmd::Help h;
    if (!r.at_end()) h.topic = r.word("a command");
    r.end();
    return h;
}

std::string describe_target(const Target& t) { return word_text(t.text(), false); }

template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

const char* const prefs_op_names[] = {"get", "set", "has", "delete", "save", "list"};
const char* const expect_left_names[] = {"scene", "timescale", "prefs", "guarded", "has",
                                         "field", "active", "text", "count", "exists"};
const char* const device_names[] = {"language", "ram", "shader", "aspect"};
const char* const touch_names[] = {"begin", "move", "end", "cancel"};

}  // namespace

ScriptError::ScriptError(std::string file, int line, std::string message)
    : std::runtime_error(file + ":" + std::to_string(line) + ": " + message),
      file_(std::move(file)), line_(line), message_(std::move(message)) {}

std::vector<Word> split_words(std::string_view line, const std::string& file, int line_no) {
    std::vector<Word> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') break;
        Word w;
        if (c == '"') {
            w.quoted = true;
            const std::size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') { closed = true; break; }
                if (q != '\\') { w.text += q; continue; }
                if (i >= line.size() || (line[i] != '"' && line[i] != '\\'))
                    throw ScriptError(file, line_no, "unknown escape in quoted text at column " +
                                                         std::to_string(i) + ": expected \\\" or \\\\");
                w.text += line[i++];
            }
            if (!closed)
                throw ScriptError(file, line_no, "quoted text opened at column " + std::to_string(open + 1) +
                                                     " has no closing quote");
        } else {
            // A '#' inside a word belongs to it (PATH#Type); only one that starts a word is a comment.
            // A word that starts a JSON list or object may hold the quotes of its texts.
            const bool json_word = c == '[' || c == '{';
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"' && !json_word)
                    throw ScriptError(file, line_no, "a quote inside a word at column " + std::to_string(i + 1) +
                                                         ": expected a space before the quoted text");
                w.text += line[i++];
            }
        }
        words.push_back(std::move(w));
    }
    return words;
}

std::string Target::text() const {
    switch (kind) {
        case Kind::Path: return path;
        case Kind::Component: return path + "#" + type;
        case Kind::FirstOfType: return "@" + type;
    }
    return path;
}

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
        v.integral = word.text.find_first_of(".eE") == std::string::npos;
        return v;
    }
    if ((word.text.starts_with('[') || word.text.starts_with('{')) && json_depth(word.text) <= max_depth) {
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
            auto v = arg->quoted ? std::nullopt : read_integer<int>(text);
            if (!v) return "a whole number argument, not " + got_text(*arg);
            out.value = *v;
            return "";
        }
        case ArgKind::Float: {
            auto v = arg->quoted ? std::nullopt : read_double(text);
            if (!v) return "a number argument, not " + got_text(*arg);
            if (std::fabs(*v) > max_float) return "a number argument from -3.4e38 to 3.4e38, not " + got_text(*arg);
            out.value = static_cast<float>(*v);
            return "";
        }
        case ArgKind::Bool:
            if (arg->quoted || (text != "true" && text != "false")) return "a true or false argument, not " + got_text(*arg);
            out.value = text == "true";
            return "";
        case ArgKind::Text: out.value = text; return "";
        default:
            if (text.empty()) return "an object path argument";
            return "";  // the caller resolves the path
    }
}

std::string describe(const Command& command) {
    const std::string& n = command.name;
    return std::visit(
        Overloaded{
            [&](const cmd::Wait& w) { return n + " " + format_number(w.seconds); },
            [&](const cmd::Frames& f) { return n + " " + std::to_string(f.count); },
            [&](const cmd::Tap& t) { return n + " " + describe_target(t.target); },
            [&](const cmd::Call& c) {
                std::string s = n + " " + describe_target(c.target) + " " + word_text(c.op, false);
                if (c.arg) s += " " + word_text(c.arg->text, c.arg->quoted);
                return s;
            },
            [&](const cmd::Get& g) { return n + " " + describe_target(g.target) + " " + word_text(g.field, false); },
            [&](const cmd::Set& s) {
                return n + " " + describe_target(s.target) + " " + word_text(s.field, false) + " " + s.value.display();
            },
            [&](const cmd::Move& m) {
                return n + " " + describe_target(m.target) + " " + format_number(m.position.x) + " " +
                       format_number(m.position.y) + " " + format_number(m.position.z);
            },
            [&](const cmd::Prefs& p) {
                std::string s = n + " " + prefs_op_names[static_cast<int>(p.op)];
                if (!p.key.empty()) s += " " + word_text(p.key, false);
                if (p.op == cmd::Prefs::Op::Set) s += " " + p.value;
                if (p.kind == StoreKind::Int) s += " --int";
                if (p.kind == StoreKind::Float) s += " --float";
                return s;
            },
            [&](const cmd::Guarded& g) {
                std::string s = n + (g.op == cmd::Guarded::Op::Get ? " get " : " set ") + word_text(g.key, false);
                if (g.op == cmd::Guarded::Op::Set) s += " " + std::to_string(g.value);
                return s;
            },
            [&](const cmd::Device& d) {
                std::string s = n + " " + device_names[static_cast<int>(d.what)] + " ";
                switch (d.what) {
                    case cmd::Device::What::Language: return s + engine::language_name(d.language);
                    case cmd::Device::What::Aspect: return s + format_number(d.ratio);
                    default: return s + std::to_string(d.number);
                }
            },
            [&](const cmd::Net& net) { return n + (net.on ? " on" : " off"); },
            [&](const cmd::Axis& a) { return n + " " + word_text(a.name, false) + " " + format_number(a.value); },
            [&](const cmd::Button& b) { return n + " " + word_text(b.name, false) + (b.down ? " down" : " up"); },
            [&](const cmd::Key& k) { return n + " " + word_text(k.key, false); },
            [&](const cmd::Touch& t) {
                std::string s = n + " " + touch_names[static_cast<int>(t.phase)];
                if (t.phase == cmd::Touch::Phase::Begin || t.phase == cmd::Touch::Phase::Move)
                    s += " " + format_number(t.point.x) + " " + format_number(t.point.y);
                return s;
            },
            [&](const cmd::LogClear&) { return n + " clear"; },
            [&](const cmd::Expect& e) {
                std::string s = n + " " + expect_left_names[static_cast<int>(e.left)];
                if (e.target) s += " " + describe_target(*e.target);
                if (!e.name.empty()) s += " " + word_text(e.name, false);
                return s + " " + compare_op_text(e.op) + " " + e.right.display();
            },
            [&](const cmd::ExpectLog& e) {
                return n + " log " + (e.contains ? "contains " : "lacks ") + quote(e.text);
            },
            [&](const cmd::Help& h) { return h.topic.empty() ? n : n + " " + h.topic; },
            [&](const auto&) { return n; },
        },
        command.action);
}

std::optional<Command> parse_line(std::string_view text, const std::string& file, int line_no) {
    std::vector<Word> words = split_words(text, file, line_no);
    if (words.empty()) return std::nullopt;
    const Word& first = words.front();
    const auto& known = command_words();
    if (first.quoted || std::find(known.begin(), known.end(), first.text) == known.end())
        throw ScriptError(file, line_no, "unknown command " + got_text(first) + " (try 'help')");
    Reader reader(words, file, line_no);
    Command command;
    command.line = line_no;
    command.name = first.text;
    command.action = parse_action(first.text, reader);
    return command;
}

Script parse_script(std::string_view text, std::string file) {
    Script script;
    script.file = std::move(file);
    int line_no = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ++line_no;
        try {
            if (auto command = parse_line(text.substr(start, end - start), script.file, line_no))
                script.commands.push_back(std::move(*command));
        } catch (const ScriptError& e) {
            script.errors.push_back(e);
        }
        if (end == text.size()) break;
        start = end + 1;
    }
    return script;
}

const std::vector<std::string>& command_words() {
    static const std::vector<std::string> words = {
        "wait", "frames", "scene", "look", "tap", "call", "get", "set", "move", "prefs", "guarded", "device",
        "net", "axis", "button", "key", "touch", "log", "expect", "quit", "help"};
    return words;
}

std::string help_text() {
    return R"(Commands (one per line; # starts a comment; "quoted text" may hold spaces and \"):
  wait S                      advance S seconds of real time in frames of 1/60 s (rounded up)
  frames N                    advance N frames of 1/60 s
  scene                       print the active scene's name
  look                        print the active UI widgets with their texts and states
  tap TARGET                  click the button at TARGET (nothing if inactive or not interactable)
  call TARGET OP [ARG]        run a registered operation, as a scene binding would
  get TARGET FIELD            print a registered field
  set TARGET FIELD VALUE      write a registered field (VALUE: number, true/false, text, [1,2,3])
  move TARGET X Y Z           place an object in the world
  prefs get|has|delete KEY    the plain store
  prefs set KEY VALUE         (a VALUE with a decimal point is a float)
  prefs save | prefs list     save both stores now | list both stores
  guarded get KEY             the guarded store
  guarded set KEY VALUE
  device language NAME        a system language name, or Unknown
  device ram MB | device shader LEVEL | device aspect RATIO   (RATIO: 1.5 or 16:9)
  net on | net off            network reachability
  axis NAME VALUE | button NAME down|up | key K
  touch begin X Y | touch move DX DY | touch end | touch cancel
  log clear                   forget the log so far
  expect LEFT OP RIGHT        LEFT: scene, timescale, prefs KEY, guarded KEY, has KEY,
                              field TARGET FIELD, active PATH, text TARGET, count TAG
                              OP: == != < <= > >=   RIGHT: a number, true, false, a word or "text"
  expect log contains "TEXT" | expect log lacks "TEXT"
  quit                        save and end
  help                        this list
TARGET: Canvas/Panel/Button (path from the scene root), PATH#Type (a component on it),
        @Type (the first component of that type among the loaded objects).
)";
}

}  // namespace steppe::host
