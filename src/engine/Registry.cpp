/*
 * Keeps the table of component types and uses it to turn JSON scene data into fields, references
 * and event bindings, and back again. Reading has two phases: plain values are stored at once,
 * while references and bindings are queued with DataContext::defer and looked up by path once the
 * file's objects exist. A component goes from read_component_fields through read_component_field
 * to the reader held in a FieldInfo, which may come back here for nested values. On success every
 * enter is matched by a leave, so an error names the right place; a failure throws and skips the
 * leave.
 */
#include "engine/Registry.hpp"

#include <cmath>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"

namespace engine {

// --- Registry ------------------------------------------------------------------------------------

Registry& Registry::instance() {
    // Never destroyed: the program's end has no need to take the type tables apart, which would
    // cost every run's exit the freeing of thousands of small blocks.
    static Registry& registry = *new Registry;
    // The static is built on the first call, so declarations run by static initialisers can
    // register from any file without depending on initialisation order.
    return registry;
}

// Creates an empty entry for the caller to fill. The returned reference stays valid as more types
// register, because types_ holds pointers: growing the vector moves the pointers and not the
// TypeInfo objects.
TypeInfo& Registry::add(std::string name, std::type_index type) {
    // Names and types must both be unique, so one class declared under two names stops here as
    // well.
    if (by_name_.contains(name) || by_type_.contains(type)) {
        // Two declarations of one name would make scene files ambiguous: a build error in spirit.
        std::fprintf(stderr, "component type '%s' is declared twice\n", name.c_str());
        std::abort();
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    // Taken before the move into types_ empties `info`; both maps and the returned reference rely
    // on it.
    TypeInfo* added = info.get();
    // Links types that named this one as their base while it was still unknown. The opposite order
    // is handled by ComponentDecl::base(), which looks the base up itself. A type without a
    // declared base keeps typeid(void) and so is not matched by a component type.
    for (auto& t : types_)
        if (!t->base && t->base_type == type) t->base = added;  // declared before its base was
    types_.push_back(std::move(info));
    // Uses added->name because the parameter `name` was moved from above.
    by_name_.emplace(added->name, added);
    by_type_.emplace(type, added);
    return *added;
}

// The map's transparent hash lets a string_view be looked up without building a std::string.
// Returns null for an unknown name.
const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

// Matches the exact type: an unregistered class derived from a registered one gives null, not its
// base's entry.
const TypeInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

// The list is in registration order, which can differ between builds since static initialisers in
// different files have no fixed order. Sort it where the order matters.
std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    out.reserve(types_.size());
    for (const auto& t : types_) out.push_back(t.get());
    return out;
}

// Walks from the type itself up to its bases, so a field declared on the derived type hides a base
// field of the same name.
const FieldInfo* TypeInfo::field(std::string_view wanted) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == wanted) return &f;
    return nullptr;
}

// Uses the same nearest-first walk as field(), so a derived type can redeclare an operation under
// a base's name.
const OpInfo* TypeInfo::op(std::string_view wanted) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OpInfo& o : t->ops)
            if (o.name == wanted) return &o;
    return nullptr;
}

// Compares addresses, which is enough because the registry holds one TypeInfo per type. A type
// counts as being itself.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// The reverse of op(): goes from a bound member back to its declared name, which write_event needs
// to save a binding.
const OpInfo* TypeInfo::op_for(const Invoker& invoker) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OpInfo& o : t->ops)
            if (o.invoker == invoker) return &o;
    return nullptr;
}

// --- Reading helpers -----------------------------------------------------------------------------

bool DataContext::components_at(std::string_view path, std::vector<Component*>& out) {
    // When the object is missing, `out` keeps its old contents; when it is found, `out` is
    // replaced, not appended to.
    GameObject* object = object_at(path);
    if (!object) return false;
    out = object->components();
    return true;
}

float read_finite_element(const Json& list, std::size_t i, DataContext& ctx, std::string_view expected) {
    const Json& element = list[i];
    // A wrong kind of element is reported against the whole list, since `expected` describes the
    // list's shape.
    if (!element.is_number()) ctx.fail(expected, list);
    if (!finite_as<float>(element)) {
        // Steps into the element so that the message points at the bad number itself. No leave is
        // needed because fail throws.
        ctx.enter(i);
        ctx.fail("a finite number", element);
    }
    return static_cast<float>(element.get<double>());
}

