// The commands of the host's grammar, run against the live Runtime (see Script.hpp for the
// grammar and Host.hpp for the rules of a run).
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.hpp"
#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/StateHash.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Text.hpp"
#include "host/Format.hpp"
#include "host/Host.hpp"
#include "host/LiveContent.hpp"
#include "host/Look.hpp"
#include "host/Names.hpp"
#include "host/Press.hpp"
#include "platform/MapMarker.hpp"
#include "platform/PurchaseService.hpp"
#include "platform/SimulatedAdService.hpp"
#include "platform/SimulatedConsentService.hpp"
#include "platform/VirtualInput.hpp"

namespace steppe::host {

namespace {

// The tolerance is absolute, not relative, and both near_json and compare_values use it. It
// absorbs the error of a float field widened to double: 0.1f reads as about 0.1000000015 and still
// equals a written 0.1. Whole numbers one apart stay different at ordinary sizes.
constexpr double number_tolerance = 1e-4;
constexpr double max_wait_seconds = 86400.0;  // a day of game time per command is plenty
// The same day counted in frames: 86400 * 60 = 5184000, which still fits an int before it becomes
// a double. The `wait` and `frames` rows repeat both bounds as words in their expected texts, so a
// changed constant needs those texts changed with it.
constexpr double max_frames = 86400 * 60;

// The scene-data reader's view for `set`: paths resolve in the live world, references at once.
class LiveContext final : public engine::DataContext {
public:
    // One context serves one `set`. The prefix `where` is the component's description and the
    // field name, and the pointer steps that the reader enters are added behind it in messages.
    LiveContext(engine::Runtime& runtime, std::string where) : runtime_(runtime), where_(std::move(where)) {}

    // Neither fail returns to the reader. Both leave by a std::runtime_error whose text starts
    // with where(), and set_field catches it and reports it at the command's line.
    [[noreturn]] void fail(std::string_view expected, const engine::Json& got) override {
        throw std::runtime_error(where() + "expected " + std::string(expected) + ", got " + engine::describe_json(got));
    }
    [[noreturn]] void fail_text(std::string_view message) override {
        throw std::runtime_error(where() + std::string(message));
    }
    // Keys and indices go on the same stack as text, so index 2 inside key "points" reads
    // "/points/2". Each enter is to be paired with a leave, or later messages would name too deep
    // a place. A throw in between leaves the stack unpopped, which does not matter because the
    // context ends with that `set`.
    void enter(std::string_view key) override { pointer_.push_back(std::string(key)); }
    void enter(std::size_t index) override { pointer_.push_back(std::to_string(index)); }
    void leave() override {
        if (!pointer_.empty()) pointer_.pop_back();
    }
    // The objects of the live world exist already, so the callback need not wait for a load to
    // finish. It runs inside this call, while pointer_ still names the value being read, so an
    // error it raises points at the right place.
    void defer(std::function<void(DataContext&)> resolve) override { resolve(*this); }
    engine::GameObject* object_at(std::string_view path) override { return runtime_.find_path(path); }

private:
    // Builds for example "PREFIX/points/2: " from the prefix and the steps entered so far. With no
    // step entered it is just the prefix and the colon.
    std::string where() const {
        std::string out = where_;
        for (const std::string& part : pointer_) out += "/" + part;
        return out + ": ";
    }
    engine::Runtime& runtime_;
    std::string where_;
    std::vector<std::string> pointer_;
};

// Lets a text that spells a number take part in numeric comparison, so a label reading "12" can be
// compared with 12. Booleans, null, lists and records give no number. In particular true does not
// count as 1.
std::optional<double> number_of(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    return parse_number(value.get_ref<const std::string&>());
}

// Compares two JSON values in depth, giving way only in their numbers. Numbers are tested before
// types, because JSON keeps 1 and 1.0 as different types and they are to be equal here. [1,
// 2.00005] matches [1.0, 2], while [1, 2] does not match [1, 2, 0].
bool near_json(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= number_tolerance;
    // Past this line both values have the same type and the same size. The array loop may
    // therefore index b freely, and the object loop needs to look in one direction only: equal
    // counts and every key of a present in b mean equal key sets.
    if (a.type() != b.type() || a.size() != b.size()) return a == b;
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near_json(a[i], b[i])) return false;
        return true;
    }
    // The contains test must come before b[it.key()], because b is const and reading a missing key
    // through a const JSON object is undefined.
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !near_json(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

// For values that have no order. The four ordering operators give false here, so `<` and `>=` on a
// text both make the expectation fail instead of stopping the script.
bool equality(CompareOp op, bool equal) { return op == CompareOp::Eq ? equal : op == CompareOp::Ne ? !equal : false; }

// The plain store's value of a key as stored (int or float); a missing key reads 0.
nlohmann::json plain_value(const engine::Storage& storage, const std::string& key) {
    // The getters do not say which kind a key holds, so this asks in steps. A float other than
    // zero or an int other than zero settles it at once. A missing key returns the int 0 without a
    // scan. Only a key that exists and reads zero both ways needs the entries to tell 0.0 from 0,
    // which matters because plain_text prints the two kinds differently.
    if (const float f = storage.get_float(key); f != 0.0f || std::isnan(f)) return f;
    if (const int i = storage.get_int(key); i != 0 || !storage.has_key(key)) return i;
    // The entries cover both stores, and the same key may stand in each, so guarded entries are
    // passed over. Without that test a guarded entry could decide the kind of a plain one.
    for (const engine::StoredEntry& entry : storage.entries())  // a stored zero: which kind?
        if (!entry.guarded && entry.key == key && entry.kind == engine::StoredEntry::Kind::Float) return 0.0f;
    return 0;
}

// JSON holds a float as a double, and dumping it would show the widening: 0.1f would print as
// 0.10000000149011612. Going back to float before formatting avoids that.
std::string plain_text(const nlohmann::json& value) {
    return value.is_number_float() ? format_float_value(value.get<float>()) : value.dump();
}

}  // namespace

// The kind of the written right side picks the comparison, and the left side is brought to that
// kind as far as it goes. A left side that cannot be brought there is simply unequal: `!=` holds
// and every other operator is false.
bool compare_values(const nlohmann::json& left, CompareOp op, const Value& right) {
    switch (right.kind) {
        case Value::Kind::Number: {
            const auto l = number_of(left);
            if (!l) return equality(op, false);
            const double r = right.number;
            // Equality is decided first and the ordering operators give way to it. With r = 10 and
            // a left side of 10.00005, eq is true, so `<` and `>` are false while `<=`, `>=` and
            // `==` hold. A NaN on the left fails every operator but `!=`.
            const bool eq = std::fabs(*l - r) <= number_tolerance;
            switch (op) {
                case CompareOp::Eq: return eq;
                case CompareOp::Ne: return !eq;
                case CompareOp::Lt: return *l < r && !eq;
                case CompareOp::Le: return *l < r || eq;
                case CompareOp::Gt: return *l > r && !eq;
                case CompareOp::Ge: return *l > r || eq;
            }
            return false;
        }
        case Value::Kind::Bool: {
            // Stays empty for anything but a boolean or the exact texts "true" and "false", so a
            // field holding 1 does not equal true. The test below reads as l && (*l ==
            // right.flag), so the optional is not read while empty.
            std::optional<bool> l;
            if (left.is_boolean()) l = left.get<bool>();
            else if (left == "true" || left == "false") l = left == "true";
            return equality(op, l && *l == right.flag);
        }
        case Value::Kind::Json: return equality(op, near_json(tidy_json(left), right.json));
        // The left side is compared in the form it is displayed in, so what `get` prints for a
        // field is what a text on the right has to match. The match is exact, with no tolerance
        // and no change of case.
        case Value::Kind::Text: return equality(op, display_json(left) == right.text);
    }
    return false;
}

// One command's run against the live game: what its executor (a row of the table below) reaches.
class Exec {
public:
    // Holds references to the host, the command and the file name. It is built on the stack in
    // Host::execute for one command and must not be kept beyond that call.
    Exec(Host& host, const Command& command, const std::string& file) : host_(host), command_(command), file_(file) {}

