// The commands of the host's grammar, run against the live Runtime (see Script.hpp for the
// grammar and Host.hpp for the rules of a run).
#include <cmath>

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
#include "host/Look.hpp"
#include "host/Names.hpp"
#include "host/Press.hpp"
#include "platform/MapMarker.hpp"
#include "platform/PurchaseService.hpp"
#include "platform/SimulatedAdService.hpp"
#include "platform/SimulatedConsentService.hpp"

namespace steppe::host {

namespace {

constexpr double number_tolerance = 1e-4;

// The scene-data reader's view for `set`: paths resolve in the live world, references at once.
class LiveContext final : public engine::DataContext {
public:
    LiveContext(engine::Runtime& runtime, std::string where) : runtime_(runtime), where_(std::move(where)) {}

    [[noreturn]] void fail(std::string_view expected, const engine::Json& got) override {
        throw std::runtime_error(where() + "expected " + std::string(expected) + ", got " + engine::describe_json(got));
    }
    [[noreturn]] void fail_text(std::string_view message) override { throw std::runtime_error(where() + std::string(message)); }
    void enter(std::string_view key) override { pointer_.push_back(std::string(key)); }
    void enter(std::size_t index) override { pointer_.push_back(std::to_string(index)); }
    void leave() override {
        if (!pointer_.empty()) pointer_.pop_back();
    }
    void defer(std::function<void(DataContext&)> resolve) override { resolve(*this); }
    engine::GameObject* object_at(std::string_view path) override { return runtime_.find_path(path); }

private:
    std::string where() const {
        std::string out = where_;
        for (const std::string& part : pointer_) out += "/" + part;
        return out + ": ";
    }
    engine::Runtime& runtime_;
    std::string where_;
    std::vector<std::string> pointer_;
};

std::optional<double> number_of(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    return parse_number(value.get_ref<const std::string&>());
}

bool near_json(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) <= number_tolerance;
    if (a.type() != b.type() || a.size() != b.size()) return a == b;
    if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!near_json(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !near_json(it.value(), b[it.key()])) return false;
        return true;
    }
    return a == b;
}

bool equality(CompareOp op, bool equal) { return op == CompareOp::Eq ? equal : op == CompareOp::Ne ? !equal : false; }

// The plain store's value of a key as stored (int or float); a missing key reads 0.
nlohmann::json plain_value(const engine::Storage& storage, const std::string& key) {
    if (const float f = storage.get_float(key); f != 0.0f || std::isnan(f)) return f;
    if (const int i = storage.get_int(key); i != 0 || !storage.has_key(key)) return i;
    for (const engine::StoredEntry& entry : storage.entries())  // a stored zero: which kind?
        if (!entry.guarded && entry.key == key && entry.kind == engine::StoredEntry::Kind::Float) return 0.0f;
    return 0;
}

std::string plain_text(const nlohmann::json& value) {
    return value.is_number_float() ? format_float_value(value.get<float>()) : value.dump();
}

}  // namespace

bool compare_values(const nlohmann::json& left, CompareOp op, const Value& right) {
    switch (right.kind) {
        case Value::Kind::Number: {
            const auto l = number_of(left);
            if (!l) return equality(op, false);
            const double r = right.number;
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
            std::optional<bool> l;
            if (left.is_boolean()) l = left.get<bool>();
            else if (left == "true" || left == "false") l = left == "true";
            return equality(op, l && *l == right.flag);
        }
        case Value::Kind::Json: return equality(op, near_json(tidy_json(left), right.json));
        case Value::Kind::Text: return equality(op, display_json(left) == right.text);
    }
    return false;
}

class Host::Run {
public:
    Run(Host& host, const Command& command, const std::string& file) : host_(host), command_(command), file_(file) {}

