// AIStateMachine: the state an AI is in, by name, and the switch that lets it think.
//
// Rules:
// - While disabled, the AI on the same object does not think (MeleeAI checks it): placed
//   soldiers can sleep in scene data until the game enables them.
// - enter(name) changes the state: a different name restarts time_in_state() and runs
//   on_state_changed (with the new name); the same name changes nothing.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

namespace platform {

class AIStateMachine : public engine::Component {
public:
    engine::SceneEventOf<std::string> on_state_changed;

    const std::string& state() const { return state_; }
    double time_in_state() const;
    void enter(const std::string& name);

private:
    std::string state_ = "Idle";
    double entered_ = 0;
};

}  // namespace platform