    engine::Runtime& rt() const { return *host_.runtime_; }
    Host& host() const { return host_; }
    // Only sets a flag. The executor that calls it still runs to its end, and Host::execute then
    // returns the flag to its caller, which is how `quit` ends a script without an exception.
    void stop() { go_on_ = false; }
    bool go_on() const { return go_on_; }

    // Being marked as not returning is part of the contract: callers test a pointer, call fail
    // when it is null, and use the pointer on the next line without an else.
    [[noreturn]] void fail(const std::string& message) const {
        throw ScriptError(file_, command_.line, command_.name + ": " + message);
    }
    // The host's own error lacks the command's name, so its bare message is thrown again through
    // fail, which puts the name in front. Taking message() here keeps the file and line from being
    // handed over as part of the text.
    Host::Resolved resolve(const Target& target) const {
        try {
            return host_.resolve(target, file_, command_.line);
        } catch (const ScriptError& e) {
            fail(e.message());
        }
    }
    // Drops the component part of a target. `move` and `turn` work on the object's transform, so a
    // target of the form PATH#Type or @Type there moves the object that carries the component.
    engine::GameObject& object(const Target& target) const { return *resolve(target).object; }
    // Results name their command as "get", or "prefs list" for a command with a sub-word.
    void result(const nlohmann::json& value, const std::string& text) const {
        host_.output_.result(file_, command_.line, command_.verb, value, text);
    }
    // A failed expectation is counted and reported but not thrown, so the script goes on. An
    // executor that calls fail instead ends the run at that command, which is the difference
    // between an expectation that is false and one that could not be evaluated.
    void report_expect(bool ok, const nlohmann::json& left, const nlohmann::json& right) const {
        if (!ok) ++host_.failed_expects_;
        host_.output_.expect(file_, command_.line, describe(command_), ok, left, right);
    }
    // An expectation whose left side is `left`, its operator and RIGHT the command's last two arguments.
    void expect(const nlohmann::json& left) const {
        // The operator is found from the end because the left side has a varying number of words.
        // `expect position P x > 3` gives four arguments, with `>` at index 2 and 3 at index 3,
        // while `expect scene == A` gives two. A form that calls this must end in an operator and
        // a right side, as expect_form arranges.
        const Args& a = command_.args;
        const Value& right = a.back().value;
        report_expect(compare_values(left, a[a.size() - 2].op, right), left, right.to_json());
    }

    void call(const Target& target, const Arg& op_arg) const;
    // The component and field a get/set/expect field names; an object target uses the first
    // component that has the field.
    std::pair<engine::Component*, const engine::FieldInfo*> field_of(const Target& target,
                                                                     const std::string& name) const;
    // A field's value now; `enabled`, unless a type registers a field of that name, is the
    // component's own enabled flag (the one scene data's "enabled" sets).
    nlohmann::json read_field(const Target& target, const std::string& name) const {
        // A null field from field_of is not an error but the sign for the component's own enabled
        // flag. set_field follows the same convention when it writes.
        auto [component, field] = field_of(target, name);
        return field ? field->write(component) : nlohmann::json(component->enabled());
    }
    void list_members(const Target& target, bool ops) const;  // `fields` and `ops`
    void list(const engine::Storage& storage) const;
    glm::vec3 world_position(const std::string& path) const;
    // A path lookup may still return an object that is no longer alive. Here it counts as missing,
    // so `expect exists` turns false and the position reads fail once an object is dead.
    const engine::GameObject* find(const std::string& path) const {
        const engine::GameObject* object = rt().find_path(path);
        return object && object->alive() ? object : nullptr;
    }

private:
    static std::string type_name(const engine::Component& c) {
        const engine::TypeInfo* type = c.type_info();
        return type ? type->name : std::string("an unregistered component");
    }
    // The fields (or operations) of every registered component of `object`.
    static std::vector<std::string> members(const engine::GameObject& object, bool ops) {
        // Gathers the candidates for the "did you mean" hints when the target was an object and no
        // component had the name. Unregistered components have no names to offer and are skipped.
        // A name that two components share appears twice.
        std::vector<std::string> out;
        for (const engine::Component* c : object.components())
            if (const engine::TypeInfo* type = c->type_info())
                for (std::string& name : ops ? op_names(*type) : field_names(*type)) out.push_back(std::move(name));
        return out;
    }
    static const char* arg_text(engine::ArgKind kind) {
        switch (kind) {
            case engine::ArgKind::None: return "no argument";
            case engine::ArgKind::Int: return "a whole number";
            case engine::ArgKind::Float: return "a number";
            case engine::ArgKind::Bool: return "true or false";
            case engine::ArgKind::Text: return "a text";
            case engine::ArgKind::Object: return "an object path";
        }
        return "an argument";
    }
    // The kind of a field's value as it reads now (the registry declares no type beside it).
    static const char* value_kind(const nlohmann::json& value) {
        // The float test must come before the general one, because is_number() holds for floats
        // too. A float field that happens to hold 3.0 is therefore still called "number" and not
        // "whole number".
        if (value.is_number_float()) return "number";
        if (value.is_number()) return "whole number";
        if (value.is_boolean()) return "true/false";
        if (value.is_string()) return "text";
        if (value.is_array()) return "list";
        if (value.is_object()) return "record";
        return "empty";
    }

