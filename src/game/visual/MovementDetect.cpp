/*
 * Waits for the first movement input, fires an event once and removes its own object.
 */
#include "game/visual/MovementDetect.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "platform/VirtualInput.hpp"

void MovementDetect::late_update() {
    if (fired_) return;
    if (platform::VirtualInput::axis("Horizontal") == 0.0f && platform::VirtualInput::axis("Vertical") == 0.0f) return;
    // Set before the handlers run, so a later call stops at the first test.
    fired_ = true;
    OnEnter.invoke();
    runtime().destroy(&game_object());
}

STEPPE_COMPONENT(MovementDetect).field("OnEnter", &MovementDetect::OnEnter);
