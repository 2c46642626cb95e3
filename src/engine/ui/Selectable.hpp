// Selectable: the base of the UI controls a finger can use (Button, Toggle, Slider, Dropdown,
// InputField).
//
// Rules of use:
// - Operations named after a finger (click(), submit()) act only when accepts_input() holds:
//   the control's object is active in the hierarchy, the component is enabled and alive, and it
//   is interactable. Otherwise they do nothing at all, silently, as a tap on a hidden or greyed
//   control does nothing.
// - The set_… operations are for code and scene bindings: they act whatever the control's state.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class Selectable : public Component {
public:
    ~Selectable() override = 0;  // abstract: only the concrete controls are made

    bool interactable = true;     // false: greyed out, fingers have no effect
    Ref<Graphic> target_graphic;  // the graphic that shows the control's state; may be empty

    void set_interactable(bool value) { interactable = value; }
    // Active in the hierarchy, enabled, alive and interactable: a finger would reach it.
    bool accepts_input() const;

    // Registers Selectable with the registry once (see Graphic::declare_type).
    static void declare_type();
};

}  // namespace engine