    Host& host_;
    const Command& command_;
    const std::string& file_;
    // Starts true, so a command that says nothing lets the script continue.
    bool go_on_ = true;
};

// Runs in three stages: find the component and its operation, convert the written argument to the
// kind the operation takes, then invoke. Everything that can be wrong with the words is checked
// before the last line, so a mistyped call does not reach the game's code.
void Exec::call(const Target& target_word, const Arg& op_arg) const {
    const Host::Resolved r = resolve(target_word);
    const std::string& name = op_arg.text();
    engine::Component* target = r.component;
    const engine::OpInfo* op = nullptr;
    // A target that names a component is searched in that component alone, even if another one on
    // the object has the operation. An unregistered component has no operations, so it ends in the
    // failure below, without a hint.
    if (target) {
        const engine::TypeInfo* type = target->type_info();
        op = type ? type->op(name) : nullptr;
        if (!op)
            fail(type_name(*target) + " has no operation '" + name + "'" +
                 (type ? did_you_mean(name, op_names(*type)) : ""));
    } else {
        // The first component in the object's order that has the operation wins. To reach the same
        // operation on a later component the script has to name its type. The assignment inside
        // the condition leaves op null when no component matches, and the next test relies on
        // that.
        for (engine::Component* candidate : r.object->components())
            if (const engine::TypeInfo* type = candidate->type_info(); type && (op = type->op(name))) {
                target = candidate;
                break;
            }
        if (!op)
            fail("no component of '" + target_word.path + "' has an operation '" + name + "'" +
                 did_you_mean(name, members(*r.object, true)));
    }
    // convert_arg fills arg and returns an empty text on success, or else the words for what was
    // wanted, which complete the sentence "TYPE.OP takes ...".
    engine::OpArg arg;
    if (std::string wanted = convert_arg(op->invoker.arg(), op_arg.extra, arg); !wanted.empty())
        fail(type_name(*target) + "." + name + " takes " + wanted);
    // An object argument needs the live world, which convert_arg is not given, so its path is
    // looked up here. This reads op_arg.extra without a test and so depends on the conversion
    // above having refused a missing argument.
    if (op->invoker.arg() == engine::ArgKind::Object) {
        engine::GameObject* object = rt().find_path(op_arg.extra->text);
        // A path that finds nothing stops the command, so the operation is not called with a null
        // reference because of a typing error.
        if (!object) fail("no object at '" + op_arg.extra->text + "' for the argument");
        arg.value = engine::Ref<engine::GameObject>(object);
    }
    op->invoker.call(*target, &arg);
}

// The component and its field; a null field for the component's own enabled flag.
std::pair<engine::Component*, const engine::FieldInfo*> Exec::field_of(const Target& target,
                                                                       const std::string& name) const {
    // Looks for registered fields before the built-in enabled flag, in both branches. The order
    // keeps a type that registers its own field of that name in charge of it.
    const Host::Resolved r = resolve(target);
    if (r.component) {
        const engine::TypeInfo* type = r.component->type_info();
        const engine::FieldInfo* field = type ? type->field(name) : nullptr;
        // This also covers a named component with no registered type: its type and field are null,
        // yet its enabled flag can still be read and set.
        if (!field && name == enabled_field) return {r.component, nullptr};
        if (!field)
            fail(type_name(*r.component) + " has no field '" + name + "'" +
                 (type ? did_you_mean(name, field_names(*type)) : ""));
        return {r.component, field};
    }
    // All components are searched for a registered field first. Only then does `enabled` fall back
    // to a flag, so with components A and B, where B registers a field called enabled, the object
    // target reads B's field and not A's flag.
    for (engine::Component* candidate : r.object->components())
        if (const engine::TypeInfo* type = candidate->type_info())
            if (const engine::FieldInfo* field = type->field(name)) return {candidate, field};
    if (name == enabled_field)  // the object's first registered component
        for (engine::Component* candidate : r.object->components())
            if (candidate->type_info()) return {candidate, nullptr};
    // Also reached for `enabled` when the object has no registered component at all.
    fail("no component of '" + target.path + "' has a field '" + name + "'" +
         did_you_mean(name, members(*r.object, false)));
}

// Builds the JSON listing and the text side by side in one pass, so the two stay in the same
// order. An object without registered components gives an empty list and an empty text, not an
// error.
void Exec::list_members(const Target& target, bool ops) const {
    const Host::Resolved r = resolve(target);
    std::vector<engine::Component*> components;
    // A target naming a component lists that one. An object target lists its registered components
    // in their order and leaves the others out, since the loop below needs a type for each entry.
    if (r.component) components.push_back(r.component);
    else
        for (engine::Component* c : r.object->components())
            if (c->type_info()) components.push_back(c);
    nlohmann::json listing = nlohmann::json::array();
    std::string text;
    for (engine::Component* component : components) {
        const engine::TypeInfo& type = *component->type_info();
        nlohmann::json entries = nlohmann::json::array();
        text += component->describe() + "\n";
        // Walks from the component's own type up through its bases until base is null, so
        // inherited members are listed after the type's own.
        for (const engine::TypeInfo* t = &type; t; t = t->base) {
            if (ops) {
                for (const engine::OpInfo& op : t->ops) {
                    const char* takes = arg_text(op.invoker.arg());
                    entries.push_back({{"name", op.name}, {"takes", takes}});
                    text += "  " + op.name + " (" + takes + ")\n";
                }
                continue;
            }
            // The kind shown is taken from the value as it reads at this moment, since a field
            // carries no declared type. The value is tidied once and then used for the kind, the
            // JSON and the text, so the three agree.
            for (const engine::FieldInfo& field : t->fields) {
                const nlohmann::json value = tidy_json(field.write(component));
                const char* kind = value_kind(value);
                entries.push_back({{"name", field.name}, {"kind", kind}, {"value", readable_json(value)}});
                text += "  " + field.name + " (" + kind +
                        ") = " + (value.is_string() ? quote(value.get<std::string>()) : display_json(value)) + "\n";
            }
        }
        // The list is stored under "ops" or "fields" according to the command, and "type" is the
        // component's own type even for members that came from a base.
        listing.push_back(
            {{"component", component->describe()}, {"type", type.name}, {ops ? "ops" : "fields", entries}});
    }
    result(listing, text);
}

void Exec::list(const engine::Storage& storage) const {
    nlohmann::json entries = nlohmann::json::array();
    std::string text;
    for (const engine::StoredEntry& entry : listing(storage)) {
        const bool is_float = entry.kind == engine::StoredEntry::Kind::Float;
        // Both branches are wrapped in json on purpose. A bare `is_float ? entry.f : entry.i`
        // would convert the int to float, and every whole number would then be printed as a float.
        const nlohmann::json value = is_float ? nlohmann::json(entry.f) : nlohmann::json(entry.i);
        entries.push_back({{"key", entry.key}, {"value", value}, {"guarded", entry.guarded}});
        text += entry.key + " = " + plain_text(value) + (entry.guarded ? " (guarded)" : "") + "\n";
    }
    result(entries, text);
}

// A missing object stops the command here, while `expect active` and `expect exists` treat it as
// false. There is no position to compare, so `expect position` and `expect distance` cannot give
// an answer either way.
glm::vec3 Exec::world_position(const std::string& path) const {
    const engine::GameObject* object = find(path);
    if (!object) fail("no object at '" + path + "'");
    return object->transform().position();
}

namespace {

// --- The argument kinds, as rows write them. ------------------------------------------------------
ArgSpec target() { return {.kind = ArgKind::Target, .expected = "a target (PATH, PATH#Type or @Type)"}; }
ArgSpec path(std::string_view expected) { return {.kind = ArgKind::Path, .expected = expected}; }
ArgSpec field() { return {.kind = ArgKind::Field, .expected = "a field name"}; }
ArgSpec operation() { return {.kind = ArgKind::Operation, .expected = "an operation name"}; }
ArgSpec number(std::string_view expected, double min, double max) {
    return {.kind = ArgKind::Number, .expected = expected, .min = min, .max = max};
}
ArgSpec single(std::string_view expected) { return {.kind = ArgKind::Number, .expected = expected}; }  // fits a float
ArgSpec whole(std::string_view expected, double min, double max) {
    return {.kind = ArgKind::Number, .expected = expected, .min = min, .max = max, .whole = true};
}
// The executor receives the index of the matched word, not the word. Several rows cast that index
// straight to an enum, so their words must stand in the enum's order, and inserting or sorting
// words changes what a script does without any error.
ArgSpec choice(std::vector<std::string> words, std::string_view expected) {
    return {.kind = ArgKind::Choice, .expected = expected, .words = std::move(words)};
}
ArgSpec name(std::string_view expected, Completes completes = Completes::Nothing) {
    return {.kind = ArgKind::Name, .expected = expected, .completes = completes};
}
ArgSpec text(std::string_view expected, Completes completes = Completes::Nothing) {
    return {.kind = ArgKind::Text, .expected = expected, .completes = completes};
}
// An optional argument left out is read as the fallback, so an executor can take it by index as if
// it had been written. `ads fail banner` thus reaches its executor with the text "No fill." in
// third place.
ArgSpec optional_text(std::string_view expected, std::string_view fallback) {
    return {.kind = ArgKind::Text, .expected = expected, .optional = true, .fallback_text = fallback};
}
// The number is introduced by the word `after`, so it can be left out without confusing what
// follows it. `ads fill banner after 2` gives 2, and `ads fill banner` gives the fallback passed
// here.
ArgSpec after(double fallback) {  // `after S`: real seconds
    return {.kind = ArgKind::Number,
            .expected = "real seconds after 'after' (a number from 0 to 86400)",
            .min = 0,
            .max = 86400,
            .keyword = "after",
            .fallback = fallback};
}
ArgSpec compare() { return {.kind = ArgKind::Compare, .expected = "an operator (==, !=, <, <=, >, >=)"}; }
// An overload of the helper above that shares its name but takes no arguments. It narrows the
// operators to the two that make sense for values without an order, so `expect button NAME < down`
// is refused as a wrong word.
ArgSpec equality() { return {.kind = ArgKind::Compare, .expected = "== or !=", .words = {"==", "!="}}; }
ArgSpec right() {
    return {.kind = ArgKind::Right,
            .expected = "a value to compare with (a number, true, false, a word or a quoted text)"};
}
// The order is that of platform::AdKind, because set_ad_answer casts the index of the matched word
// to that enum.
const std::vector<std::string> ad_kinds = {"banner", "interstitial", "rewarded"};

// expect's forms: a left side with its words, then OP RIGHT.
Form expect_form(std::string_view word, std::vector<ArgSpec> left, void (*run)(Exec&, const Args&)) {
    // Appends the operator and the right side in the places where Exec::expect looks for them. A
    // row therefore writes only its left words, whose indices start at 0. `run` is a plain
    // function pointer, so the lambdas given here cannot capture anything.
    left.push_back(compare());
    left.push_back(right());
    return {.word = word, .args = std::move(left), .run = run};
}

// The yaw of an object's world rotation in degrees, as `turn` counts it: where its forward (+Z)
// points about the vertical axis, positive from +Z towards +X, from -180 to 180, to 1e-4 degrees.
double yaw(const engine::Transform& transform) {
    // Turns the forward vector by the rotation and measures its direction in the ground plane. An
    // object turned to face +X has forward (1, 0, 0), and atan2(1, 0) is 90 degrees. Pitch drops
    // out because forward.y is not used. Facing straight up or down leaves x and z near zero, and
    // the angle then has no useful meaning.
    const glm::vec3 forward = transform.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    const double degrees = glm::degrees(std::atan2(static_cast<double>(forward.x), static_cast<double>(forward.z)));
    // For example 89.99999 becomes 899999.9, rounds to 900000 and comes back as 90.
    return std::round(degrees * 1e4) / 1e4;  // a float rotation's noise is no part of the angle
}

using Answer = platform::SimulatedAdService::LoadAnswer;
using Viewer = platform::SimulatedAdService::Viewer;

void set_field(Exec& x, const Args& a) {
    // Writes either the component's enabled flag or a registered field. The flag accepts a real
    // true or false only, so 1 or a quoted "true" is refused.
    auto [component, field] = x.field_of(a[0].target, a[1].text());
    const Value& value = a[2].value;
    if (!field) {
        if (value.kind != Value::Kind::Bool)
            x.fail(component->describe() + ".enabled: expected true or false, got " + value.display());
        component->set_enabled(value.flag);
        return;
    }
    LiveContext context(x.rt(), component->describe() + "." + a[1].text());
    try {
        // The field's own reader does the conversion and the checks, and reports a wrong value
        // through the context by throwing. Component, field and inner position are already in that
        // message, so it is passed on unchanged.
        field->read(component, a[2].value.to_json(), context);
    } catch (const std::runtime_error& e) {
        x.fail(e.what());
    }
}

// `reload`: the content read again (host/LiveContent.hpp). A failure stands on the host's banner
// until a reload goes through.
void reload_content(Exec& x, const Args&) {
    // One constant serves both to write the banner and to recognise it later, so the two cannot
    // drift apart.
    static const std::string failed = "RELOAD FAILED, the scene goes on as it was: ";
    Host& host = x.host();
    LiveContent::Outcome outcome;
    try {
        outcome = host.live_content().reload(x.rt());
    } catch (const ReloadError& e) {
        // The banner has to be set before fail, because fail throws and nothing after it would
        // run.
        host.set_banner(failed + e.what());
        x.fail(e.what());
    }
    // Clears only a banner that an earlier failed reload put up. A banner with another text stays.
    if (host.banner().starts_with(failed)) host.set_banner({});
    std::string changed;
    // Joins the names with ", " and puts no separator before the first, giving for example
    // "a.json, b.json". An empty result doubles as the sign that no file changed.
    for (const std::string& name : outcome.changed) changed += (changed.empty() ? "" : ", ") + name;
    std::string text = "reloaded scene '" + outcome.scene + "'";
    text += changed.empty() ? ": no file changed" : ": " + changed + " changed";
    host.note_reload(text);
    x.result({{"scene", outcome.scene}, {"changed", outcome.changed}}, text);
}

void show_map(Exec& x, const Args&) {
    nlohmann::json listing = nlohmann::json::array();
    std::string text;
    const std::vector<platform::MapMarker*> markers = platform::MapMarker::shown_markers(x.rt());
    for (const platform::MapMarker* marker : markers) {
        const glm::vec3 p = marker->world_position();
        // Labels and paths come from game data, so they pass through printable before they go into
        // the listing and the text. Both outputs use the same cleaned strings.
        const std::string label = engine::printable(marker->map_label());
        const std::string path = engine::printable(marker->game_object().path());
        listing.push_back({{"label", label}, {"path", path}, {"position", {p.x, p.y, p.z}}});
        text += label + "  " + path + "  " + format_number(p.x) + " " + format_number(p.y) + " " + format_number(p.z) +
                "\n";
    }
    // With no marker on, the text says so in words, while the JSON result stays an empty list that
    // a reader can still count.
    x.result(listing, markers.empty() ? "no marker is on" : text);
}

void prefs_set(Exec& x, const Args& a) {
    engine::Storage& storage = x.rt().storage();
    const std::string& key = a[0].text();
    const std::string& written = a[1].text();
    // The kind of the number depends on three things: how it was written, the option after it,
    // which arrives as the choice, and the kind the key already has. The written text is passed
    // instead of a parsed number because "3" and "3.0" would no longer differ after parsing. The
    // answer is either the value or the words for what was expected.
    const auto read = read_plain_value(written, static_cast<StoreKind>(a[1].choice), plain_kind(storage, key));
    if (const auto* wanted = std::get_if<std::string>(&read))
        x.fail(key + ": expected " + *wanted + ", got '" + written + "'");
    // Cannot throw: the text alternative has already left through fail.
    const PlainValue& value = std::get<PlainValue>(read);
    if (value.is_float) storage.set_float(key, value.f);
    else storage.set_int(key, value.i);
}

void set_ad_answer(Exec& x, const Args& a, Answer::Outcome outcome) {
    // Each conditional guards an index as well as a value. `ads never KIND` has a single argument,
    // so a[1] must not be read for it, and only `ads fail` has a third. `ads fail rewarded after 2
    // "x"` becomes kind index 2, 2 seconds and the text "x".
    platform::SimulatedAdService::of(x.rt()).set_answer(
        static_cast<platform::AdKind>(a[0].choice), Answer{outcome, outcome == Answer::Outcome::Never ? 0 : a[1].number,
                                                           outcome == Answer::Outcome::Fail ? a[2].text() : ""});
}

void touch(Exec& x, const Args& a, bool begin) {
    // The pair means two things: for a begin it is a position on the screen, for a move it is the
    // distance moved in pixels.
    const glm::vec2 point{a[0].single(), a[1].single()};
    if (begin) x.rt().input().touch_begin(point);
    else x.rt().input().touch_move(point);
}

// What the simulated advert service has done and been told, as `ads` prints it and `expect ads
// KEY` reads it: per kind the requests, loads and shows, the units requested and the live
// advert's state (a banner's size and position too); the request configuration and the adapters.
nlohmann::json ads_record(const platform::SimulatedAdService& ads) {
    // Built anew from the service at each call, so it shows the state at that moment. Every kind
    // has its counters and a state even when nothing was requested, so `expect ads banner.requests
    // == 0` works from the start.
    nlohmann::json record = {{"initialized", ads.initialized()},
                             {"test-devices", ads.configuration().test_device_ids},
                             {"child-directed", ads.configuration().child_directed},
                             {"adapters", nlohmann::json::object()}};
    for (const platform::AdapterStatus& adapter : ads.adapters)
        record["adapters"][adapter.name] = adapter.ready ? "ready" : "not-ready";
    for (const platform::AdKind kind :
         {platform::AdKind::Banner, platform::AdKind::Interstitial, platform::AdKind::Rewarded}) {
        nlohmann::json one = {
            {"requests", 0}, {"loads", 0}, {"shows", 0}, {"units", nlohmann::json::array()}, {"state", "none"}};
        for (const platform::SimulatedAdService::Record& r : ads.history()) {
            if (r.kind != kind) continue;
            // Events are told apart by the wording in the service's history, so these prefixes
            // must change together with the wording there. "requested on " is 13 characters long,
            // which is the 13 of the substr below: "requested on U1" yields the unit "U1".
            if (r.what.starts_with("requested on ")) {
                one["requests"] = one["requests"].get<int>() + 1;
                const std::string unit = r.what.substr(13);
                // A unit requested again raises the count but is listed once, in the order of
                // first requests.
                if (std::find(one["units"].begin(), one["units"].end(), unit) == one["units"].end())
                    one["units"].push_back(unit);
            }
            if (r.what.starts_with("loaded")) one["loads"] = one["loads"].get<int>() + 1;
            if (r.what == "shown") one["shows"] = one["shows"].get<int>() + 1;
        }
        // Later entries overwrite earlier ones. With no live advert of the kind, state stays
        // "none" and there is no "unit" key at all, so `expect ads KIND.unit` then stops the
        // script as an unknown record. Size, position and hidden exist only for a live banner.
        for (const platform::SimulatedAdService::LiveAd& ad : ads.live_ads()) {
            if (ad.kind != kind) continue;  // the newest live advert of the kind
            one["state"] = platform::SimulatedAdService::state_name(ad.state);
            one["unit"] = ad.unit;
            if (kind != platform::AdKind::Banner) continue;
            one["size"] = ad.size == platform::AdSize::Standard ? "standard" : "full-width-adaptive";
            one["position"] = platform::ad_position_name(ad.position);
            one["hidden"] = ad.hidden;
        }
        record[platform::ad_kind_name(kind)] = one;
    }
    return record;
}

// The simulated consent service's record, as `consent` prints it and `expect consent KEY` reads it.
nlohmann::json consent_record(const platform::SimulatedConsentService& consent) {
    const platform::ConsentRequestParameters& asked = consent.last_parameters();
    // Indexed by the value of the geography enum, so the order must be the enum's, and a new enum
    // value needs a new word here before it can be shown.
    static const char* const geographies[] = {"disabled", "eea", "not-eea"};
    return {{"status", platform::consent_status_name(consent.status())},
            {"updates", consent.updates()},
            {"loads", consent.loads()},
            {"shows", consent.shows()},
            {"form-showing", consent.form_showing()},
            {"under-age", asked.tag_for_under_age_of_consent},
            {"geography", geographies[static_cast<std::size_t>(asked.debug.geography)]},
            {"test-devices", asked.debug.test_device_ids}};
}

// One line a key: "banner.requests = 1".
std::string record_text(const nlohmann::json& record, const std::string& prefix = "") {
    // Goes down into nested records, carrying the path so far as prefix, so the printed keys are
    // the ones `expect ads` and `expect consent` accept. An empty record is printed as a line of
    // its own, as it would otherwise vanish from the text.
    std::string out;
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string key = prefix + it.key();
        if (it.value().is_object() && !it.value().empty()) out += record_text(it.value(), key + ".");
        else out += key + " = " + display_json(it.value()) + "\n";
    }
    return out;
}

// The value at a dotted KEY of a record ("banner.requests"); fails naming the keys there are.
nlohmann::json record_value(Exec& x, const nlohmann::json& record, const std::string& key) {
    const nlohmann::json* at = &record;
    std::string keys;
    // With "banner.requests", 15 characters long, the first pass takes "banner" and sets from to
    // 7. The second finds no dot, so min gives 15, takes "requests" and sets from to 16, which
    // ends the loop. The `<=` lets an empty key or a trailing dot produce one empty part, which
    // then fails as unknown instead of being accepted.
    for (std::size_t from = 0; from <= key.size();) {
        const std::size_t dot = std::min(key.find('.', from), key.size());
        const std::string part = key.substr(from, dot - from);
        // The hint is chosen from the names at the level where the search stopped, not from the
        // whole record. At a plain value there are no names, so going one step too deep gives no
        // hint.
        if (!at->is_object() || !at->contains(part)) {
            std::vector<std::string> names;
            if (at->is_object())
                for (auto it = at->begin(); it != at->end(); ++it) names.push_back(it.key());
            x.fail("no record '" + key + "'" + did_you_mean(part, names));
        }
        // The membership test above makes this const lookup valid. The pointer stays inside the
        // caller's record, and the function returns a copy, so passing a temporary record is fine.
        at = &(*at)[part];
        from = dot + 1;
    }
    return *at;
}

void show_record(Exec& x, const nlohmann::json& record) { x.result(record, record_text(record)); }

// Every host command, once, in help order: its word, its help lines, and each form with its
// argument kinds, whether it changes the game (what a recording keeps: the input commands are not
// among them, they reach the game's input state, which a recording reads whatever fed it), whether
// it may run before the scene loads, and what it does.
const std::vector<CommandSpec>& table() {
    // Built on the first call and kept for the life of the program. A form with `word` belongs to
    // a sub-command, and one without it is the bare command, so `map` and `map count` are two
    // forms of one row. Arguments reach `run` in the order of `args`, so a reordered list needs
    // its indices changed too.
    static const std::vector<CommandSpec> commands = {
        {"wait",
         {{"wait S", "advance S seconds of real time in frames of 1/60 s (rounded up)"}},
         {{.args = {number("seconds (a number from 0 to 86400)", 0, max_wait_seconds)},
           .run = [](Exec& x, const Args& a) { x.host().step_frames(wait_frames(a[0].number)); }}}},
        {"frames",
         {{"frames N", "advance N frames of 1/60 s"}},
         {{.args = {whole("a number of frames (a whole number from 0 to 5184000)", 0, max_frames)},
           .run = [](Exec& x, const Args& a) { x.host().step_frames(static_cast<std::int64_t>(a[0].number)); }}}},
        {"scene",
         {{"scene", "print the active scene's name"}},
         {{.run =
               [](Exec& x, const Args&) {
                   const std::string& name = x.rt().scenes().active_scene();
                   x.result(name, name);
               }}}},
        {"reload",
         {{"reload", "read the scene, template, animator, item and settings files again and build the"},
          {"", "active scene anew from them; a file that no longer loads is named with its JSON"},
          {"", "pointer and the scene goes on as it was"}},
         {{.changes_game = true, .run = reload_content}}},
        {"look",
         {{"look", "print the active UI widgets with their texts and states"}},
         {{.run =
               [](Exec& x, const Args&) {
                   const Look look = look_at_widgets(x.rt());
                   x.result(look.json, look.text);
               }}}},
        {"tap",
         {{"tap TARGET", "click the button at TARGET (nothing if inactive or not interactable)"}},
         {{.args = {target()},
           .changes_game = true,
           .run =
               [](Exec& x, const Args& a) {
                   // press returns false when neither the target nor its object is something to
                   // click, and that is an error in the script. A button that exists but cannot be
                   // clicked at the moment is not reported here.
                   const auto r = x.resolve(a[0].target);
                   if (!press(*r.object, r.component))
                       x.fail("'" + a[0].target.text() + "' is not a Button or Toggle, nor has one");
               }}}},
        {"call",
         {{"call TARGET OP [ARG]", "run a registered operation, as a scene binding would"}},
         {{.args = {target(), operation()},
           .changes_game = true,
           .run = [](Exec& x, const Args& a) { x.call(a[0].target, a[1]); }}}},
        {"get",
         {{"get TARGET FIELD", "print a registered field (every component has `enabled`, its own flag)"}},
         {{.args = {target(), field()},
           .run =
               [](Exec& x, const Args& a) {
                   const nlohmann::json value = x.read_field(a[0].target, a[1].text());
                   x.result(value, display_json(value));
               }}}},
        {"set",
         {{"set TARGET FIELD VALUE", "write a registered field (VALUE: number, true/false, text, [1,2,3])"}},
         {{.args = {target(), field(), {.kind = ArgKind::Value, .expected = "a value"}},
           .changes_game = true,
           .run = set_field}}},
        {"fields",
         {{"fields TARGET", "list the registered fields of TARGET's components: name, kind, value"}},
         {{.args = {target()}, .run = [](Exec& x, const Args& a) { x.list_members(a[0].target, false); }}}},
        {"ops",
         {{"ops TARGET", "list the registered operations of TARGET's components and what they take"}},
         {{.args = {target()}, .run = [](Exec& x, const Args& a) { x.list_members(a[0].target, true); }}}},
        {"move",
         {{"move TARGET X Y Z", "place an object in the world"}},
         {{.args = {target(), single("a world position X"), single("a world position Y"), single("a world position Z")},
           .changes_game = true,
           .run =
               [](Exec& x, const Args& a) {
                   // The three floats are a world position, not an offset from the parent.
                   x.object(a[0].target).transform().set_position({a[1].single(), a[2].single(), a[3].single()});
               }}}},
        {"turn",
         {{"turn TARGET DEGREES", "turn an object about the vertical axis (positive: from +Z towards +X)"}},
         {{.args = {target(), single("an angle in degrees")},
           .changes_game = true,
           .run =
               [](Exec& x, const Args& a) {
                   engine::Transform& transform = x.object(a[0].target).transform();
                   const glm::quat turn = glm::angleAxis(glm::radians(a[1].single()), glm::vec3(0.0f, 1.0f, 0.0f));
                   // The new turn stands on the left, so it is about the world's vertical axis
                   // even when the object is tilted. The other order would turn it about its own
                   // up axis. Turns add up: an object facing +Z that is turned by 90 twice ends
                   // facing -Z.
                   transform.set_rotation(turn * transform.rotation());
               }}}},
        {"where",
         {{"where TARGET", "print an object's world position and its yaw (degrees, as turn counts them)"}},
         {{.args = {target()},
           .run =
               [](Exec& x, const Args& a) {
                   const engine::Transform& transform = x.object(a[0].target).transform();
                   const glm::vec3 p = transform.position();
                   // Uses the same function as `expect rotation`, so a printed yaw can be copied
                   // into a script and will hold.
                   const double y = yaw(transform);
                   x.result({{"position", {p.x, p.y, p.z}}, {"yaw", y}}, format_number(p.x) + " " + format_number(p.y) +
                                                                             " " + format_number(p.z) + "  yaw " +
                                                                             format_number(y));
               }}}},
        {"destroy",
         {{"destroy PATH [after S]", "destroy an object as the game's code does (S: game seconds later)"}},
         {{.args = {path("an object path"),
                    {.kind = ArgKind::Number,
                     .expected = "game seconds after 'after' (a number from 0 to 86400)",
                     .min = 0,
                     .max = max_wait_seconds,
                     .keyword = "after"}},
           .changes_game = true,
           .run =
               [](Exec& x, const Args& a) {
                   engine::GameObject* object = x.rt().find_path(a[0].text());
                   // Checked here so that a second `destroy` of an object already dead is reported
                   // at its line.
                   if (!object || !object->alive()) x.fail("no object at '" + a[0].text() + "'");
                   x.rt().destroy(object, a[1].number);
               }}}},
        {"map",
         {{"map", "list the map markers that are on: label, path, world position"},
          {"map count OP N", "expect how many markers are on (OP as expect's)"}},
         {{.run = show_map},
          {.word = "count",
           .args = {compare(), {.kind = ArgKind::Right, .expected = "a number of markers", .numeric = true}},
           .run = [](Exec& x, const Args&) { x.expect(platform::MapMarker::shown_markers(x.rt()).size()); }}}},
        {"prefs",
         {{"prefs get|has|delete KEY", "the plain store"},
          {"prefs set KEY VALUE", "a stored key keeps its kind; a new one is a float when VALUE has a"},
          {"", "decimal point; --int or --float after VALUE says which"},
          {"prefs save | prefs list", "save both stores now | list both stores"}},
         {{.word = "get",
           .args = {text("a key", Completes::PlainKeys)},
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   // A missing key prints 0 like a stored zero. `prefs has` tells the two apart.
                   const nlohmann::json value = plain_value(x.rt().storage(), a[0].text());
                   x.result(value, plain_text(value));
               }},
          {.word = "set",
           .args = {text("a key", Completes::PlainKeys),
                    {.kind = ArgKind::StoreNumber, .expected = "a whole number or a number with a decimal point"}},
           .changes_game = true,
           .setup = true,
           .run = prefs_set},
          {.word = "has",
           .args = {text("a key", Completes::PlainKeys)},
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   const bool has = x.rt().storage().has_key(a[0].text());
                   x.result(has, has ? "true" : "false");
               }},
          {.word = "delete",
           .args = {text("a key", Completes::PlainKeys)},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { x.rt().storage().delete_key(a[0].text()); }},
          // a failed save is reported through the log
          {.word = "save",
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args&) { x.result(x.rt().storage().save(), ""); }},
          {.word = "list", .setup = true, .run = [](Exec& x, const Args&) { x.list(x.rt().storage()); }}},
         true},
        {"guarded",
         {{"guarded get KEY", "the guarded store"}, {"guarded set KEY VALUE", ""}},
         {{.word = "get",
           .args = {text("a key", Completes::GuardedKeys)},
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   const int value = x.rt().storage().guarded_get_int(a[0].text());
                   x.result(value, std::to_string(value));
               }},
          {.word = "set",
           .args = {text("a key", Completes::GuardedKeys),
                    whole("a whole number from -2147483648 to 2147483647", std::numeric_limits<std::int32_t>::min(),
                          std::numeric_limits<std::int32_t>::max())},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { x.rt().storage().guarded_set_int(a[0].text(), a[1].whole()); }}},
         true},
        {"device",
         {{"device language NAME", "a system language name, or Unknown"},
          {"device ram MB | device shader LEVEL | device aspect RATIO", "(RATIO: 1.5 or 16:9)"},
          {"device screen WIDTH HEIGHT", "the screen's size in pixels"}},
         {{.word = "language",
           .args = {{.kind = ArgKind::Language, .expected = "a language name"}},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x,
                     const Args& a) { x.rt().device().language = static_cast<engine::SystemLanguage>(a[0].choice); }},
          {.word = "ram",
           .args = {whole("megabytes (a whole number from 1 to 1048576)", 1, 1048576)},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { x.rt().device().memory_mb = a[0].whole(); }},
          {.word = "shader",
           .args = {whole("a shader level (a whole number from 0 to 100)", 0, 100)},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { x.rt().device().shader_level = a[0].whole(); }},
          {.word = "aspect",
           .args = {{.kind = ArgKind::Ratio, .expected = "a ratio (a number above 0, or WIDTH:HEIGHT such as 16:9)"}},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { x.rt().device().set_aspect(a[0].single()); }},
          {.word = "screen",
           .args = {whole("a width in pixels (a whole number from 1 to 8192)", 1, 8192),
                    whole("a height in pixels (a whole number from 1 to 8192)", 1, 8192)},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   x.rt().device().screen_width = a[0].whole();
                   x.rt().device().screen_height = a[1].whole();
               }}}},
        {"net",
         {{"net on | net off", "network reachability"}},
         {{.word = "on",
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args&) { x.rt().device().network = engine::NetworkReachability::ViaLocalArea; }},
          {.word = "off",
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args&) { x.rt().device().network = engine::NetworkReachability::NotReachable; }}}},
        {"axis",
         {{"axis NAME VALUE | button NAME down|up | key K", ""}},
         {{.args = {text("an axis name"), single("an axis value (a number)")},
           .run = [](Exec& x, const Args& a) { x.rt().input().set_axis(a[0].text(), a[1].single()); }}}},
        {"button",
         {},
         {{.args = {text("a button name"), choice({"down", "up"}, "down or up")},
           .run = [](Exec& x, const Args& a) { x.rt().input().set_button(a[0].text(), a[1].choice == 0); }}}},
        {"key",
         {},
         {{.args = {text("a key name")},
           .run = [](Exec& x, const Args& a) { x.rt().input().press_key(a[0].text()); }}}},
        {"touch",
         {{"touch begin X Y | touch move DX DY | touch end | touch cancel", ""}},
         {{.word = "begin",
           .args = {single("a screen position X"), single("a screen position Y")},
           .run = [](Exec& x, const Args& a) { touch(x, a, true); }},
          {.word = "move",
           .args = {single("a movement DX in pixels"), single("a movement DY in pixels")},
           .run = [](Exec& x, const Args& a) { touch(x, a, false); }},
          {.word = "end", .run = [](Exec& x, const Args&) { x.rt().input().touch_end(); }},
          {.word = "cancel", .run = [](Exec& x, const Args&) { x.rt().input().touch_cancel(); }}}},
        {"log",
         {{"log clear", "forget the log so far"}},
         {{.word = "clear", .run = [](Exec& x, const Args&) { x.rt().log().clear(); }}}},
        {"screenshot",
         {{"screenshot FILE", "write the screen (top-down, twice its size) as a PNG to FILE"}},
         {{.args = {{.kind = ArgKind::File, .expected = "a file name"}},
           .run =
               [](Exec& x, const Args& a) {
                   // The factor 2 is the doubling that the help line promises. The call returns
                   // only success or failure, so the message sends the user to the log for the
                   // reason.
                   if (!engine::save_picture(x.rt(), a[0].text(), 2))
                       x.fail(engine::printable(a[0].text()) + ": not written (see the log)");
                   x.result(a[0].text(), a[0].text());
               }}}},
        {"expect",
         {{"expect LEFT OP RIGHT", "LEFT: scene, timescale, prefs KEY, guarded KEY, has KEY,"},
          {"", "field TARGET FIELD, active PATH (in the hierarchy), active-self PATH (its own"},
          {"", "flag), exists PATH, text TARGET, count TAG, position PATH x|y|z,"},
          {"", "rotation PATH yaw (degrees), distance PATH PATH (world units),"},
          {"", "axis NAME (VirtualInput's value), button NAME == down|up,"},
          {"", "ads KEY, consent KEY (a record as `ads` and `consent` list them),"},
          {"", "hash (the state hash now, 16 hex digits; == and != only)"},
          {"", "OP: == != < <= > >=   RIGHT: a number, true, false, a word or \"text\""},
          {"", "numbers are equal within 1e-4; a missing object is not active"},
          {"expect log contains \"TEXT\" | expect log lacks \"TEXT\"", ""}},
         {expect_form("scene", {}, [](Exec& x, const Args&) { x.expect(x.rt().scenes().active_scene()); }),
          expect_form("timescale", {}, [](Exec& x, const Args&) { x.expect(x.rt().time_scale()); }),
          expect_form("prefs", {name("a key after 'prefs'", Completes::PlainKeys)},
                      [](Exec& x, const Args& a) { x.expect(plain_value(x.rt().storage(), a[0].text())); }),
          expect_form("guarded", {name("a key after 'guarded'", Completes::GuardedKeys)},
                      [](Exec& x, const Args& a) { x.expect(x.rt().storage().guarded_get_int(a[0].text())); }),
          expect_form("has", {name("a key after 'has'", Completes::PlainKeys)},
                      [](Exec& x, const Args& a) { x.expect(x.rt().storage().has_key(a[0].text())); }),
          expect_form("field", {target(), field()},
                      [](Exec& x, const Args& a) { x.expect(x.read_field(a[0].target, a[1].text())); }),
          expect_form("active", {path("an object path after 'active'")},  // a missing object is not active
                      [](Exec& x, const Args& a) {
                          const engine::GameObject* object = x.find(a[0].text());
                          // With no object the condition is false before the call is made, so
                          // `expect active PATH == false` passes both for an inactive object and
                          // for one that does not exist. `expect exists` separates the two.
                          x.expect(object && object->active_in_hierarchy());
                      }),
          expect_form("active-self", {path("an object path after 'active-self'")},  // its own flag only
                      [](Exec& x, const Args& a) {
                          const engine::GameObject* object = x.find(a[0].text());
                          // Reads the object's own flag, which can be true while an inactive
                          // parent keeps the object inactive in the hierarchy.
                          x.expect(object && object->active_self());
                      }),
          expect_form("exists", {path("an object path after 'exists'")},
                      [](Exec& x, const Args& a) { x.expect(x.find(a[0].text()) != nullptr); }),
          expect_form("text", {target()},
                      [](Exec& x, const Args& a) {
                          const auto r = x.resolve(a[0].target);
                          // A target that names a component must be a Text itself, and the
                          // object's other components are not tried. An object target takes the
                          // Text found on it.
                          const auto* text = r.component ? dynamic_cast<const engine::Text*>(r.component)
                                                         : r.object->get_component<engine::Text>();
                          if (!text) x.fail("'" + a[0].target.text() + "' is not a Text, nor has one");
                          // The raw text goes in as a JSON string, so a right side written as a
                          // number is still compared numerically: a label "12" equals 12.
                          x.expect(text->text);
                      }),
          expect_form("count", {name("a tag after 'count'")},
                      [](Exec& x, const Args& a) { x.expect(x.rt().count_with_tag(a[0].text())); }),
          expect_form(
              "position",
              {path("an object path after 'position'"), choice({"x", "y", "z"}, "x, y or z after the object path")},
              [](Exec& x, const Args& a) { x.expect(x.world_position(a[0].text())[static_cast<int>(a[1].choice)]); }),
          expect_form("distance", {path("an object path after 'distance'"), path("a second object path")},
                      [](Exec& x, const Args& a) {
                          // The length covers all three axes, so a difference in height counts
                          // too.
                          x.expect(glm::length(x.world_position(a[0].text()) - x.world_position(a[1].text())));
                      }),
          expect_form("rotation",
                      {path("an object path after 'rotation'"), choice({"yaw"}, "yaw after the object path")},
                      [](Exec& x, const Args& a) {
                          const engine::GameObject* object = x.find(a[0].text());
                          // Needed here because this form uses the transform directly and not
                          // world_position, which has its own check. The word `yaw` is not looked
                          // at, being the only choice the form accepts.
                          if (!object) x.fail("no object at '" + a[0].text() + "'");
                          x.expect(yaw(object->transform()));
                      }),
          {.word = "button",
           .args = {text("a button name"), equality(), choice({"down", "up"}, "down or up")},
           .run = [](Exec& x,
                     const Args& a) { x.expect(platform::VirtualInput::button(a[0].text()) ? "down" : "up"); }},
          expect_form("axis", {text("an axis name")},
                      [](Exec& x, const Args& a) { x.expect(platform::VirtualInput::axis(a[0].text())); }),
          expect_form("ads", {name("a record after 'ads' (as `ads` lists them: banner.requests, ...)")},
                      [](Exec& x, const Args& a) {
                          // The record is built for this one comparison and lasts until the full
                          // expression ends, long enough for the lookup to copy its value out.
                          x.expect(record_value(x, ads_record(platform::SimulatedAdService::of(x.rt())), a[0].text()));
                      }),
          expect_form("consent", {name("a record after 'consent' (as `consent` lists them: status, ...)")},
                      [](Exec& x, const Args& a) {
                          x.expect(record_value(x, consent_record(platform::SimulatedConsentService::of(x.rt())),
                                                a[0].text()));
                      }),
          {.word = "hash",
           .args = {compare(),
                    {.kind = ArgKind::Hash,
                     .expected = "a state hash of 16 hex digits (as `steppe run --hash` prints it)"}},
           .run = [](Exec& x, const Args&) { x.expect(engine::StateHash::hex(x.host().state_hash().total)); }},
          {.word = "log",
           .args = {choice({"contains", "lacks"}, "'contains' or 'lacks' after 'expect log'"),
                    text("the text to look for")},
           .run =
               [](Exec& x, const Args& a) {
                   // Index 0 is `contains`. The comparison below covers both words: found with
                   // `contains` holds, not found with `lacks` holds, and the two mixed cases fail.
                   // The left side reported is what was seen in the log, not whether the check
                   // passed.
                   const bool found = x.rt().log().contains(a[1].text());
                   x.report_expect(found == (a[0].choice == 0), found ? "found in the log" : "not in the log",
                                   a[1].text());
               }}},
         false,
         "scene, timescale, prefs KEY, guarded KEY, has KEY, field TARGET FIELD, active PATH, active-self PATH, "
         "exists PATH, text PATH, count TAG, position PATH AXIS, rotation PATH yaw, distance PATH PATH, axis NAME, "
         "button NAME, ads KEY, consent KEY, hash or log"},
        {"ads",
         {{"ads fill|fail KIND [after S] [\"TEXT\"]", "later loads of KIND (banner, interstitial, rewarded) fill or"},
          {"", "fail S real seconds after the request (default 0.5); ads never KIND: no answer"},
          {"ads viewer watch|close|stay [after S]", "what the viewer does S s after a full-screen advert shows (5)"},
          {"ads watch | ads close", "the viewer watches the showing advert to the end, or closes it"},
          {"ads adapter NAME ready|not-ready", "what the service's initialization reports of that adapter"},
          {"ads", "list what the advert service did: per kind requests, loads, shows, units, state"},
          {"", "(a banner's size and position), test devices, adapters"}},
         {{.run = [](Exec& x, const Args&) { show_record(x, ads_record(platform::SimulatedAdService::of(x.rt()))); }},
          {.word = "fill",
           .args = {choice(ad_kinds, "banner, interstitial or rewarded"), after(0.5)},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { set_ad_answer(x, a, Answer::Outcome::Fill); }},
          {.word = "fail",
           .args = {choice(ad_kinds, "banner, interstitial or rewarded"), after(0.5),
                    optional_text("the error's text", "No fill.")},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { set_ad_answer(x, a, Answer::Outcome::Fail); }},
          {.word = "never",
           .args = {choice(ad_kinds, "banner, interstitial or rewarded")},
           .changes_game = true,
           .setup = true,
           .run = [](Exec& x, const Args& a) { set_ad_answer(x, a, Answer::Outcome::Never); }},
          {.word = "viewer",
           .args = {choice({"watch", "close", "stay"}, "watch, close or stay"), after(5.0)},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   // The index of watch, close or stay is cast to the action enum, so the three
                   // words follow its order. The number is the delay in seconds, 5 when not
                   // written.
                   platform::SimulatedAdService::of(x.rt()).set_viewer(
                       Viewer{static_cast<Viewer::Action>(a[0].choice), a[1].number});
               }},
          {.word = "watch",
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args&) {
                   // False means that nothing was showing. It is made an error so that a script
                   // which has lost step with the adverts stops here and does not carry on
                   // unnoticed.
                   if (!platform::SimulatedAdService::of(x.rt()).watch()) x.fail("no full-screen advert is showing");
               }},
          {.word = "close",
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args&) {
                   if (!platform::SimulatedAdService::of(x.rt()).close()) x.fail("no full-screen advert is showing");
               }},
          {.word = "adapter",
           .args = {text("an adapter name"), choice({"ready", "not-ready"}, "ready or not-ready")},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   // A reference, so the service's own list is changed. The name must match
                   // exactly. A known adapter is updated where it stands and an unknown one is
                   // appended, so repeating the command adds no duplicate.
                   std::vector<platform::AdapterStatus>& adapters = platform::SimulatedAdService::of(x.rt()).adapters;
                   const auto it = std::find_if(adapters.begin(), adapters.end(),
                                                [&](const auto& s) { return s.name == a[0].text(); });
                   if (it == adapters.end()) adapters.push_back({a[0].text(), a[1].choice == 0});
                   else it->ready = a[1].choice == 0;
               }}}},
        {"consent",
         {{"consent status STATUS", "what the next update learns: unknown, not-required, required, obtained"},
          {"consent form available|unavailable", ""},
          {"consent fail update|load|show [\"TEXT\"]", "the next such step fails"},
          {"consent dismiss | consent answer", "the player leaves the form, or gives consent"},
          {"consent", "list the consent service's record: status, updates, loads, shows, and the last"},
          {"", "request's under-age tag, geography and test devices"}},
         {{.run = [](Exec& x,
                     const Args&) { show_record(x, consent_record(platform::SimulatedConsentService::of(x.rt()))); }},
          {.word = "status",
           .args = {choice({"unknown", "not-required", "required", "obtained"},
                           "unknown, not-required, required or obtained")},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   // Sets what the next update will learn. The current status that `consent`
                   // prints is a separate value and is not written here. The words follow the
                   // order of platform::ConsentStatus.
                   platform::SimulatedConsentService::of(x.rt()).learnt_status =
                       static_cast<platform::ConsentStatus>(a[0].choice);
               }},
          {.word = "form",
           .args = {choice({"available", "unavailable"}, "available or unavailable")},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   platform::SimulatedConsentService::of(x.rt()).form_available = a[0].choice == 0;
               }},
          {.word = "fail",
           .args = {choice({"update", "load", "show"}, "update, load or show"),
                    optional_text("the error's text", "the consent service failed")},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   using Step = platform::SimulatedConsentService::Step;
                   // Arms one step to fail, chosen by the index of update, load or show in the
                   // order of Step. Without a quoted text the default from the form is passed on.
                   platform::SimulatedConsentService::of(x.rt()).fail_next(static_cast<Step>(a[0].choice), a[1].text());
               }},
          {.word = "dismiss",
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args&) {
                   if (!platform::SimulatedConsentService::of(x.rt()).dismiss()) x.fail("no consent form is showing");
               }},
          {.word = "answer",
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args&) {
                   if (!platform::SimulatedConsentService::of(x.rt()).answer()) x.fail("no consent form is showing");
               }}}},
        {"store",
         {{"store PRODUCT ok|fail", "later purchases of PRODUCT go through or fail"}},
         {{.args = {text("a product id"), choice({"ok", "fail"}, "ok or fail")},
           .changes_game = true,
           .setup = true,
           .run =
               [](Exec& x, const Args& a) {
                   platform::SimulatedPurchaseService::of(x.rt()).set_outcome(a[0].text(), a[1].choice == 0);
               }}}},
        {"links",
         {{"links", "print the links the game has opened, in order"}},
         {{.run =
               [](Exec& x, const Args&) {
                   // A reference to the device's own list. It is only read, so printing the links
                   // does not clear them and a second `links` shows the earlier ones again.
                   const std::vector<std::string>& links = x.rt().device().opened_links;
                   std::string text;
                   for (const std::string& link : links) text += link + "\n";
                   x.result(links, text);
               }}}},
        {"quit", {{"quit", "save and end"}}, {{.run = [](Exec& x, const Args&) { x.stop(); }}}},
        {"help",
         {{"help [COMMAND]", "this list, or one command's lines"}},
         {{.args = {{.kind = ArgKind::Text,
                     .expected = "a command",
                     .optional = true,
                     .completes = Completes::CommandWords}},
           .run =
               [](Exec& x, const Args& a) {
                   // The argument is optional and has no fallback of its own, so plain `help`
                   // relies on a left-out text reading as empty.
                   const std::string text = help_text(a[0].text());
                   x.result(text, text);
               }}}},
    };
    return commands;
}

}  // namespace

