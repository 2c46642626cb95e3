/*
 * Carries out the kit's ops and routines as small state changes, most followed by a scene event.
 * Counters and flags are updated before the event is invoked, because what it runs may call the
 * same component again and must find the new state. The registrations at the end give scene data
 * and bindings their names for the fields and ops.
 */
#include "engine/kit/Kit.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

void Counter::Add(int amount) {
    value += amount;
    // With target 3 and value 2, Add(2) makes 4 and fires; later adds stop at `reached` until
    // Reset().
    if (target <= 0 || reached || value < target) return;
    reached = true;
    onReached.invoke();
}

void Gate::Pass() {
    if (!open) {
        // Several passes while closed leave one pending pass, not a count.
        pending = pending || remember;
        return;
    }
    if (once) open = false;  // first: what the pass runs may pass again
    ++passed;
    onPass.invoke();
}

void Gate::Open() {
    open = true;
    if (!pending) return;
    // Cleared before Pass(), so the kept pass is delivered once; with `once` set, that pass closes
    // the gate again.
    pending = false;
    Pass();
}

void Spawner::Spawn() {
    if (!spawned_template) return;
    const Transform& t = transform();
    // Counts only when instantiate gives an object back.
    if (runtime().instantiate(spawned_template.name, t.position(), t.rotation())) ++spawned;
}

Routine Pulse::Beat() {
    // `pulses` survives a disable: with count 5 and 3 given, the next enable's routine gives the
    // remaining 2, the first after a full interval.
    while (count == 0 || pulses < count) {
        co_await wait(interval);
        ++pulses;
        onPulse.invoke();
    }
}

bool TriggerRelay::accepts(const Collider& other) const {
    return acceptTag.empty() || other.game_object().compare_tag(acceptTag);
}

void TriggerRelay::on_trigger_enter(Collider& other) {
    if (!accepts(other)) return;
    ++inside;
    ++entered;
    onEnter.invoke();
}

void TriggerRelay::on_trigger_exit(Collider& other) {
    if (!accepts(other)) return;
    // `inside` balances only if accepts() answers the same on exit as on enter, so acceptTag must
    // not change in between.
    --inside;
    onExit.invoke();
}

void ActiveSwitch::Show(GameObject* object) {
    if (!object) return;
    object->set_active(true);
    // Counts the call even if the object was active already.
    ++switched;
}

void ActiveSwitch::Hide(GameObject* object) {
    if (!object) return;
    object->set_active(false);
    ++switched;
}

void ActiveSwitch::Flip(GameObject* object) {
    if (!object) return;
    object->set_active(!object->active_self());
    ++switched;
}

}  // namespace engine

using namespace engine;

STEPPE_COMPONENT(Counter)
    .field("value", &Counter::value)
    .field("target", &Counter::target)
    .field("reached", &Counter::reached)
    .field("onReached", &Counter::onReached)
    .op("Add", &Counter::Add)
    .op("Increment", &Counter::Increment)
    .op("Reset", &Counter::Reset);
STEPPE_COMPONENT(Gate)
    .field("open", &Gate::open)
    .field("once", &Gate::once)
    .field("remember", &Gate::remember)
    .field("pending", &Gate::pending)
    .field("passed", &Gate::passed)
    .field("onPass", &Gate::onPass)
    .op("Pass", &Gate::Pass)
    .op("Open", &Gate::Open)
    .op("Close", &Gate::Close);
STEPPE_COMPONENT(DelayedCall)
    .field("delay", &DelayedCall::delay)
    .field("onFire", &DelayedCall::onFire)
    .op("Schedule", &DelayedCall::Schedule)
    .op("Fire", &DelayedCall::Fire);
STEPPE_COMPONENT(Spawner)
    .field("template", &Spawner::spawned_template)
    .field("spawned", &Spawner::spawned)
    .op("Spawn", &Spawner::Spawn);
STEPPE_COMPONENT(Pulse)
    .field("interval", &Pulse::interval)
    .field("count", &Pulse::count)
    .field("pulses", &Pulse::pulses)
    .field("onPulse", &Pulse::onPulse);
STEPPE_COMPONENT(TriggerRelay)
    .field("acceptTag", &TriggerRelay::acceptTag)
    .field("inside", &TriggerRelay::inside)
    .field("entered", &TriggerRelay::entered)
    .field("onEnter", &TriggerRelay::onEnter)
    .field("onExit", &TriggerRelay::onExit);
STEPPE_COMPONENT(ActiveSwitch)
    .field("switched", &ActiveSwitch::switched)
    .op("Show", &ActiveSwitch::Show)
    .op("Hide", &ActiveSwitch::Hide)
    .op("Flip", &ActiveSwitch::Flip);
