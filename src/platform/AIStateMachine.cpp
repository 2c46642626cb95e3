/*
 * Keeps an AI's named state and the game time it was entered; entering a different name restarts
 * that clock, then tells the listeners.
 */
#include "platform/AIStateMachine.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace platform {

double AIStateMachine::time_in_state() const { return runtime().time() - entered_; }

void AIStateMachine::enter(const std::string& name) {
    if (name == state_) return;
    state_ = name;
    // Written before the listeners run, so one that reads time_in_state() finds it restarted.
    entered_ = runtime().time();
    on_state_changed.invoke(name);
}

}  // namespace platform

using platform::AIStateMachine;
STEPPE_COMPONENT(AIStateMachine)
    .field("onStateChanged", &AIStateMachine::on_state_changed)
    .view("state", &AIStateMachine::state)
    .op("Enter", &AIStateMachine::enter);
