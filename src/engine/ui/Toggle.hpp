// Toggle: an on/off switch (a check box).
//
// The change event fires only when the state really changes, with the new state; it runs the
// scene bindings ("onValueChanged") in order, then the listeners. Writing `is_on` directly (as
// scene data does) raises nothing.
#pragma once

#include "engine/SceneEvent.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

class Toggle : public Selectable {
public:
    bool is_on = false;                   // the state; off by default
    SceneEventOf<bool> on_value_changed;  // raised with the new state on every change

    void set_is_on(bool on);                 // raises on_value_changed when the state changes
    void set_is_on_without_notify(bool on);  // changes the state, raises nothing
    void click();                            // as a finger: flips the state, only when accepts_input()
};

}  // namespace engine
