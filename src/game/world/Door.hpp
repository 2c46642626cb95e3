// src/game/world/Door.hpp — a door that opens when the player touches it.
//
// Rules:
// - Opens on a collider entering its trigger, or a solid contact, from an object tagged "Player"
//   (the tag alone: a name "Player" is not enough); anything else leaves it shut, trigger kept.
// - Opening: the clip `Doro` played by name on the ClipPlayer of `Dor` (skipped when either is
//   unset), the log message "Degdi", and this component's object destroyed: the door stays open
//   and the trigger is gone, so it opens once. Keep the trigger on an object of its own, not on
//   the door leaf `Dor`.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class Door : public engine::Component {
public:
    std::string Doro;                     // the opening clip's name
    engine::Ref<engine::GameObject> Dor;  // the door leaf, with a ClipPlayer

protected:
    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(engine::Collision& collision) override;

private:
    void touched_by(const engine::GameObject& visitor);
    bool opened_ = false;
};
