/*
 * Passes a component's requests on to its game object and to the runtime's lifecycle, scheduler,
 * routine runner and log. Scheduled calls meet in schedule(): a name is first resolved to a
 * registered Invoker by find_op(), while a member pointer arrives as an Invoker already. Scheduler
 * entries are addressed by component and Invoker, and a null Invoker stands for every call of the
 * component.
 */
#include "engine/Component.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scheduler.hpp"

namespace engine {

Transform& Component::transform() const { return game_object_->transform(); }
const std::string& Component::name() const { return game_object_->name(); }
const std::string& Component::tag() const { return game_object_->tag(); }
bool Component::compare_tag(std::string_view tag) const { return game_object_->compare_tag(tag); }

// The object is asked last, so game_object_ is not read for a component that is dead or disabled.
bool Component::is_active_and_enabled() const { return alive() && enabled_ && game_object_->active_in_hierarchy(); }

void Component::set_enabled(bool enabled) {
    // Setting the current value again must not reach the lifecycle, which would otherwise be told
    // of a change that did not happen.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (game_object_) runtime().lifecycle().enabled_changed(*this);  // a detached one has no hooks
}

const TypeInfo* Component::type_info() const { return Registry::instance().of(*this); }

std::string Component::describe() const {
    const TypeInfo* t = type_info();
    return game_object_->path() + "#" + (t ? t->name : std::string("Component"));
}

// A negative interval means a single call; 0 or more repeats.
void Component::schedule(const Invoker& op, double delay, double interval, bool real) {
    if (!alive()) return;
    Runtime& rt = runtime();
    const auto clock = real ? Scheduler::Clock::Real : Scheduler::Clock::Scaled;
    // The current time has to come from the clock the call is filed under: game time and real time
    // part as soon as the time scale is not 1.
    rt.scheduler().add(*this, op, clock, real ? rt.real_time() : rt.time(), delay, interval);
}

// The result points into the registered type's own record, so callers neither own nor free it.
// Only operations without an argument qualify, since a scheduled call has none to pass.
const Invoker* Component::find_op(std::string_view name, bool log_failure) const {
    const TypeInfo* t = type_info();
    const OpInfo* op = t ? t->op(name) : nullptr;
    if (op && op->invoker.arg() == ArgKind::None) return &op->invoker;
    if (log_failure) {
        const std::string type = t ? t->name : std::string("an unregistered component");
        if (!op) log_error(type + " has no operation '" + std::string(name) + "'");
        else log_error(type + "." + std::string(name) + " takes an argument and cannot be scheduled");
    }
    return nullptr;
}

bool Component::schedule_named(std::string_view op, double delay, double interval, bool real) {
    const Invoker* inv = find_op(op, true);
    if (!inv) return false;
    schedule(*inv, delay, interval, real);
    return true;
}

bool Component::invoke(std::string_view op, double delay) { return schedule_named(op, delay, -1, false); }
bool Component::invoke_repeating(std::string_view op, double first, double interval) {
    // A negative interval becomes 0 because schedule() would read it as a single call: with -5 the
    // operation repeats every frame instead of firing once.
    return schedule_named(op, first, interval < 0 ? 0 : interval, false);
}
bool Component::invoke_real(std::string_view op, double delay) { return schedule_named(op, delay, -1, true); }

void Component::cancel_invoke(std::string_view op) {
    // An unknown name is logged and nothing is cancelled. It must not fall through to a null
    // Invoker, which would cancel every call.
    if (const Invoker* inv = find_op(op, true)) cancel(*inv);
}
bool Component::is_invoking(std::string_view op) const {
    // Asking is silent: an unknown name simply counts as not pending.
    const Invoker* inv = find_op(op, false);
    return inv && pending(*inv);
}

void Component::cancel(const Invoker& op) { runtime().scheduler().cancel(*this, &op); }
bool Component::pending(const Invoker& op) const { return runtime().scheduler().pending(*this, &op); }
void Component::cancel_invoke() { runtime().scheduler().cancel(*this, nullptr); }
bool Component::is_invoking() const { return runtime().scheduler().pending(*this, nullptr); }

RoutineHandle Component::start_routine(Routine routine) {
    // Only the object's activity counts here, not enabled_, so a disabled component on an active
    // object can still start a routine. A refusal returns an empty handle.
    if (!alive() || !game_object_->active_in_hierarchy()) {
        log_error("cannot start a routine on " + describe() + ": its object is inactive");
        return {};
    }
    return runtime().routines().start(*this, std::move(routine));
}
void Component::stop_routine(RoutineHandle handle) { runtime().routines().stop(handle); }
void Component::stop_all_routines() { runtime().routines().stop_owned_by(*this); }
bool Component::is_running(RoutineHandle handle) const { return runtime().routines().running(handle); }

void Component::log(std::string_view text) const { runtime().log(text); }
void Component::log_error(std::string_view text) const { runtime().log_error(text); }

}  // namespace engine
