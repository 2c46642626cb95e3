// Designer's kit: small generic components for wiring scenes without code, and for proving the
// runtime end to end (content/proof). Each is a thin use of one runtime service.
//
//   Counter       an integer a scene can add to and reset (ops Add(int), Increment, Reset); with a
//                 `target` above 0, `onReached` runs once when the count first reaches it (again
//                 only after a Reset)
//   Gate          Pass() invokes `onPass` while the gate is open, and closes it when `once` is set;
//                 Open() and Close(): steps of a chain that count only in their order. With
//                 `remember`, a pass that comes while the gate is closed is kept and delivered when
//                 it opens (an objective done early still counts, in its turn)
//   DelayedCall   Schedule(): after `delay` seconds of game time, invokes `onFire`
//   Spawner       Spawn(): makes an object from its template ("template") at its own position
//   Pulse         while enabled, a routine invokes `onPulse` every `interval` seconds, `count` times
//                 (0: without end)
//   TriggerRelay  invokes `onEnter` / `onExit` when a collider with `acceptTag` (any tag when empty)
//                 enters or leaves this object's trigger, and counts what is inside
//   ActiveSwitch  shows, hides or flips the object a binding names (ops Show, Hide, Flip, each taking
//                 an object path): panels opened and closed by buttons; a missing object is skipped
#pragma once

#include <string>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {

class Counter : public Component {
public:
    int value = 0;   // the count
    int target = 0;  // 0: none; else onReached runs when the count first reaches it
    bool reached = false;
    SceneEvent onReached;
    void Add(int amount);
    void Increment() { Add(1); }
    void Reset() { value = 0, reached = false; }
};

class Gate : public Component {
public:
    bool open = true;      // scene data closes the later steps of a chain
    bool once = true;      // a pass closes the gate
    bool remember = true;  // a pass while closed waits for Open()
    bool pending = false;  // a pass came while closed and waits
    int passed = 0;        // passes so far
    SceneEvent onPass;
    void Pass();
    void Open();
    void Close() { open = false; }
};

class DelayedCall : public Component {
public:
    float delay = 1.0f;  // seconds of game time
    SceneEvent onFire;
    void Schedule() { invoke(&DelayedCall::Fire, delay); }
    void Fire() { onFire.invoke(); }
};

class Spawner : public Component {
public:
    TemplateAsset spawned_template;  // the template to make
    int spawned = 0;                 // how many were made
    void Spawn();
};

class Pulse : public Component {
public:
    float interval = 1.0f;  // seconds of game time between pulses
    int count = 0;          // pulses to give; 0 = without end
    int pulses = 0;         // pulses given so far
    SceneEvent onPulse;

protected:
    void on_enable() override { routine_ = start_routine(Beat()); }
    void on_disable() override { stop_routine(routine_); }

private:
    Routine Beat();
    RoutineHandle routine_;
};

class TriggerRelay : public Component {
public:
    std::string acceptTag;  // empty: any collider
    int inside = 0;         // accepted colliders inside now
    int entered = 0;        // accepted enters so far
    SceneEvent onEnter, onExit;

protected:
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

private:
    bool accepts(const Collider& other) const;
};

class ActiveSwitch : public Component {
public:
    int switched = 0;  // objects shown, hidden or flipped so far
    void Show(GameObject* object);
    void Hide(GameObject* object);
    void Flip(GameObject* object);
};

}  // namespace engine
