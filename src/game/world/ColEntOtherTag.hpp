// src/game/world/ColEntOtherTag.hpp — a one-shot trigger for a named or tagged object: the first
// collider whose object's name or tag equals `Tag` fires OnEnter, and the trigger's object is
// destroyed.
//
// Rules:
// - Name and tag are compared exactly; an empty `Tag` matches nothing.
// - OnEnter runs once (the object reads as gone at once after it).
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/SceneEvent.hpp"

class ColEntOtherTag : public engine::Component {
public:
    std::string Tag;             // the name or tag that fires it
    engine::SceneEvent OnEnter;  // once, when such an object enters

protected:
    void on_trigger_enter(engine::Collider& other) override;

private:
    bool fired_ = false;
};
