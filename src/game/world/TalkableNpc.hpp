// src/game/world/TalkableNpc.hpp — the trigger around a talking character: the player entering it hears
// a random line.
//
// When a collider enters the trigger of this object and the entering object is named "Player" or
// tagged "Player": if this object has a Talking, its RandomTalk runs and then OnEnter is invoked.
// Anything else entering, or an object without a Talking, changes nothing.
#pragma once

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

class TalkableNpc : public engine::Component {
public:
    engine::SceneEvent OnEnter;  // after the random line; bound in scene data

protected:
    void on_trigger_enter(engine::Collider& other) override;
};
