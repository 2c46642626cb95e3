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

}  // namespace

// Walks the words of one line for one command; every failure names the command and what it wanted.
class Reader {
public:
    Reader(const std::vector<Word>& words, const std::string& file, int line, const CommandSpec& spec)
        : words_(words), file_(file), line_(line), command_(words.front().text), spec_(spec) {}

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
    // One of the command's sub-words (the table's); returns its index.
    std::size_t sub_word() {
        std::string expected;
        for (std::size_t i = 0; i < spec_.sub_words.size(); ++i)
            expected += (i == 0 ? "" : i + 1 == spec_.sub_words.size() ? " or " : ", ") + spec_.sub_words[i];
        const Word& w = peek(expected);
        for (std::size_t i = 0; i < spec_.sub_words.size(); ++i)
            if (!w.quoted && w.text == spec_.sub_words[i]) {
                ++pos_;
                return i;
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
            fail_here("unknown component type '" + t.type + "' in " + got_text(w) + did_you_mean(t.type, type_names()));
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
    const CommandSpec& spec_;
    std::size_t pos_ = 1;
};

namespace {

const engine::TypeInfo* known_type(const Target& t) {
    return t.type.empty() ? nullptr : engine::Registry::instance().find(t.type);
}

const char* const expect_lefts = "scene, timescale, prefs KEY, guarded KEY, has KEY, field TARGET FIELD, "
                                 "active PATH, exists PATH, text PATH, count TAG, position PATH AXIS, "
                                 "distance PATH PATH, hash or log";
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
    switch (r.choice({"scene", "timescale", "prefs", "guarded", "has", "field", "active", "text", "count", "exists",
                      "position", "distance", "hash"},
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
                r.fail_here(type->name + " has no field '" + e.name + "'" + did_you_mean(e.name, field_names(*type)));
            break;
        }
        case 6: e.left = L::Active; e.name = object_path(r, "an object path after 'active'"); break;
        case 7: e.left = L::Text; e.target = r.target(); break;
        case 8: e.left = L::Count; e.name = name_word(r, "a tag after 'count'"); break;
        case 9: e.left = L::Exists; e.name = object_path(r, "an object path after 'exists'"); break;
        case 10:
            e.left = L::Position;
            e.name = object_path(r, "an object path after 'position'");
            e.axis = r.choice({"x", "y", "z"}, "x, y or z after the object path");
            break;
        case 12: e.left = L::Hash; break;
        default:
            e.left = L::Distance;
            e.name = object_path(r, "an object path after 'distance'");
            e.other = object_path(r, "a second object path");
            break;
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
    if (e.left == cmd::Expect::Left::Hash) {  // 16 hex digits, compared as a text (never as a number)
        const char* expected = "a state hash of 16 hex digits (as `steppe run --hash` prints it)";
        if (ordered) r.fail("== or != after 'expect hash'");
        const Word& w = r.peek(expected);
        if (w.text.size() != 16 || w.text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            r.fail(expected);
        e.right.kind = Value::Kind::Text;
        e.right.text = r.word(expected);
        std::transform(e.right.text.begin(), e.right.text.end(), e.right.text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        r.end();
        return e;
    }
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
    p.op = ops[r.sub_word()];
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
            r.fail_here("expected " + (p.kind == StoreKind::Keep && !read_double(p.value) ? std::string(expected) : *wanted) +
                        ", got '" + p.value + "'");
    }
    r.end();
    return p;
}

Action parse_guarded(Reader& r) {
    cmd::Guarded g;
    g.op = r.sub_word() == 0 ? cmd::Guarded::Op::Get : cmd::Guarded::Op::Set;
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
    switch (r.sub_word()) {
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
        case 3: d.what = W::Aspect; d.ratio = parse_aspect(r); break;
        default:
            d.what = W::Screen;
            d.number = static_cast<int>(r.integer("a width in pixels (a whole number from 1 to 8192)", 1, 8192));
            d.height = static_cast<int>(r.integer("a height in pixels (a whole number from 1 to 8192)", 1, 8192));
            break;
    }
    r.end();
    return d;
}

Action parse_touch(Reader& r) {
    cmd::Touch t;
    using P = cmd::Touch::Phase;
    switch (r.sub_word()) {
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
        if (!op) r.fail_here(type->name + " has no operation '" + c.op + "'" + did_you_mean(c.op, op_names(*type)));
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
        r.fail_here(type->name + " has no field '" + field + "'" + did_you_mean(field, field_names(*type)));
    if (!set) {
        r.end();
        return cmd::Get{std::move(target), std::move(field)};
    }
    Value value = r.value("a value");
    r.end();
    return cmd::Set{std::move(target), std::move(field), std::move(value)};
}

template <class T>
Action bare(Reader& r) {
    r.end();
    return T{};
}

Action parse_wait(Reader& r) {
    cmd::Wait w;
    w.seconds = r.number("seconds (a number from 0 to 86400)", 0.0, max_wait_seconds);
    w.frames = static_cast<std::int64_t>(std::ceil(w.seconds * 60.0 - 1e-9));
    r.end();
    return w;
}

Action parse_frames(Reader& r) {
    cmd::Frames f{r.integer("a number of frames (a whole number from 0 to 5184000)", 0, max_frames)};
    r.end();
    return f;
}

template <class T>
Action target_only(Reader& r) {
    T t{r.target()};
    r.end();
    return t;
}

Action parse_move(Reader& r) {
    cmd::Move m{r.target()};
    m.position.x = r.coordinate("a world position X");
    m.position.y = r.coordinate("a world position Y");
    m.position.z = r.coordinate("a world position Z");
    r.end();
    return m;
}

Action parse_turn(Reader& r) {
    cmd::Turn t{r.target()};
    t.degrees = r.coordinate("an angle in degrees");
    r.end();
    return t;
}

Action parse_where(Reader& r) {
    cmd::Where w{r.target()};
    r.end();
    return w;
}

Action parse_map(Reader& r) {
    cmd::Map m;
    if (r.at_end()) return m;
    r.sub_word();
    m.count = true;
    static const CompareOp ops[] = {CompareOp::Eq, CompareOp::Ne, CompareOp::Lt,
                                    CompareOp::Le, CompareOp::Gt, CompareOp::Ge};
    m.op = ops[r.choice({"==", "!=", "<", "<=", ">", ">="}, compare_ops)];
    const Word& w = r.peek("a number of markers");
    if (w.quoted || !read_double(w.text)) r.fail("a number of markers");
    m.right = r.value("a number of markers");
    r.end();
    return m;
}

Action parse_net(Reader& r) {
    cmd::Net n{r.sub_word() == 0};
    r.end();
    return n;
}

Action parse_axis(Reader& r) {
    cmd::Axis a;
    a.name = r.word("an axis name");
    a.value = r.single("an axis value (a number)");
    r.end();
    return a;
}

Action parse_button(Reader& r) {
    cmd::Button b;
    b.name = r.word("a button name");
    b.down = r.choice({"down", "up"}, "down or up") == 0;
    r.end();
    return b;
}

Action parse_key(Reader& r) {
    cmd::Key k{r.word("a key name")};
    r.end();
    return k;
}

Action parse_screenshot(Reader& r) {
    cmd::Screenshot s{r.word("a file name")};
    if (s.file.empty()) r.fail_here("expected a file name, got an empty text");
    r.end();
    return s;
}

Action parse_log(Reader& r) {
    r.sub_word();
    r.end();
    return cmd::LogClear{};
}

// `after S`, or the default when the line ends before it.
double parse_after(Reader& r, double default_seconds) {
    if (r.at_end() || r.peek("").quoted || r.peek("").text != "after") return default_seconds;
    r.next("after");
    return r.number("real seconds after 'after' (a number from 0 to 86400)", 0, max_wait_seconds);
}

Action parse_ads(Reader& r) {
    cmd::Ads a;
    using Op = cmd::Ads::Op;
    static const Op ops[] = {Op::Fill, Op::Fail, Op::Never, Op::Viewer, Op::Watch, Op::Close};
    a.op = ops[r.sub_word()];
    if (a.op == Op::Fill || a.op == Op::Fail || a.op == Op::Never)
        a.kind = static_cast<platform::AdKind>(r.choice({"banner", "interstitial", "rewarded"}, "banner, interstitial or rewarded"));
    if (a.op == Op::Fill || a.op == Op::Fail) a.seconds = parse_after(r, 0.5);
    if (a.op == Op::Fail) a.text = r.at_end() ? "No fill." : r.word("the error's text");
    if (a.op == Op::Viewer) {
        a.viewer = static_cast<int>(r.choice({"watch", "close", "stay"}, "watch, close or stay"));
        a.seconds = parse_after(r, 5.0);
    }
    r.end();
    return a;
}

Action parse_consent(Reader& r) {
    cmd::Consent c;
    using Op = cmd::Consent::Op;
    static const Op ops[] = {Op::Status, Op::Form, Op::Fail, Op::Dismiss, Op::Answer};
    c.op = ops[r.sub_word()];
    if (c.op == Op::Status) {
        const char* expected = "unknown, not-required, required or obtained";
        const Word& w = r.peek(expected);
        const auto status = w.quoted ? std::nullopt : platform::consent_status_from_name(w.text);
        if (!status) r.fail(expected);
        c.status = *status;
        r.next(expected);
    } else if (c.op == Op::Form) {
        c.available = r.choice({"available", "unavailable"}, "available or unavailable") == 0;
    } else if (c.op == Op::Fail) {
        c.step = static_cast<int>(r.choice({"update", "load", "show"}, "update, load or show"));
        c.text = r.at_end() ? "the consent service failed" : r.word("the error's text");
    }
    r.end();
    return c;
}

Action parse_purchase(Reader& r) {
    cmd::Purchase p;
    p.product = r.word("a product id");
    p.ok = r.choice({"ok", "fail"}, "ok or fail") == 0;
    r.end();
    return p;
}

Action parse_help(Reader& r) {
    cmd::Help h;
    if (!r.at_end()) h.topic = r.word("a command");
    r.end();
    return h;
}

// Every host command, once: its word, its help lines, the words its second place takes, and its
// parser. The command words, the help, docs/host.md's command list and completion come from here.
const std::vector<CommandSpec>& table() {
    static const std::vector<CommandSpec> commands = {
        {"wait", {{"wait S", "advance S seconds of real time in frames of 1/60 s (rounded up)"}}, {}, false, parse_wait},
        {"frames", {{"frames N", "advance N frames of 1/60 s"}}, {}, false, parse_frames},
        {"scene", {{"scene", "print the active scene's name"}}, {}, false, bare<cmd::Scene>},
        {"look", {{"look", "print the active UI widgets with their texts and states"}}, {}, false, bare<cmd::Look>},
        {"tap", {{"tap TARGET", "click the button at TARGET (nothing if inactive or not interactable)"}}, {}, false,
         target_only<cmd::Tap>},
        {"call", {{"call TARGET OP [ARG]", "run a registered operation, as a scene binding would"}}, {}, false, parse_call},
        {"get", {{"get TARGET FIELD", "print a registered field"}}, {}, false,
         [](Reader& r) { return parse_field_command(r, false); }},
        {"set", {{"set TARGET FIELD VALUE", "write a registered field (VALUE: number, true/false, text, [1,2,3])"}}, {},
         false, [](Reader& r) { return parse_field_command(r, true); }},
        {"fields", {{"fields TARGET", "list the registered fields of TARGET's components: name, kind, value"}}, {}, false,
         target_only<cmd::Fields>},
        {"ops", {{"ops TARGET", "list the registered operations of TARGET's components and what they take"}}, {},
         false, target_only<cmd::Ops>},
        {"move", {{"move TARGET X Y Z", "place an object in the world"}}, {}, false, parse_move},
        {"turn", {{"turn TARGET DEGREES", "turn an object about the vertical axis (positive: from +Z towards +X)"}}, {}, false,
         parse_turn},
        {"where", {{"where TARGET", "print an object's world position"}}, {}, false, parse_where},
        {"map",
         {{"map", "list the map markers that are on: label, path, world position"},
          {"map count OP N", "expect how many markers are on (OP as expect's)"}},
         {"count"}, false, parse_map},
        {"prefs",
         {{"prefs get|has|delete KEY", "the plain store"},
          {"prefs set KEY VALUE", "a stored key keeps its kind; a new one is a float when VALUE has a"},
          {"", "decimal point; --int or --float after VALUE says which"},
          {"prefs save | prefs list", "save both stores now | list both stores"}},
         {"get", "set", "has", "delete", "save", "list"}, true, parse_prefs},
        {"guarded", {{"guarded get KEY", "the guarded store"}, {"guarded set KEY VALUE", ""}}, {"get", "set"}, true,
         parse_guarded},
        {"device",
         {{"device language NAME", "a system language name, or Unknown"},
          {"device ram MB | device shader LEVEL | device aspect RATIO", "(RATIO: 1.5 or 16:9)"},
          {"device screen WIDTH HEIGHT", "the screen's size in pixels"}},
         {"language", "ram", "shader", "aspect", "screen"}, false, parse_device},
        {"net", {{"net on | net off", "network reachability"}}, {"on", "off"}, false, parse_net},
        {"axis", {{"axis NAME VALUE | button NAME down|up | key K", ""}}, {}, false, parse_axis},
        {"button", {}, {}, false, parse_button},
        {"key", {}, {}, false, parse_key},
        {"touch", {{"touch begin X Y | touch move DX DY | touch end | touch cancel", ""}}, {"begin", "move", "end", "cancel"},
         false, parse_touch},
        {"log", {{"log clear", "forget the log so far"}}, {"clear"}, false, parse_log},
        {"screenshot", {{"screenshot FILE", "write the screen (top-down, twice its size) as a PNG to FILE"}}, {}, false,
         parse_screenshot},
        {"expect",
         {{"expect LEFT OP RIGHT", "LEFT: scene, timescale, prefs KEY, guarded KEY, has KEY,"},
          {"", "field TARGET FIELD, active PATH, exists PATH, text TARGET, count TAG,"},
          {"", "position PATH x|y|z, distance PATH PATH (world units),"},
          {"", "hash (the state hash now, 16 hex digits; == and != only)"},
          {"", "OP: == != < <= > >=   RIGHT: a number, true, false, a word or \"text\""},
          {"", "numbers are equal within 1e-4; a missing object is not active"},
          {"expect log contains \"TEXT\" | expect log lacks \"TEXT\"", ""}},
         {"scene", "timescale", "prefs", "guarded", "has", "field", "active", "exists", "text", "count", "position",
          "distance", "hash", "log"},
         false,
         parse_expect},
        {"ads",
         {{"ads fill|fail KIND [after S] [\"TEXT\"]", "later loads of KIND (banner, interstitial, rewarded) fill or"},
          {"", "fail S real seconds after the request (default 0.5); ads never KIND: no answer"},
          {"ads viewer watch|close|stay [after S]", "what the viewer does S s after a full-screen advert shows (5)"},
          {"ads watch | ads close", "the viewer watches the showing advert to the end, or closes it"}},
         {"fill", "fail", "never", "viewer", "watch", "close"}, false, parse_ads},
        {"consent",
         {{"consent status STATUS", "what the next update learns: unknown, not-required, required, obtained"},
          {"consent form available|unavailable", ""},
          {"consent fail update|load|show [\"TEXT\"]", "the next such step fails"},
          {"consent dismiss | consent answer", "the player leaves the form, or gives consent"}},
         {"status", "form", "fail", "dismiss", "answer"}, false, parse_consent},
        {"store", {{"store PRODUCT ok|fail", "later purchases of PRODUCT go through or fail"}}, {}, false, parse_purchase},
        {"links", {{"links", "print the links the game has opened, in order"}}, {}, false, bare<cmd::Links>},
        {"quit", {{"quit", "save and end"}}, {}, false, bare<cmd::Quit>},
        {"help", {{"help [COMMAND]", "this list, or one command's lines"}}, {}, false, parse_help},
    };
    return commands;
}

constexpr std::size_t usage_width = 30;  // where the "what" column starts

void append_help_lines(const CommandSpec& spec, std::string& out) {
    for (const HelpLine& line : spec.help) {
        std::string text = "  " + std::string(line.usage);
        if (!line.what.empty()) {
            text += text.size() < usage_width ? std::string(usage_width - text.size(), ' ') : std::string(3, ' ');
            text += line.what;
        }
        out += text + "\n";
    }
}

std::string help_for(const CommandSpec& spec) {
    std::string out;
    append_help_lines(spec, out);
    // A command sharing a line with others (button, key) shows that line.
    if (out.empty())
        for (const CommandSpec& other : table())
            for (const HelpLine& line : other.help)
                if (line.usage.find("| " + std::string(spec.name) + " ") != std::string_view::npos)
                    append_help_lines(CommandSpec{other.name, {line}, {}, false, nullptr}, out);
    return out;
}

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

std::string describe(const Command& command) { return command.text; }

std::optional<Command> parse_line(std::string_view text, const std::string& file, int line_no) {
    std::vector<Word> words = split_words(text, file, line_no);
    if (words.empty()) return std::nullopt;
    const Word& first = words.front();
    const CommandSpec* spec = first.quoted ? nullptr : find_command(first.text);
    if (!spec)
        throw ScriptError(file, line_no, "unknown command " + got_text(first) + did_you_mean(first.text, command_words()) +
                                             " (try 'help')");
    Reader reader(words, file, line_no, *spec);
    Command command;
    command.line = line_no;
    command.name = first.text;
    command.action = spec->parse(reader);
    for (const Word& word : words) command.text += (command.text.empty() ? "" : " ") + (word.quoted ? quote(word.text) : word.text);
    command.verb = command.name;
    if (spec->result_names_sub_word) command.verb += " " + words[1].text;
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

const std::vector<CommandSpec>& command_table() { return table(); }

const CommandSpec* find_command(std::string_view name) {
    for (const CommandSpec& spec : table())
        if (spec.name == name) return &spec;
    return nullptr;
}

const std::vector<std::string>& command_words() {
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        for (const CommandSpec& spec : table()) out.emplace_back(spec.name);
        return out;
    }();
    return words;
}

std::string help_text() {
    std::string out = "Commands (one per line; # starts a comment; \"quoted text\" may hold spaces and \\\"):\n";
    for (const CommandSpec& spec : table()) append_help_lines(spec, out);
    return out +
           "TARGET: Canvas/Panel/Button (path from the scene root), PATH#Type (a component on it),\n"
           "        @Type (the first component of that type among the loaded objects).\n";
}

std::string help_text(std::string_view command) {
    const CommandSpec* spec = find_command(command);
    return spec ? help_for(*spec) : help_text();
}

std::string help_markdown() { return "```\n" + help_text() + "```\n"; }

}  // namespace steppe::host
