// Animator: runs an animator controller (AnimatorController.hpp) on its object: a state machine per
// layer, driven by triggers and exit times, with animation events bound in scene data.
//
// Rules:
// - `controller` names CONTENT/animators/NAME.json. It is read when the animator is first
//   enabled (and by set_controller); a missing or bad file logs the reader's message (file, JSON
//   pointer, what was expected) naming this animator, and the animator then does nothing: no
//   state, normalized time 0.
// - Each layer starts in its default state at normalized time 0. Normalized time is the time in
//   the state × speed / length: 1 is one whole pass. A looping state's normalized time grows past
//   1 (2.5 = halfway through the third pass); one that does not loop holds at 1.
// - Triggers are set and reset by name; a set trigger stays set until a transition takes it or it
//   is reset. An unknown trigger name logs an error and does nothing; an empty one does nothing.
// - In each frame, per layer, in the Animation system's frame (after update(), scaled time):
//     1. transitions that can be taken now are taken (see below), so a trigger set in this
//        frame's update() changes the state in this frame;
//     2. the state advances by dt × speed; its events whose time is passed fire (below);
//        when the advance crosses the exit time of one of its transitions whose trigger (if any)
//        is set, the state stops at that exit time, the transition is taken, and the rest of dt
//        goes on in the next state (so a long frame can pass several states, at most 16 per
//        layer per frame, and no time is lost).
//   A transition can be taken when its trigger (if it has one) is set and the state's normalized
//   time has reached its exit time (if it has one). Any-state transitions are checked first, then
//   the current state's own, each in file order; the first that can be taken wins. Taking one
//   consumes its trigger and enters the target state at normalized time 0. An any-state
//   transition to the state the layer is in consumes its trigger and leaves the state running (no
//   restart). Transitions are instant: there is no blend, so the state name reads the target at
//   once.
// - Animation events: a state's event at normalized time e fires each time the state's normalized
//   time passes k + e (k = 0, 1, 2, ... passes): once per pass, also when one long frame passes it
//   several times. An event at 0 fires when the state is entered (with its first advance).
//   `events` in scene data binds an event name to operations like any SceneEvent; every binding
//   with that name fires, in order. An event that nothing binds does nothing; a binding naming an
//   event the controller lacks logs an error when the controller is bound.
// - While the animator is disabled or its object inactive, it holds: no time passes, triggers
//   stay as they are. rebind() puts every layer back to its default state at time 0 and clears
//   every trigger (used after switching the animator off and on, e.g. a bow being drawn again).
// - Events may change anything, this animator included: an animator that was disabled, destroyed
//   or rebound by one of its events stops advancing for this frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.hpp"
#include "engine/MemberList.hpp"
#include "engine/Registry.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/anim/AnimatorController.hpp"

namespace engine {

class Animator : public Component {
public:
    struct EventBinding {
        std::string name;  // the controller's event name
        SceneEvent call;   // the operations it calls
        static void fields(RecordFields<EventBinding>& f);
    };

    std::string controller;            // CONTENT/animators/NAME.json; empty: none
    std::vector<EventBinding> events;  // none by default

    // Reads the named controller and rebinds to it (an empty name unbinds). A bad file logs an
    // error and leaves the animator with no controller.
    void set_controller(const std::string& name);
    void set_trigger(const std::string& name);
    void reset_trigger(const std::string& name);
    bool trigger_set(std::string_view name) const;  // false for an unknown name
    void rebind();

    bool has_controller() const { return bound_ != nullptr; }
    int layer_count() const;
    // The current state's name on a layer; "" without a controller or for a layer it lacks.
    const std::string& state_name(int layer = 0) const;
    bool in_state(std::string_view state, int layer = 0) const { return state_name(layer) == state; }
    // The current state's normalized time on a layer (see the rules above); 0 when there is none.
    double normalized_time(int layer = 0) const;

    // Values for the host and scene bindings (layer 0).
    std::string current_state() const { return state_name(0); }
    double current_normalized_time() const { return normalized_time(0); }

    // Advances every layer by dt seconds (the Animation system calls it).
    void advance(double dt);
    ListPlace animation_place;  // in the Animation system's list while enabled and active

protected:
    void on_enable() override;
    void on_disable() override;

private:
    struct LayerState {
        int state = 0;
        double normalized = 0.0;
        bool fresh = true;  // entered and not yet advanced: an event at 0 is still due
    };
    using Controller = AnimatorController;

    void bind(std::shared_ptr<const Controller> controller);
    void enter(LayerState& layer, int state) const;
    const Controller::Transition* ready(const Controller::Layer& layer, const LayerState& now) const;
    const Controller::Transition* next_exit(const Controller::Layer& layer, const LayerState& now, double before) const;
    bool take(const Controller::Transition& t, LayerState& now);
    // Fires the events of `state` passed between normalized times lo and hi; false when an event
    // changed this animator so that the frame must stop here.
    bool fire_events(const Controller::State& state, double lo, double hi, bool include_lo);
    bool advance_layer(std::size_t index, double dt);

    std::shared_ptr<const Controller> bound_;
    std::vector<LayerState> layers_;
    std::vector<char> triggers_;  // one flag per controller trigger
    std::uint64_t epoch_ = 0;     // moves on at every bind and rebind
    bool tried_ = false;          // the controller named in `controller` was read (or failed)
};

}  // namespace engine
