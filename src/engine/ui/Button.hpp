// Button: runs its click actions when a finger clicks it.
//
// on_click holds the actions bound in scene data ("onClick") and the listeners added by code;
// a click runs the bindings in order, then the listeners (see SceneEvent). A click on a button
// that is inactive, disabled or not interactable does nothing (see Selectable).
#pragma once

#include "engine/SceneEvent.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

class Button : public Selectable {
public:
    SceneEvent on_click;  // the click actions; empty by default

    void click();  // as a finger would: only when accepts_input()
};

}  // namespace engine
