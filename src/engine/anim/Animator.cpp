/*
 * Runs a state machine for each layer of a shared controller. advance() goes through the layers,
 * and advance_layer() alternates between taking a ready transition and moving normalized time to
 * the next exit point, firing the events passed on the way. The layers share one set of triggers,
 * so a trigger spent by an earlier layer is gone for the later ones. Event calls can rebind the
 * animator in mid-walk; epoch_ is how the walk notices.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/scene/SceneDataError.hpp"

namespace engine {

namespace {
// Bounds a ring of transitions that are ready at once; at the limit the layer ends its frame and
// drops the time it has left.
constexpr int max_hops = 16;  // states one layer may pass in one frame
const std::string no_state;
}  // namespace

void Animator::EventBinding::fields(RecordFields<EventBinding>& f) {
    f.field("name", &EventBinding::name).field("call", &EventBinding::call);
}

void Animator::on_enable() {
    runtime().system<Animation>().add(*this);
    // Only the first enable binds the `controller` field, and not if set_controller() ran before
    // it; a later enable resumes with the states, times and triggers as they were.
    if (tried_) return;
    tried_ = true;
    set_controller(controller);
}

void Animator::on_disable() { runtime().system<Animation>().remove(*this); }

void Animator::set_controller(const std::string& name) {
    // The name is kept even when the load fails; the animator is then unbound and advance() does
    // nothing.
    controller = name;
    tried_ = true;
    if (name.empty()) return bind(nullptr);
    try {
        bind(runtime().system<Animation>().controller(name));
    } catch (const SceneDataError& e) {
        runtime().log_error(describe() + ": " + e.what());
        bind(nullptr);
    }
}

// Sizes layers_ and triggers_ to the controller before rebind() indexes them; with null both stay
// empty. A binding whose event name is unknown is logged, and the others still work.
void Animator::bind(std::shared_ptr<const Controller> c) {
    bound_ = std::move(c);
    layers_.clear();
    triggers_.clear();
    if (bound_) {
        layers_.resize(bound_->layers.size());
        triggers_.assign(bound_->triggers.size(), 0);
        for (const EventBinding& b : events) {
            bool known = false;
            for (const Controller::Layer& l : bound_->layers)
                for (const Controller::State& s : l.states)
                    for (const Controller::Event& e : s.events) known = known || e.name == b.name;
            if (!known)
                runtime().log_error(describe() + ": no animation event '" + printable(b.name) + "' in controller " +
                                    printable(bound_->name));
        }
    }
    rebind();
}

void Animator::rebind() {
    // Tells a fire_events() still on the call stack that its layer states were reset.
    ++epoch_;
    std::fill(triggers_.begin(), triggers_.end(), 0);
    for (std::size_t i = 0; i < layers_.size(); ++i) enter(layers_[i], bound_->layers[i].default_state);
}

void Animator::set_trigger(const std::string& name) {
    if (name.empty() || !bound_) return;  // nothing named, or nothing to drive
    const int i = bound_->trigger_index(name);
    if (i == Controller::no_trigger) {
        runtime().log_error(describe() + ": no trigger '" + printable(name) + "' in controller " +
                            printable(bound_->name));
        return;
    }
    // Stays set across frames until a transition spends it, or reset_trigger() or rebind() clears
    // it.
    triggers_[static_cast<std::size_t>(i)] = 1;
}

void Animator::reset_trigger(const std::string& name) {
    if (name.empty() || !bound_) return;
    const int i = bound_->trigger_index(name);
    if (i == Controller::no_trigger) {
        runtime().log_error(describe() + ": no trigger '" + printable(name) + "' in controller " +
                            printable(bound_->name));
        return;
    }
    triggers_[static_cast<std::size_t>(i)] = 0;
}

bool Animator::trigger_set(std::string_view name) const {
    if (!bound_) return false;
    const int i = bound_->trigger_index(name);
    return i != Controller::no_trigger && triggers_[static_cast<std::size_t>(i)] != 0;
}

int Animator::layer_count() const { return static_cast<int>(layers_.size()); }

const std::string& Animator::state_name(int layer) const {
    if (!bound_ || layer < 0 || layer >= layer_count()) return no_state;
    const LayerState& now = layers_[static_cast<std::size_t>(layer)];
    return bound_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(now.state)].name;
}

double Animator::normalized_time(int layer) const {
    if (!bound_ || layer < 0 || layer >= layer_count()) return 0.0;
    return layers_[static_cast<std::size_t>(layer)].normalized;
}

void Animator::enter(LayerState& layer, int state) const {
    layer.state = state;
    layer.normalized = 0.0;
    // Lets the first step in the state include events at exactly time 0.
    layer.fresh = true;
}

// Any-state transitions fill the first any_count entries and win over the state's own; their exit
// time is not consulted. Within each group the first listed wins.
const AnimatorController::Transition* Animator::ready(const Controller::Layer& layer, const LayerState& now) const {
    auto armed = [&](const Controller::Transition& t) {
        return t.trigger == Controller::no_trigger || triggers_[static_cast<std::size_t>(t.trigger)] != 0;
    };
    for (std::size_t i = 0; i < layer.any_count; ++i)
        if (armed(layer.transitions[i])) return &layer.transitions[i];
    const auto state = static_cast<std::size_t>(now.state);
    for (std::size_t i = layer.first_of[state]; i < layer.end_of[state]; ++i) {
        const Controller::Transition& t = layer.transitions[i];
        if (armed(t) && (!t.has_exit_time() || now.normalized >= t.exit_time)) return &t;
    }
    return nullptr;
}

// Finds the earliest usable exit time in (normalized, before]; on a tie the first listed wins. At
// normalized 0.4 and before 1.2, exits at 0.9 and 0.75 give 0.75. An exit at or behind the current
// time is left to ready().
const AnimatorController::Transition* Animator::next_exit(const Controller::Layer& layer, const LayerState& now,
                                                          double before) const {
    const Controller::Transition* best = nullptr;
    const auto state = static_cast<std::size_t>(now.state);
    for (std::size_t i = layer.first_of[state]; i < layer.end_of[state]; ++i) {
        const Controller::Transition& t = layer.transitions[i];
        if (!t.has_exit_time()) continue;
        if (t.trigger != Controller::no_trigger && triggers_[static_cast<std::size_t>(t.trigger)] == 0) continue;
        if (t.exit_time <= now.normalized || t.exit_time > before) continue;
        if (!best || t.exit_time < best->exit_time) best = &t;
    }
    return best;
}

bool Animator::take(const Controller::Transition& t, LayerState& now) {
    // The trigger is spent even when the state does not change; otherwise ready() would pick the
    // same transition on each hop.
    if (t.trigger != Controller::no_trigger) triggers_[static_cast<std::size_t>(t.trigger)] = 0;
    if (t.from == Controller::any_state && t.to == now.state) return false;  // already there: no restart
    enter(now, t.to);
    return true;
}

// Fires events in (lo, hi], or [lo, hi] with include_lo, so one on the boundary of two steps fires
// once. Each k is one loop of the state: from 0.8 to 2.1 an event at 0.9 fires at 0.9 and 1.9.
// False means the caller must stop without touching its layer references.
bool Animator::fire_events(const Controller::State& state, double lo, double hi, bool include_lo) {
    if (state.events.empty() || events.empty()) return true;
    const std::uint64_t epoch = epoch_;
    for (double k = std::floor(lo); k <= std::floor(hi); k += 1.0) {
        for (const Controller::Event& e : state.events) {
            const double at = k + e.time;
            if (at > hi || at < lo || (at == lo && !include_lo)) continue;
            for (std::size_t i = 0; i < events.size(); ++i) {
                if (events[i].name != e.name) continue;
                const std::shared_ptr<const Controller> keep = bound_;  // the event may bind another one
                events[i].call.invoke();
                // Checked after each call, since it may have ended, disabled or rebound this
                // animator.
                if (!alive() || !is_active_and_enabled() || epoch_ != epoch) return false;
            }
        }
    }
    return true;
}

bool Animator::advance_layer(std::size_t index, double dt) {
    const Controller::Layer& layer = bound_->layers[index];
    LayerState& now = layers_[index];
    for (int hop = 0; hop < max_hops; ++hop) {
        // Tried before time moves, so a trigger switches state even when dt is 0.
        if (const Controller::Transition* t = ready(layer, now)) {
            take(*t, now);
            continue;
        }
        const Controller::State& state = layer.states[static_cast<std::size_t>(now.state)];
        const double rate = state.speed / state.length;  // normalized time per second
        double hi = now.normalized + dt * rate;
        if (!state.loop) hi = std::min(hi, 1.0);
        // Time never runs backwards: with a negative rate the state stands still.
        hi = std::max(hi, now.normalized);
        const Controller::Transition* exit = next_exit(layer, now, hi);
        // Stopping exactly on the exit time makes the >= test in ready() hold on the next hop.
        const double stop = exit ? static_cast<double>(exit->exit_time) : hi;
        const double lo = now.normalized;
        const bool include_lo = now.fresh;
        // Stored before the events run, because a call may rebind and leave `now` dangling; calls
        // also read the new time.
        now.normalized = stop;
        now.fresh = false;
        if (!fire_events(state, lo, stop, include_lo)) return false;
        if (!exit) return true;
        // Passes the unused seconds to the next state. At rate 0.5, going from 0.6 to an exit at
        // 0.75 takes 0.3 s, so a dt of 1.0 leaves 0.7.
        dt = rate > 0.0 ? std::max(0.0, dt - (stop - lo) / rate) : 0.0;
    }
    return true;
}

void Animator::advance(double dt) {
    if (!bound_) return;
    // On false the remaining layers are skipped for this frame, as layers_ may have been rebuilt.
    for (std::size_t i = 0; i < layers_.size(); ++i)
        if (!advance_layer(i, dt)) return;
}

STEPPE_COMPONENT(Animator)
    .field("controller", &Animator::controller)
    .field("events", &Animator::events)
    .view("state", &Animator::current_state)
    .view("normalizedTime", &Animator::current_normalized_time)
    .op("SetTrigger", &Animator::set_trigger)
    .op("ResetTrigger", &Animator::reset_trigger)
    .op("SetController", &Animator::set_controller)
    .op("Rebind", &Animator::rebind);

}  // namespace engine