std::string describe_json(const Json& value) {
    // Checked ahead of the switch because dump() writes infinity and NaN as null, which would make
    // the message misleading.
    if (value.is_number_float() && !std::isfinite(value.get<double>())) {
        const double d = value.get<double>();
        return std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf";  // JSON has no spelling for these
    }
    switch (value.type()) {
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "a list";
        case Json::value_t::null: return "null";
        case Json::value_t::string: {
            constexpr std::size_t shown = 40;  // enough to recognise the value in a message
            const auto& text = value.get_ref<const std::string&>();
            // The cut counts bytes, so it can split a UTF-8 character. The replace handler in the
            // dump below turns the broken part into a replacement character, where the default
            // handler would throw while an error is being reported.
            const Json cut = text.size() <= shown ? value : Json(text.substr(0, shown) + "...");
            return cut.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        default: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

namespace {

std::string with_article(std::string_view name) {
    const bool vowel = !name.empty() && std::string_view("AEIOUaeiou").find(name.front()) != std::string_view::npos;
    return (vowel ? "an " : "a ") + std::string(name);
}

// Adds the quotes without escaping, so the text appears in the message exactly as written.
std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    return out.append(1, '"').append(text).append(1, '"');
}

// Why nothing is at `path`: the first step that is missing.
std::string missing_text(DataContext& ctx, std::string_view path) {
    // Needed only to call components_at; its contents are not read. Both lookups are asked at each
    // step because a context that merely checks a file has no live objects and answers through
    // components_at alone.
    std::vector<Component*> scratch;
    std::size_t end = path.find('/');
    if (!ctx.object_at(path.substr(0, end)) && !ctx.components_at(path.substr(0, end), scratch))
        return "no object at " + in_quotes(path) + ": no root object " + in_quotes(path.substr(0, end));
    while (end != std::string_view::npos) {
        // Tests ever longer prefixes. For "Canvas/Panel/Icon" with Panel missing, end is 6 and
        // next is 12, so the prefix is "Canvas/Panel" and the message says "Canvas" has no child
        // "Panel". On the last step next is npos and the prefix is the whole path.
        const std::size_t next = path.find('/', end + 1);
        const std::string_view prefix = path.substr(0, next);
        if (!ctx.object_at(prefix) && !ctx.components_at(prefix, scratch))
            return "no object at " + in_quotes(path) + ": " + in_quotes(path.substr(0, end)) + " has no child " +
                   in_quotes(path.substr(end + 1, next == std::string_view::npos ? next : next - end - 1));
        end = next;
    }
    // Reached when every prefix was found after all; the message then names just the path.
    return "no object at " + in_quotes(path);
}

// A reference text cut into its parts. Both views point into the text given to split_target, so
// that text must outlive the Target.
struct Target {
    std::string_view path;
    std::string_view type_name;  // empty: no "#Type"
    bool has_type = false;
};

// Splits at the first '#': "Canvas/Panel#Image" gives path "Canvas/Panel" and type "Image".
// Without a '#', substr(0, npos) keeps the whole text. An object whose name contains '#' therefore
// cannot be addressed.
Target split_target(DataContext& ctx, std::string_view text) {
    Target t;
    const std::size_t hash = text.find('#');
    t.path = text.substr(0, hash);
    if (hash != std::string_view::npos) {
        // Kept apart from type_name so that "Canvas#" is still seen as naming a type, and then
        // fails as an unknown one instead of passing for a bare path.
        t.has_type = true;
        t.type_name = text.substr(hash + 1);
    }
    // Refuses empty steps, as in "/Canvas", "Canvas/" or "Canvas//Panel", so that missing_text can
    // rely on each step having a name.
    if (t.path.empty() || t.path.front() == '/' || t.path.back() == '/' || t.path.find("//") != std::string_view::npos)
        ctx.fail("an object path (\"Canvas/Panel\" or \"Canvas/Panel#Type\")", Json(text));
    return t;
}

// The components of the object at `path`; fails naming what is missing.
void components_or_fail(DataContext& ctx, std::string_view path, std::vector<Component*>& out) {
    out.clear();
    if (!ctx.components_at(path, out)) ctx.fail_text(missing_text(ctx, path));
}

// Looks in the registry, not on the object, so a misspelt type gets a different message from a
// known type that the object lacks.
const TypeInfo& named_type_or_fail(DataContext& ctx, std::string_view type_name, std::string_view text) {
    const TypeInfo* named = Registry::instance().find(type_name);
    if (!named) ctx.fail_text("unknown component type " + in_quotes(type_name) + " in " + in_quotes(text));
    return *named;
}

// No named type lets every component through. With one, derived types match too, while a component
// whose class is not registered does not.
bool is_of(const Component& c, const TypeInfo* named) {
    if (!named) return true;
    const TypeInfo* t = Registry::instance().of(c);
    return t && t->is_a(*named);
}

}  // namespace

// Must run while resolving, when paths can be looked up. With `accepts` the result is a Component,
// without it a GameObject; FieldTraits<Ref<T>> casts back with static_cast on that basis, so the
// two have to change together.
Object* resolve_reference(DataContext& ctx, std::string_view text, bool (*accepts)(Component*),
                          const std::type_info& wanted) {
    const Target target = split_target(ctx, text);
    std::vector<Component*> components;
    components_or_fail(ctx, target.path, components);
    if (!accepts) {
        if (target.has_type) ctx.fail("an object path without \"#Type\"", Json(text));
        return ctx.object_at(target.path);  // null while a file is only checked
    }
    const TypeInfo* named = target.has_type ? &named_type_or_fail(ctx, target.type_name, text) : nullptr;
    bool named_seen = false;
    for (Component* c : components) {
        if (!is_of(*c, named)) continue;
        // Stays false for a bare path, so the messages below can tell "the named type is there but
        // unsuitable" from "nothing suitable is there".
        named_seen = named != nullptr;
        // The first accepted component in the object's order wins when several would do.
        if (accepts(c)) return c;
    }
    // The wanted class need not be registered, in which case the message falls back to the word
    // "component".
    const TypeInfo* wanted_type = Registry::instance().find(std::type_index(wanted));
    const std::string wanted_name = wanted_type ? wanted_type->name : "component";
    if (named_seen) ctx.fail(with_article(wanted_name), Json(text));  // "#Image" where a Text is wanted
    ctx.fail_text(in_quotes(target.path) + " has no " + (named ? named->name : wanted_name));
    return nullptr;  // not reached: fail_text throws
}

Json write_reference(const Object* target) {
    // An empty reference and one to a dead object both become JSON null, which reads back as an
    // empty reference.
    if (!target || !target->alive()) return nullptr;
    if (const auto* object = dynamic_cast<const GameObject*>(target)) return object->path();
    if (const auto* component = dynamic_cast<const Component*>(target)) return component->describe();
    return nullptr;
}

// --- Scene events --------------------------------------------------------------------------------

namespace {

// Supplies the "expected ..." wording shared by read_arg and by the missing-argument message in
// bind.
const char* expectation(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int: return "a whole number";
        case ArgKind::Float: return "a number";
        case ArgKind::Bool: return "true or false";
        case ArgKind::Text: return "a text";
        case ArgKind::Object: return "an object path";
        case ArgKind::None: break;
    }
    return "no argument";
}

// The argument written in a binding, checked against what the operation takes.
OpArg read_arg(const Json& arg, ArgKind kind, std::string_view op_text, DataContext& ctx) {
    switch (kind) {
        case ArgKind::None: ctx.fail_text(std::string(op_text) + " takes no argument"); return {};
        case ArgKind::Int:
            // The integer test comes first because fits() reads the value as an integer. 3.0 is
            // refused as not whole, and 2147483648 is refused as too large for a 32-bit int.
            if (!arg.is_number_integer() || !FieldTraits<int>::fits(arg)) ctx.fail(expectation(kind), arg);
            return OpArg{arg.get<int>()};
        case ArgKind::Float: return OpArg{read_finite<float>(arg, ctx, expectation(kind))};
        case ArgKind::Bool:
            if (!arg.is_boolean()) ctx.fail(expectation(kind), arg);
            return OpArg{arg.get<bool>()};
        case ArgKind::Text:
            if (!arg.is_string()) ctx.fail(expectation(kind), arg);
            return OpArg{arg.get<std::string>()};
        case ArgKind::Object: {
            // An explicit null passes an empty reference, which differs from leaving "arg" out.
            if (arg.is_null()) return OpArg{Ref<GameObject>()};
            if (!arg.is_string()) ctx.fail(expectation(kind), arg);
            Object* o = resolve_reference(ctx, arg.get_ref<const std::string&>(), nullptr, typeid(GameObject));
            // The static_cast holds because a null `accepts` makes resolve_reference return what
            // object_at gave, a GameObject or null.
            return OpArg{Ref<GameObject>(static_cast<GameObject*>(o))};
        }
    }
    return {};
}

// A binding as it stood in the file, held until it can be resolved. It owns copies of its strings
// because the deferred call outlives read_event. The optional separates a missing "arg" from one
// written as null.
struct WrittenBinding {
    std::string target;
    std::string op;
    std::optional<Json> arg;
};

// Runs once every object of the file exists, positioned at the binding.
void bind(SceneEvent& event, const WrittenBinding& written, DataContext& ctx) {
    ctx.enter("target");
    const Target target = split_target(ctx, written.target);
    std::vector<Component*> components;
    components_or_fail(ctx, target.path, components);
    const TypeInfo* named = target.has_type ? &named_type_or_fail(ctx, target.type_name, written.target) : nullptr;
    Component* chosen = nullptr;
    const TypeInfo* chosen_type = nullptr;
    const OpInfo* op = nullptr;
    for (Component* c : components) {
        if (!is_of(*c, named)) continue;
        // Without a type name this may be a component lacking the operation. That does no harm, as
        // a null `op` fails below before `chosen` is used.
        chosen = c;
        chosen_type = Registry::instance().of(*c);
        op = chosen_type ? chosen_type->op(written.op) : nullptr;
        if (named || op) break;  // "#Type" takes the first of that type; a bare path the first with the op
    }
    if (named && !chosen) ctx.fail_text(in_quotes(target.path) + " has no " + named->name);
    ctx.leave();
    ctx.enter("op");
    // With a named type chosen_type cannot be null here, since is_of accepts just registered
    // components in that case.
    if (!op && named) ctx.fail_text(chosen_type->name + " has no operation '" + written.op + "'");
    if (!op) ctx.fail_text(in_quotes(target.path) + " has no component with the operation '" + written.op + "'");
    ctx.leave();
    const std::string op_text = chosen_type->name + "." + written.op;
    std::optional<OpArg> arg;
    const ArgKind kind = op->invoker.arg();
    // A written argument takes precedence over the event's own value. Without one, the operation
    // must take nothing or exactly the kind the event carries: a Float operation on an event
    // carrying Float needs no "arg", but on an event carrying Bool it fails.
    if (written.arg) {
        ctx.enter("arg");
        arg = read_arg(*written.arg, kind, op_text, ctx);
        ctx.leave();
    } else if (kind != ArgKind::None && event.carries() != kind) {
        ctx.fail_text(op_text + " takes " + expectation(kind) + ": give it an \"arg\"");
    }
    // The target and operation are stored as written too; hash_event uses that text to identify
    // the operation.
    event.bind(
        SceneEvent::Binding{Ref<Component>(chosen), op->invoker, std::move(arg), written.target + "." + written.op});
}

}  // namespace

// Checks the shape of each binding at once and leaves the lookup to bind(). The deferred call
// holds `event` by reference, so the event must stay at the same address until resolving is done.
void read_event(SceneEvent& event, const Json& value, DataContext& ctx) {
    if (!value.is_array()) ctx.fail("a list of bindings", value);
    // Reading replaces the old bindings; they are cleared now, and the new ones arrive as the
    // deferred calls run.
    event.clear_bindings();
    for (std::size_t i = 0; i < value.size(); ++i) {
        ctx.enter(i);
        const Json& entry = value[i];
        if (!entry.is_object()) ctx.fail("a binding {\"target\": ..., \"op\": ...}", entry);
        WrittenBinding written;
        bool has_target = false, has_op = false;
        // Iterates the document's own map, so each key lives as long as enter() requires. Keys
        // come in sorted order, not file order, which is why the required ones are checked after
        // the loop.
        for (const auto& [key, v] : entry.get_ref<const Json::object_t&>()) {
            ctx.enter(key);
            if (key == "target") {
                if (!v.is_string()) ctx.fail("an object path", v);
                written.target = v.get<std::string>();
                has_target = true;
            } else if (key == "op") {
                if (!v.is_string() || v.get_ref<const std::string&>().empty()) ctx.fail("an operation name", v);
                written.op = v.get<std::string>();
                has_op = true;
            } else if (key == "arg") {
                written.arg = v;
            } else {
                ctx.fail_text("unknown key " + in_quotes(key) + " (a binding takes target, op and arg)");
            }
            ctx.leave();
        }
        if (!has_target) ctx.fail_text("missing key \"target\"");
        if (!has_op) ctx.fail_text("missing key \"op\"");
        // Has to come before leave(): defer records the current position, and bind() reports its
        // errors relative to this entry.
        ctx.defer([&event, written = std::move(written)](DataContext& c) { bind(event, written, c); });
        ctx.leave();
    }
}

// Looks up the target's path and the operation's name afresh instead of reusing the stored text.
// Bindings whose operation has no registered name are left out.
Json write_event(const SceneEvent& event) {
    Json out = Json::array();
    for (const SceneEvent::Binding& b : event.bindings()) {
        const Component* target = b.target.get();
        if (!target) continue;  // gone: nothing to write
        const TypeInfo* type = Registry::instance().of(*target);
        const OpInfo* op = type ? type->op_for(b.op) : nullptr;
        if (!op) continue;
        Json entry = {{"target", target->describe()}, {"op", op->name}};
        if (b.arg) {
            std::visit(
                [&entry](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    // References are written as paths, an empty variant adds no "arg" key, and the
                    // other kinds convert to JSON directly.
                    if constexpr (std::is_same_v<V, Ref<GameObject>>) entry["arg"] = write_reference(v.get());
                    else if constexpr (!std::is_same_v<V, std::monostate>) entry["arg"] = v;
                },
                b.arg->value);
        }
        out.push_back(std::move(entry));
    }
    return out;
}

// The leading count keeps the bindings' data from running into whatever is hashed next.
void hash_event(const SceneEvent& event, HashSink& sink) {
    sink.u64(event.bindings().size());
    for (const SceneEvent::Binding& b : event.bindings()) {
        FieldTraits<Ref<Component>>::hash(b.target, sink);
        sink.text(b.text);
        // 0 stands for no argument and the variant's index is shifted by one, so an argument of
        // alternative 0 hashes as 1 and stays distinct. The tag also tells how to take the bytes
        // that follow.
        sink.u64(b.arg ? b.arg->value.index() + 1 : 0);
        if (!b.arg) continue;
        std::visit(
            [&sink](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (!std::is_same_v<V, std::monostate>) FieldTraits<V>::hash(v, sink);
            },
            b.arg->value);
    }
}

// --- Value types ---------------------------------------------------------------------------------

void FieldTraits<glm::quat>::read(glm::quat& out, const Json& j, DataContext& ctx) {
    constexpr const char* expected = "Euler angles in degrees [x, y, z]";
    if (!j.is_array() || j.size() != 3) ctx.fail(expected, j);
    // Collected in a local so that `out` is left unchanged if a later angle fails.
    glm::vec3 degrees;
    for (int i = 0; i < 3; ++i) degrees[i] = read_finite_element(j, static_cast<std::size_t>(i), ctx, expected);
    out = Transform::quat_from_euler(degrees);
}

Json FieldTraits<glm::quat>::write(const glm::quat& q) {
    return FieldTraits<glm::vec3>::write(Transform::euler_from_quat(q));
}

namespace {

// Accepts "#RRGGBB" and "#RRGGBBAA" in either letter case; anything else gives nullopt and the
// caller reports it.
std::optional<Color> color_from_hex(std::string_view text) {
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text.front() != '#') return std::nullopt;
    float parts[4] = {1, 1, 1, 1};
    // Takes one pair of digits per round: a length of 7 gives three rounds, 9 gives four, and with
    // three the alpha keeps its 1. "#FF8000" gives 255, 128 and 0, so 1, about 0.502 and 0.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        for (char c : text.substr(1 + i * 2, 2)) {
            unsigned digit;
            if (c >= '0' && c <= '9') digit = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') digit = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
            else return std::nullopt;
            value = value * 16 + digit;
        }
        parts[i] = static_cast<float>(value) / 255.0f;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}

}  // namespace