// Gives code outside this file the table by reference. It is the same object on each call, so
// references to its rows stay valid.
const std::vector<CommandSpec>& command_table() { return table(); }

// Runs a single line given as text. The line number is fixed at 1 because each call parses one
// line on its own, so `origin` has to tell the reader where the line came from.
bool Host::run_line(std::string_view text, const std::string& origin) {
    const std::optional<Command> command = parse_line(text, origin, 1);
    // A line that holds no command counts as success, and the caller goes on. A false result comes
    // from execute, after an executor called stop.
    return !command || execute(*command, origin);
}

bool Host::execute(const Command& command, const std::string& file) {
    // Created anew for each command, so a stop asked for by one command cannot carry over to the
    // next.
    Exec exec(*this, command, file);
    try {
        command.form->run(exec, command.args);
        // The observer is told after the executor has finished, so a command that threw is not
        // passed on. Commands that only read, and the input commands, do not pass changes_game()
        // and are skipped. An exception from the observer would be reported at this command's line
        // too.
        if (observer_ && command.changes_game()) observer_->command_ran(*this, command);
    } catch (const ScriptError&) {
        // This clause must stay ahead of the general one. A ScriptError already carries the file,
        // the line and the command's name, and wrapping it again would repeat them in the message.
        throw;
    } catch (const std::exception& e) {
        // The game's own code failed while the command ran: report it at the command's line.
        throw ScriptError(file, command.line, command.name + ": " + e.what());
    }
    return exec.go_on();
}

}  // namespace steppe::host
