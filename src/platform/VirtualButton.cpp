/*
 * Registers the button component with its one field.
 */
#include "platform/VirtualButton.hpp"

#include "engine/Registry.hpp"

using platform::VirtualButton;
STEPPE_COMPONENT(VirtualButton).field("button", &VirtualButton::button);