void FieldTraits<Color>::read(Color& out, const Json& j, DataContext& ctx) {
    constexpr const char* expected = "a colour: [r, g, b], [r, g, b, a] from 0 to 1, or \"#RRGGBB\" / \"#RRGGBBAA\"";
    if (j.is_string()) {
        const std::optional<Color> c = color_from_hex(j.get_ref<const std::string&>());
        if (!c) ctx.fail(expected, j);
        out = *c;
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.fail(expected, j);
    float parts[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        parts[i] = read_finite_element(j, i, ctx, expected);
        // Both ends are allowed. Values outside are refused, not clamped.
        if (parts[i] < 0 || parts[i] > 1) ctx.fail(expected, j);
    }
    out = Color{parts[0], parts[1], parts[2], parts[3]};
}

// Always writes four numbers, even for a colour read from a hex string or from three numbers.
Json FieldTraits<Color>::write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

void FieldTraits<AudioClip>::read(AudioClip& out, const Json& j, DataContext& ctx) {
    constexpr const char* expected = "a sound name, or {\"name\": ..., \"length\": seconds}";
    if (j.is_null()) {
        out = AudioClip{};
        return;
    }
    if (j.is_string()) {
        out = AudioClip{j.get<std::string>()};
        return;
    }
    if (!j.is_object()) ctx.fail(expected, j);
    // Built aside and moved in at the end, so a bad key or value leaves `out` as it was.
    AudioClip clip;
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        ctx.enter(key);
        if (key == "name") {
            if (!value.is_string()) ctx.fail("a sound name", value);
            clip.name = value.get<std::string>();
        } else if (key == "length") {
            clip.length = read_finite<float>(value, ctx, "a length in seconds, 0 or more");
            if (clip.length < 0) ctx.fail("a length in seconds, 0 or more", value);
        } else {
            ctx.fail_text("unknown key " + in_quotes(key) + " (a sound takes name and length)");
        }
        ctx.leave();
    }
    out = std::move(clip);
}

