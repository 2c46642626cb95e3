/*
 * Funnels a finger's click and code changes into one setter, which ignores a repeated state; the
 * silent setter bypasses the event.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/Registry.hpp"

namespace engine {

void Toggle::set_is_on(bool on) {
    if (on == is_on) return;
    // Stored before the event is raised, so a listener that reads is_on sees the new state.
    is_on = on;
    on_value_changed.invoke(on);
}

void Toggle::set_is_on_without_notify(bool on) { is_on = on; }

void Toggle::click() {
    if (!accepts_input()) return;
    set_is_on(!is_on);
}

[[maybe_unused]] static const bool base_declared = (Selectable::declare_type(), true);

STEPPE_COMPONENT(Toggle)
    .base<Selectable>()
    .field("isOn", &Toggle::is_on)
    .field("onValueChanged", &Toggle::on_value_changed)
    .op("SetIsOn", &Toggle::set_is_on)
    .op("Click", &Toggle::click);

}  // namespace engine