    bool operator()(const cmd::Wait& w) { host_.step_frames(w.frames); return true; }
    bool operator()(const cmd::Frames& f) { host_.step_frames(f.count); return true; }
    bool operator()(const cmd::Scene&) {
        const std::string& name = rt().scenes().active_scene();
        result(name, name);
        return true;
    }
    bool operator()(const cmd::Look&) {
        const Look look = look_at_widgets(rt());
        result(look.json, look.text);
        return true;
    }
    bool operator()(const cmd::Tap& t) {
        const Resolved r = resolve(t.target);
        if (!press(*r.object, r.component)) fail("'" + t.target.text() + "' is not a Button or Toggle, nor has one");
        return true;
    }
    bool operator()(const cmd::Call& c) {
        const Resolved r = resolve(c.target);
        engine::Component* target = r.component;
        const engine::OpInfo* op = nullptr;
        if (target) {
            const engine::TypeInfo* type = target->type_info();
            op = type ? type->op(c.op) : nullptr;
            if (!op) fail(type_name(*target) + " has no operation '" + c.op + "'" + suggest_op(*target, c.op));
        } else {
            for (engine::Component* candidate : r.object->components())
                if (const engine::TypeInfo* type = candidate->type_info(); type && (op = type->op(c.op))) {
                    target = candidate;
                    break;
                }
            if (!op)
                fail("no component of '" + c.target.path + "' has an operation '" + c.op + "'" +
                     did_you_mean(c.op, members(*r.object, true)));
        }
        engine::OpArg arg;
        if (std::string wanted = convert_arg(op->invoker.arg(), c.arg, arg); !wanted.empty())
            fail(type_name(*target) + "." + c.op + " takes " + wanted);
        if (op->invoker.arg() == engine::ArgKind::Object) {
            engine::GameObject* object = rt().find_path(c.arg->text);
            if (!object) fail("no object at '" + c.arg->text + "' for the argument");
            arg.value = engine::Ref<engine::GameObject>(object);
        }
        op->invoker.call(*target, &arg);
        return true;
    }
    bool operator()(const cmd::Get& g) {
        auto [component, field] = field_of(g.target, g.field);
        const nlohmann::json value = field->write(component);
        result(value, display_json(value));
        return true;
    }
    bool operator()(const cmd::Set& s) {
        auto [component, field] = field_of(s.target, s.field);
        LiveContext context(rt(), component->describe() + "." + s.field);
        try {
            field->read(component, s.value.to_json(), context);
        } catch (const std::runtime_error& e) {
            fail(e.what());
        }
        return true;
    }
    bool operator()(const cmd::Fields& f) { list_members(f.target, false); return true; }
    bool operator()(const cmd::Ops& o) { list_members(o.target, true); return true; }
    bool operator()(const cmd::Move& m) {
        resolve(m.target).object->transform().set_position(m.position);
        return true;
    }
    bool operator()(const cmd::Turn& t) {
        engine::Transform& transform = resolve(t.target).object->transform();
        transform.set_rotation(glm::angleAxis(glm::radians(t.degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * transform.rotation());
        return true;
    }
    bool operator()(const cmd::Where& w) {
        const glm::vec3 p = resolve(w.target).object->transform().position();
        result(nlohmann::json::array({p.x, p.y, p.z}), format_number(p.x) + " " + format_number(p.y) + " " + format_number(p.z));
        return true;
    }
    bool operator()(const cmd::Map& m) {
        const std::vector<platform::MapMarker*> markers = platform::MapMarker::shown_markers(rt());
        if (m.count) {
            report_expect(compare_values(markers.size(), m.op, m.right), markers.size(), m.right.to_json());
            return true;
        }
        nlohmann::json listing = nlohmann::json::array();
        std::string text;
        for (const platform::MapMarker* marker : markers) {
            const glm::vec3 p = marker->world_position();
            const std::string label = engine::printable(marker->map_label());
            const std::string path = engine::printable(marker->game_object().path());
            listing.push_back({{"label", label}, {"path", path}, {"position", {p.x, p.y, p.z}}});
            text += label + "  " + path + "  " + format_number(p.x) + " " + format_number(p.y) + " " + format_number(p.z) + "\n";
        }
        result(listing, markers.empty() ? "no marker is on" : text);
        return true;
    }
    bool operator()(const cmd::Prefs& p) {
        engine::Storage& storage = rt().storage();
        using Op = cmd::Prefs::Op;
        switch (p.op) {
            case Op::Get: {
                const nlohmann::json value = plain_value(storage, p.key);
                result(value, plain_text(value));
                break;
            }
            case Op::Set: {
                const auto read = read_plain_value(p.value, p.kind, plain_kind(storage, p.key));
                if (const auto* wanted = std::get_if<std::string>(&read))
                    fail(p.key + ": expected " + *wanted + ", got '" + p.value + "'");
                const PlainValue& value = std::get<PlainValue>(read);
                if (value.is_float) storage.set_float(p.key, value.f);
                else storage.set_int(p.key, value.i);
                break;
            }
            case Op::Has: {
                const bool has = storage.has_key(p.key);
                result(has, has ? "true" : "false");
                break;
            }
            case Op::Delete: storage.delete_key(p.key); break;
            case Op::Save: result(storage.save(), ""); break;  // a failure is reported through the log
            case Op::List: list(storage); break;
        }
        return true;
    }
    bool operator()(const cmd::Guarded& g) {
        engine::Storage& storage = rt().storage();
        if (g.op == cmd::Guarded::Op::Set) {
            storage.guarded_set_int(g.key, g.value);
        } else {
            const int value = storage.guarded_get_int(g.key);
            result(value, std::to_string(value));
        }
        return true;
    }
    bool operator()(const cmd::Device& d) {
        engine::Device& device = rt().device();
        switch (d.what) {
            case cmd::Device::What::Language: device.language = d.language; break;
            case cmd::Device::What::Ram: device.memory_mb = d.number; break;
            case cmd::Device::What::Shader: device.shader_level = d.number; break;
            case cmd::Device::What::Aspect: device.set_aspect(d.ratio); break;
            case cmd::Device::What::Screen: device.screen_width = d.number, device.screen_height = d.height; break;
        }
        return true;
    }
    bool operator()(const cmd::Net& n) {
        rt().device().network = n.on ? engine::NetworkReachability::ViaLocalArea : engine::NetworkReachability::NotReachable;
        return true;
    }
    bool operator()(const cmd::Axis& a) { rt().input().set_axis(a.name, a.value); return true; }
    bool operator()(const cmd::Button& b) { rt().input().set_button(b.name, b.down); return true; }
    bool operator()(const cmd::Key& k) { rt().input().press_key(k.key); return true; }
    bool operator()(const cmd::Touch& t) {
        engine::Input& input = rt().input();
        switch (t.phase) {
            case cmd::Touch::Phase::Begin: input.touch_begin(t.point); break;
            case cmd::Touch::Phase::Move: input.touch_move(t.point); break;
            case cmd::Touch::Phase::End: input.touch_end(); break;
            case cmd::Touch::Phase::Cancel: input.touch_cancel(); break;
        }
        return true;
    }
    bool operator()(const cmd::LogClear&) { rt().log().clear(); return true; }
    bool operator()(const cmd::Screenshot& s) {
        if (!engine::save_picture(rt(), s.file, 2)) fail(engine::printable(s.file) + ": not written (see the log)");
        result(s.file, s.file);
        return true;
    }
    bool operator()(const cmd::Expect& e) {
        const nlohmann::json left = left_value(e);
        report_expect(compare_values(left, e.op, e.right), left, e.right.to_json());
        return true;
    }
    bool operator()(const cmd::ExpectLog& e) {
        const bool found = rt().log().contains(e.text);
        report_expect(found == e.contains, found ? "found in the log" : "not in the log", e.text);
        return true;
    }
    bool operator()(const cmd::Ads& a) {
        platform::SimulatedAdService& ads = platform::SimulatedAdService::of(rt());
        using Op = cmd::Ads::Op;
        using Answer = platform::SimulatedAdService::LoadAnswer;
        using Viewer = platform::SimulatedAdService::Viewer;
        switch (a.op) {
            case Op::Fill: ads.set_answer(a.kind, Answer{Answer::Outcome::Fill, a.seconds, ""}); break;
            case Op::Fail: ads.set_answer(a.kind, Answer{Answer::Outcome::Fail, a.seconds, a.text}); break;
            case Op::Never: ads.set_answer(a.kind, Answer{Answer::Outcome::Never, 0, ""}); break;
            case Op::Viewer: ads.set_viewer(Viewer{static_cast<Viewer::Action>(a.viewer), a.seconds}); break;
            case Op::Watch:
                if (!ads.watch()) fail("no full-screen advert is showing");
                break;
            case Op::Close:
                if (!ads.close()) fail("no full-screen advert is showing");
                break;
        }
        return true;
    }
    bool operator()(const cmd::Consent& c) {
        platform::SimulatedConsentService& consent = platform::SimulatedConsentService::of(rt());
        using Op = cmd::Consent::Op;
        switch (c.op) {
            case Op::Status: consent.learnt_status = c.status; break;
            case Op::Form: consent.form_available = c.available; break;
            case Op::Fail: consent.fail_next(static_cast<platform::SimulatedConsentService::Step>(c.step), c.text); break;
            case Op::Dismiss:
                if (!consent.dismiss()) fail("no consent form is showing");
                break;
            case Op::Answer:
                if (!consent.answer()) fail("no consent form is showing");
                break;
        }
        return true;
    }
    bool operator()(const cmd::Purchase& p) {
        platform::SimulatedPurchaseService::of(rt()).set_outcome(p.product, p.ok);
        return true;
    }
    bool operator()(const cmd::Links&) {
        const std::vector<std::string>& links = rt().device().opened_links;
        std::string text;
        for (const std::string& link : links) text += link + "\n";
        result(links, text);
        return true;
    }
    bool operator()(const cmd::Quit&) { return false; }
    bool operator()(const cmd::Help& h) {
        const std::string text = help_text(h.topic);
        result(text, text);
        return true;
    }

private:
    engine::Runtime& rt() const { return *host_.runtime_; }
    [[noreturn]] void fail(const std::string& message) const {
        throw ScriptError(file_, command_.line, command_.name + ": " + message);
    }
    Resolved resolve(const Target& target) const {
        try {
            return host_.resolve(target, file_, command_.line);
        } catch (const ScriptError& e) {
            fail(e.message());
        }
    }
    // Results name their command as "get", or "prefs list" for a command with a sub-word.
    void result(const nlohmann::json& value, const std::string& text) const {
        host_.output_.result(file_, command_.line, command_.verb, value, text);
    }
    static std::string suggest_field(const engine::Component& c, const std::string& name) {
        const engine::TypeInfo* type = c.type_info();
        return type ? did_you_mean(name, field_names(*type)) : "";
    }
    static std::string suggest_op(const engine::Component& c, const std::string& name) {
        const engine::TypeInfo* type = c.type_info();
        return type ? did_you_mean(name, op_names(*type)) : "";
    }
    // The fields (or operations) of every registered component of `object`.
    static std::vector<std::string> members(const engine::GameObject& object, bool ops) {
        std::vector<std::string> out;
        for (const engine::Component* c : object.components())
            if (const engine::TypeInfo* type = c->type_info())
                for (std::string& name : ops ? op_names(*type) : field_names(*type)) out.push_back(std::move(name));
        return out;
    }

    // `fields` and `ops`: each registered component of the target with its members.
    void list_members(const Target& target, bool ops) const {
        const Resolved r = resolve(target);
        std::vector<engine::Component*> components;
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
            for (const engine::TypeInfo* t = &type; t; t = t->base) {
                if (ops) {
                    for (const engine::OpInfo& op : t->ops) {
                        const char* takes = arg_text(op.invoker.arg());
                        entries.push_back({{"name", op.name}, {"takes", takes}});
                        text += "  " + op.name + " (" + takes + ")\n";
                    }
                    continue;
                }
                for (const engine::FieldInfo& field : t->fields) {
                    const nlohmann::json value = tidy_json(field.write(component));
                    const char* kind = value_kind(value);
                    entries.push_back({{"name", field.name}, {"kind", kind}, {"value", value}});
                    text += "  " + field.name + " (" + kind + ") = " + (value.is_string() ? quote(value.get<std::string>()) : value.dump()) + "\n";
                }
            }
            listing.push_back({{"component", component->describe()}, {"type", type.name}, {ops ? "ops" : "fields", entries}});
        }
        result(listing, text);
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
        if (value.is_number_float()) return "number";
        if (value.is_number()) return "whole number";
        if (value.is_boolean()) return "true/false";
        if (value.is_string()) return "text";
        if (value.is_array()) return "list";
        if (value.is_object()) return "record";
        return "empty";
    }
    void report_expect(bool ok, const nlohmann::json& left, const nlohmann::json& right) const {
        if (!ok) ++host_.failed_expects_;
        host_.output_.expect(file_, command_.line, describe(command_), ok, left, right);
    }
    static std::string type_name(const engine::Component& c) {
        const engine::TypeInfo* type = c.type_info();
        return type ? type->name : std::string("an unregistered component");
    }

    // The component and field a get/set/expect field names; an object target uses the first
    // component that has the field.
    std::pair<engine::Component*, const engine::FieldInfo*> field_of(const Target& target, const std::string& name) const {
        const Resolved r = resolve(target);
        if (r.component) {
            const engine::TypeInfo* type = r.component->type_info();
            const engine::FieldInfo* field = type ? type->field(name) : nullptr;
            if (!field) fail(type_name(*r.component) + " has no field '" + name + "'" + suggest_field(*r.component, name));
            return {r.component, field};
        }
        for (engine::Component* candidate : r.object->components())
            if (const engine::TypeInfo* type = candidate->type_info())
                if (const engine::FieldInfo* field = type->field(name)) return {candidate, field};
        fail("no component of '" + target.path + "' has a field '" + name + "'" + did_you_mean(name, members(*r.object, false)));
    }

    glm::vec3 world_position(const std::string& path) const {
        const engine::GameObject* object = rt().find_path(path);
        if (!object || !object->alive()) fail("no object at '" + path + "'");
        return object->transform().position();
    }

    nlohmann::json left_value(const cmd::Expect& e) const {
        using L = cmd::Expect::Left;
        engine::Storage& storage = rt().storage();
        switch (e.left) {
            case L::Scene: return rt().scenes().active_scene();
            case L::Timescale: return rt().time_scale();
            case L::Prefs: return plain_value(storage, e.name);
            case L::Guarded: return storage.guarded_get_int(e.name);
            case L::Has: return storage.has_key(e.name);
            case L::Field: {
                auto [component, field] = field_of(*e.target, e.name);
                return field->write(component);
            }
            case L::Active: {  // a missing object is not active
                const engine::GameObject* object = rt().find_path(e.name);
                return object && object->alive() && object->active_in_hierarchy();
            }
            case L::Exists: {
                const engine::GameObject* object = rt().find_path(e.name);
                return object && object->alive();
            }
            case L::Text: {
                const Resolved r = resolve(*e.target);
                const auto* text = r.component ? dynamic_cast<const engine::Text*>(r.component)
                                               : r.object->get_component<engine::Text>();
                if (!text) fail("'" + e.target->text() + "' is not a Text, nor has one");
                return text->text;
            }
            case L::Count: return rt().count_with_tag(e.name);
            case L::Position: return world_position(e.name)[e.axis];
            case L::Distance: return glm::length(world_position(e.name) - world_position(e.other));
            case L::Hash: return engine::StateHash::hex(host_.state_hash().total);
        }
        return nullptr;
    }

    void list(const engine::Storage& storage) const {
        nlohmann::json entries = nlohmann::json::array();
        std::string text;
        for (const engine::StoredEntry& entry : listing(storage)) {
            const bool is_float = entry.kind == engine::StoredEntry::Kind::Float;
            const nlohmann::json value = is_float ? nlohmann::json(entry.f) : nlohmann::json(entry.i);
            entries.push_back({{"key", entry.key}, {"value", value}, {"guarded", entry.guarded}});
            text += entry.key + " = " + plain_text(value) + (entry.guarded ? " (guarded)" : "") + "\n";
        }
        result(entries, text);
    }


    Host& host_;
    const Command& command_;
    const std::string& file_;
};

namespace {

// Whether a command changes the game from outside (what a recording keeps). The input commands
// (axis, button, key, touch) are not among them: they reach the game's input state, which a
// recording reads whatever fed it.
bool changes_game(const Command& command) {
    if (const auto* prefs = std::get_if<cmd::Prefs>(&command.action))
        return prefs->op == cmd::Prefs::Op::Set || prefs->op == cmd::Prefs::Op::Delete || prefs->op == cmd::Prefs::Op::Save;
    if (const auto* guarded = std::get_if<cmd::Guarded>(&command.action)) return guarded->op == cmd::Guarded::Op::Set;
    return std::holds_alternative<cmd::Tap>(command.action) || std::holds_alternative<cmd::Call>(command.action) ||
           std::holds_alternative<cmd::Set>(command.action) || std::holds_alternative<cmd::Move>(command.action) || std::holds_alternative<cmd::Turn>(command.action) ||
           std::holds_alternative<cmd::Device>(command.action) || std::holds_alternative<cmd::Net>(command.action) ||
           std::holds_alternative<cmd::Ads>(command.action) || std::holds_alternative<cmd::Consent>(command.action) ||
           std::holds_alternative<cmd::Purchase>(command.action);
}

}  // namespace

bool Host::run_line(std::string_view text, const std::string& origin) {
    const std::optional<Command> command = parse_line(text, origin, 1);
    return !command || execute(*command, origin);
}

bool Host::execute(const Command& command, const std::string& file) {
    bool go_on = true;
    try {
        go_on = std::visit(Run(*this, command, file), command.action);
        if (observer_ && changes_game(command)) observer_->command_ran(*this, command);
    } catch (const ScriptError&) {
        throw;
    } catch (const std::exception& e) {
        // The game's own code failed while the command ran: report it at the command's line.
        throw ScriptError(file, command.line, command.name + ": " + e.what());
    }
    return go_on;
}

}  // namespace steppe::host