Json FieldTraits<AudioClip>::write(const AudioClip& c) {
    if (c.name.empty()) return nullptr;
    // The default length is left out because reading a bare name restores it. The exact comparison
    // is intended: any other length has to be written.
    if (c.length == AudioClip{}.length) return c.name;
    return Json{{"name", c.name}, {"length", c.length}};
}

// --- Records and components ----------------------------------------------------------------------

void read_record(void* record, const std::vector<FieldInfo>& fields, const Json& j, DataContext& ctx,
                 std::string_view record_name) {
    // Keys that are absent leave their fields untouched, so a record keeps its defaults for
    // whatever the file does not mention.
    if (!j.is_object()) ctx.fail(with_article(record_name) + " (an object of fields)", j);
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
        ctx.enter(key);
        const FieldInfo* field = nullptr;
        for (const FieldInfo& f : fields)
            if (f.name == key) field = &f;
        if (!field) {
            std::string known;
            // Lists the known names in declaration order, so a misspelt key can be corrected from
            // the message.
            for (const FieldInfo& f : fields) known += (known.empty() ? "" : ", ") + f.name;
            ctx.fail_text("the " + std::string(record_name) + " has no field '" + key + "' (it has: " + known + ")");
        }
        field->read(record, value, ctx);
        ctx.leave();
    }
}

