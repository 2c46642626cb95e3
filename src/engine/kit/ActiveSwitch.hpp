// ActiveSwitch: shows and hides scene objects from bindings, for screens that open and close
// (a button binds Show or Hide with the object's path as its argument). Part of the designer's kit.
//
// Show(target) activates the object, Hide(target) deactivates it; an empty target does nothing.
// The switch itself may sit anywhere; it holds no state.
#pragma once

#include "engine/Component.hpp"

namespace engine {

class ActiveSwitch : public Component {
public:
    void Show(GameObject* target);
    void Hide(GameObject* target);
};

}  // namespace engine
