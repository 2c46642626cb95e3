/*
 * Switches the object a binding names on or off through set_active; a null target is skipped and
 * no state is kept.
 */
#include "engine/kit/ActiveSwitch.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

namespace engine {

void ActiveSwitch::Show(GameObject* target) {
    if (target) target->set_active(true);
}

void ActiveSwitch::Hide(GameObject* target) {
    if (target) target->set_active(false);
}

}  // namespace engine

using namespace engine;

STEPPE_COMPONENT(ActiveSwitch).op("Show", &ActiveSwitch::Show).op("Hide", &ActiveSwitch::Hide);