Json write_record(const void* record, const std::vector<FieldInfo>& fields) {
    Json out = Json::object();
    for (const FieldInfo& f : fields) out[f.name] = f.write(record);
    return out;
}

void read_component_field(Component& component, const TypeInfo& type, std::string_view key, const Json& value,
                          DataContext& ctx) {
    ctx.enter(key);
    // Searches base types too, so inherited fields are set by the same call.
    const FieldInfo* field = type.field(key);
    if (!field && key == "enabled") {
        // Every component may start disabled; a type's own field of that name wins.
        if (!value.is_boolean()) ctx.fail("true or false", value);
        component.set_enabled(value.get<bool>());
        ctx.leave();
        return;
    }
    if (!field) ctx.fail_text(type.name + " has no field '" + std::string(key) + "'");
    // The pointer must be made from a Component*, because the registered readers cast the void*
    // back to Component* before going down to the concrete type. Passing a derived pointer could
    // give a wrong address under multiple inheritance.
    field->read(static_cast<void*>(&component), value, ctx);
    ctx.leave();
}

void read_component_fields(Component& component, const TypeInfo& type, const Json& j, DataContext& ctx) {
    if (!j.is_object()) ctx.fail("a component {\"type\": ..., fields...}", j);
    // "type" names the component's class and is not a field. Fields are applied in the sorted
    // order of their keys, so a reader must not depend on another field having been read first.
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>())
        if (key != "type") read_component_field(component, type, key, value, ctx);
}

}  // namespace engine
