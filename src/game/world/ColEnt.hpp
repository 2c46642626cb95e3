// src/game/world/ColEnt.hpp — a one-shot trigger: the player walks in, OnEnter fires, and the trigger's
// object is destroyed, so it never fires again.
//
// Rules:
// - The player is the entering collider's object named "Player" or tagged "Player"; anything
//   else passes through.
// - OnEnter runs once: the object is destroyed right after (it reads as gone at once, so a second
//   collider entering in the same physics step finds nothing to fire).
// - Destroyer() destroys the object without firing (bound by scene data).
#pragma once

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

class ColEnt : public engine::Component {
public:
    engine::SceneEvent OnEnter;  // once, when the player enters

    void Destroyer();

protected:
    void on_trigger_enter(engine::Collider& other) override;

private:
    bool fired_ = false;
};
