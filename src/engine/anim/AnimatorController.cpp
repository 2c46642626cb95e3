/*
 * Reads an animator controller from JSON into lists whose states and triggers are referred to by
 * index, and refuses the document at the first broken rule. load() checks the name, parses the
 * file and hands the result to read(), which goes from triggers to layers, and in a layer from
 * states to the default state and the transitions, because the later parts look up names in the
 * earlier ones. One Reader goes through it all and keeps the current place; a failure throws with
 * that place, so no half-read controller is returned.
 */
#include "engine/anim/AnimatorController.hpp"

#include <algorithm>
#include <initializer_list>

#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/scene/JsonReader.hpp"
#include "engine/scene/SceneDataError.hpp"

namespace engine {

using Json = nlohmann::json;

namespace {

bool plain_name(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    // The length 4 keeps the NUL character in the set, which a plain literal would drop. With a
    // leading dot refused above, neither "a/b" nor ".." passes, while "a.b" does.
    return name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// Walks the document keeping the JSON pointer of the value being read, for messages.
class Reader {
public:
    explicit Reader(std::string_view file) : file_(file) {}

    [[noreturn]] void fail(std::string_view message) const { throw_data_error(file_, format_pointer(steps_), message); }
    [[noreturn]] void expected(std::string_view what, const Json& got) const {
        fail("expected " + std::string(what) + ", got " + printable(describe_json(got)));
    }

    // A step entered is left again once its value is read. A failure throws in between, and the
    // steps still held are the pointer: "layers", 0, "states", 2 reads /layers/0/states/2.
    void enter(std::string_view key) { steps_.push_back({key, 0, false}); }
    void enter(std::size_t index) { steps_.push_back({{}, index, true}); }
    void leave() { steps_.pop_back(); }

    // The object at the current place, with only `allowed` keys and every key of `required`.
    const Json& object(const Json& j, std::initializer_list<std::string_view> allowed,
                       std::initializer_list<std::string_view> required) {
        if (!j.is_object()) expected("an object", j);
        // Unknown keys are looked for before missing ones, so a misspelled "lenght" is reported
        // itself and not as a missing "length".
        for (const auto& [key, value] : j.items()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || a == key;
            if (!known) fail("unknown key \"" + printable(key) + "\"");
        }
        for (std::string_view r : required)
            if (!j.contains(r)) fail("missing key \"" + std::string(r) + "\"");
        return j;
    }
    const Json& array(const Json& j, bool non_empty) {
        if (!j.is_array()) expected("a list", j);
        if (non_empty && j.empty()) expected("a list of at least one entry", j);
        return j;
    }
    // The key must be present, or at() throws the JSON library's own error instead of a data
    // error. The key is left before returning, so a caller that then refuses the text enters it
    // once more for the message.
    std::string text(const Json& j, std::string_view key) {
        enter(key);
        const Json& v = j.at(key);
        if (!v.is_string() || v.get_ref<const std::string&>().empty()) expected("a non-empty text", v);
        leave();
        return v.get<std::string>();
    }
    // The fallback is returned without a range check, which lets "exitTime" use -1, below its
    // minimum, for "none".
    float number(const Json& j, std::string_view key, float fallback, float min, float max, std::string_view what) {
        if (!j.contains(key)) return fallback;
        enter(key);
        const Json& v = j.at(key);
        if (!v.is_number()) expected(what, v);
        const double d = v.get<double>();
        // Negated so that NaN, which fails every ordered comparison, is refused too. The test is
        // made on the double: 1.00000001 is over a limit of 1, though as a float it would round to
        // 1.
        if (!(d >= min && d <= max)) expected(what, v);
        leave();
        return static_cast<float>(d);
    }
    bool boolean(const Json& j, std::string_view key, bool fallback) {
        if (!j.contains(key)) return fallback;
        enter(key);
        const Json& v = j.at(key);
        if (!v.is_boolean()) expected("true or false", v);
        leave();
        return v.get<bool>();
    }

private:
    std::string_view file_;
    std::vector<PointerStep> steps_;
};

// Upper limit for lengths, speeds and the exit times not capped at 1; well within a float's range,
// so the cast in number() cannot overflow.
constexpr float big = 1e9f;

AnimatorController::State read_state(Reader& r, const Json& j) {
    r.object(j, {"name", "length", "loop", "speed", "events"}, {"name", "length"});
    AnimatorController::State s;
    s.name = r.text(j, "name");
    if (s.name == "*") {
        r.enter("name");
        r.fail("\"*\" means any state and cannot name a state");
    }
    // The limits are inclusive, so a tiny minimum keeps out 0, by which normalized time would be
    // divided.
    s.length = r.number(j, "length", 1.0f, 1e-6f, big, "a length in seconds above 0");
    s.loop = r.boolean(j, "loop", false);
    s.speed = r.number(j, "speed", 1.0f, 0.0f, big, "a speed of 0 or more");
    if (!j.contains("events")) return s;
    r.enter("events");
    const Json& list = r.array(j.at("events"), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        r.enter(i);
        r.object(list[i], {"time", "name"}, {"time", "name"});
        s.events.push_back(
            {r.number(list[i], "time", 0.0f, 0.0f, 1.0f, "a normalized time from 0 to 1"), r.text(list[i], "name")});
        r.leave();
    }
    r.leave();
    // In time order, so the events of one pass fire in the order they come.
    std::stable_sort(
        s.events.begin(), s.events.end(),
        [](const AnimatorController::Event& a, const AnimatorController::Event& b) { return a.time < b.time; });
    return s;
}

int state_named(Reader& r, const AnimatorController::Layer& layer, const Json& j, std::string_view key) {
    const std::string name = r.text(j, key);
    const int index = layer.state_index(name);
    if (index < 0) {
        r.enter(key);
        r.fail("no state \"" + printable(name) + "\" in layer \"" + printable(layer.name) + "\"");
    }
    return index;
}

AnimatorController::Transition read_transition(Reader& r, const Json& j, const AnimatorController& c,
                                               const AnimatorController::Layer& layer) {
    r.object(j, {"from", "to", "trigger", "exitTime"}, {"from", "to"});
    AnimatorController::Transition t;
    // The type is tested first because get_ref() throws on a value that is not a string. Such a
    // value goes on to state_named(), which reports it with its place.
    const bool any = j.at("from").is_string() && j.at("from").get_ref<const std::string&>() == "*";
    t.from = any ? AnimatorController::any_state : state_named(r, layer, j, "from");
    t.to = state_named(r, layer, j, "to");
    if (j.contains("trigger")) {
        const std::string trigger = r.text(j, "trigger");
        t.trigger = c.trigger_index(trigger);
        r.enter("trigger");
        if (t.trigger == AnimatorController::no_trigger)
            r.fail("no trigger \"" + printable(trigger) + "\" among the controller's \"triggers\"");
        r.leave();
    }
    // `any` must be tested first: `from` is then -1 and no index into the states.
    const bool ends = !any && !layer.states[static_cast<std::size_t>(t.from)].loop;
    // A state that does not loop holds at 1, so a later exit time would never be reached: 1.5 is
    // refused there, but in a looping state means halfway through the second pass.
    t.exit_time = r.number(j, "exitTime", -1.0f, 0.0f, ends ? 1.0f : big,
                           ends ? "an exit time from 0 to 1 (the state does not loop)" : "an exit time of 0 or more");
    if (any && (t.has_exit_time() || t.trigger == AnimatorController::no_trigger))
        r.fail("an any-state transition needs a \"trigger\" and takes no \"exitTime\"");
    // With neither condition the transition could be taken as soon as its state is entered.
    if (t.trigger == AnimatorController::no_trigger && !t.has_exit_time())
        r.fail("a transition needs a \"trigger\", an \"exitTime\" or both");
    return t;
}

// Groups the transitions by their source (any state first), keeping file order in each group, so
// a layer checks only the transitions that can leave its current state.
void group_transitions(AnimatorController::Layer& layer) {
    std::vector<AnimatorController::Transition>& list = layer.transitions;
    // any_state is -1 and so sorts before state 0. The sort must be stable, since file order
    // decides which of several possible transitions wins.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.from < b.from; });
    layer.first_of.assign(layer.states.size(), 0);
    layer.end_of.assign(layer.states.size(), 0);
    std::size_t i = 0;
    while (i < list.size() && list[i].from == AnimatorController::any_state) ++i;
    layer.any_count = i;
    // One cursor passes over the sorted list, and a state without transitions gets an empty range.
    // With three states and sources -1, 0, 0, 2, any_count is 1, first_of is 1, 3, 3 and end_of is
    // 3, 3, 4.
    for (std::size_t state = 0; state < layer.states.size(); ++state) {
        layer.first_of[state] = i;
        while (i < list.size() && list[i].from == static_cast<int>(state)) ++i;
        layer.end_of[state] = i;
    }
}

AnimatorController::Layer read_layer(Reader& r, const Json& j, const AnimatorController& c) {
    r.object(j, {"name", "default", "states", "transitions"}, {"name", "states"});
    AnimatorController::Layer layer;
    layer.name = r.text(j, "name");
    r.enter("states");
    const Json& states = r.array(j.at("states"), true);
    for (std::size_t i = 0; i < states.size(); ++i) {
        r.enter(i);
        AnimatorController::State s = read_state(r, states[i]);
        // Checked before the state is added, or it would find itself.
        if (layer.state_index(s.name) >= 0) {
            r.enter("name");
            r.fail("state \"" + printable(s.name) + "\" appears twice in its layer");
        }
        layer.states.push_back(std::move(s));
        r.leave();
    }
    r.leave();
    // Without this key the default stays 0, the first state, which exists because an empty list
    // was refused above.
    if (j.contains("default")) layer.default_state = state_named(r, layer, j, "default");
    if (!j.contains("transitions")) {
        // Needed without transitions too: it gives each state its (empty) range, so first_of and
        // end_of can be indexed by state.
        group_transitions(layer);
        return layer;
    }
    r.enter("transitions");
    const Json& list = r.array(j.at("transitions"), false);
    for (std::size_t i = 0; i < list.size(); ++i) {
        r.enter(i);
        layer.transitions.push_back(read_transition(r, list[i], c, layer));
        r.leave();
    }
    r.leave();
    group_transitions(layer);
    return layer;
}

}  // namespace

int AnimatorController::Layer::state_index(std::string_view state) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return static_cast<int>(i);
    return -1;
}

int AnimatorController::trigger_index(std::string_view trigger) const {
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == trigger) return static_cast<int>(i);
    return no_trigger;
}

