/*
 * Runs the click actions only while input is accepted; Selectable is declared first because
 * Button's registration names it as base.
 */
#include "engine/ui/Button.hpp"

#include "engine/Registry.hpp"

namespace engine {

void Button::click() {
    if (!accepts_input()) return;
    on_click.invoke();
}

[[maybe_unused]] static const bool base_declared = (Selectable::declare_type(), true);

STEPPE_COMPONENT(Button).base<Selectable>().field("onClick", &Button::on_click).op("Click", &Button::click);

}  // namespace engine
