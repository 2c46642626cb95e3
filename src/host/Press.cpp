/*
 * Turns a tap into a click on a Button or Toggle.
 */
#include "host/Press.hpp"

#include "engine/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Toggle.hpp"

namespace steppe::host {

bool press(engine::GameObject& object, engine::Component* component) {
    engine::Component* c = component;
    if (!c) c = object.get_component<engine::Button>();
    if (!c) c = object.get_component<engine::Toggle>();
    // A given component of another type gets no fallback to the object's own controls and ends in
    // false.
    if (auto* button = dynamic_cast<engine::Button*>(c)) button->click();
    else if (auto* toggle = dynamic_cast<engine::Toggle*>(c)) toggle->click();
    else return false;
    return true;
}

}  // namespace steppe::host