AnimatorController AnimatorController::read(const Json& root, std::string_view file, std::string_view name) {
    Reader r(file);
    r.object(root, {"format", "animator", "triggers", "layers"}, {"format", "animator", "layers"});
    r.enter("format");
    const Json& format = root.at("format");
    if (!format.is_number_integer() || format.get<std::int64_t>() < 1) r.expected("a format number (1)", format);
    if (format.get<std::int64_t>() > format_version)
        r.fail("format " + std::to_string(format.get<std::int64_t>()) + " is newer than this program reads (" +
               std::to_string(format_version) + ")");
    r.leave();
    AnimatorController c;
    c.name = r.text(root, "animator");
    if (c.name != name) {
        r.enter("animator");
        r.fail("expected \"" + printable(name) + "\" (the file's name), got \"" + printable(c.name) + "\"");
    }
    // Triggers come before layers because read_transition() turns trigger names into indices of
    // this list.
    if (root.contains("triggers")) {
        r.enter("triggers");
        const Json& list = r.array(root.at("triggers"), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            r.enter(i);
            if (!list[i].is_string() || list[i].get_ref<const std::string&>().empty())
                r.expected("a non-empty text", list[i]);
            if (c.trigger_index(list[i].get_ref<const std::string&>()) != no_trigger)
                r.fail("trigger \"" + printable(list[i].get_ref<const std::string&>()) + "\" appears twice");
            c.triggers.push_back(list[i].get<std::string>());
            r.leave();
        }
        r.leave();
    }
    r.enter("layers");
    const Json& layers = r.array(root.at("layers"), true);
    for (std::size_t i = 0; i < layers.size(); ++i) {
        r.enter(i);
        c.layers.push_back(read_layer(r, layers[i], c));
        r.leave();
    }
    r.leave();
    return c;
}

AnimatorController AnimatorController::load(const std::filesystem::path& content_dir, std::string_view name) {
    const std::string file = std::string(name) + ".json";
    const std::string shown = printable(file);
    if (!plain_name(name)) throw_data_error(shown, "", "not a controller name (a plain file name)");
    // An empty folder would make the path below relative to the working directory.
    if (content_dir.empty()) throw_data_error(shown, "", "no content folder to read animators/ from");
    const Json root = JsonReader::parse_file(content_dir / "animators" / file, shown);
    return read(root, shown, name);
}

}  // namespace engine
