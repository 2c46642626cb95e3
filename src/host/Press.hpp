// Press: what a finger's tap on a UI object does, shared by the script's `tap` and the window.
//
// Rules:
// - With `component` given, that component is pressed; otherwise the object's Button, or else
//   its Toggle.
// - A Button is clicked, a Toggle clicked (Button::click / Toggle::click: nothing happens for a
//   control that is inactive, disabled or not interactable).
// - Returns false, having done nothing, when there is neither a Button nor a Toggle to press.
#pragma once

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace steppe::host {

bool press(engine::GameObject& object, engine::Component* component = nullptr);

}  // namespace steppe::host
