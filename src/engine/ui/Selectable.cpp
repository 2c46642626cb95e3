/*
 * Holds the input gate that the concrete controls share and registers the base type they build on.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/Registry.hpp"

namespace engine {

// A pure virtual destructor still needs a body, because the destructors of subtypes call it.
Selectable::~Selectable() = default;

bool Selectable::accepts_input() const { return alive() && is_active_and_enabled() && interactable; }

void Selectable::declare_type() {
    STEPPE_COMPONENT(Selectable)
        .field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::target_graphic)
        .op("SetInteractable", &Selectable::set_interactable);
}

[[maybe_unused]] static const bool selectable_declared = (Selectable::declare_type(), true);

}  // namespace engine
