/*
 * Moves the player's character by steering input, on land or in water, and keeps its swimming
 * state and on-screen message. Each update() clears the velocity, moves unless riding or dead,
 * then advances the under-water timer. Swimming follows from the water contacts reported to
 * touch_water(), which also raises the start and end events. While enabled, the character is the
 * navigation's focus.
 */
#include "platform/PlayerCharacter.hpp"

#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/Steering.hpp"
#include "platform/VirtualInput.hpp"

namespace platform {

PlayerCharacter* PlayerCharacter::find(engine::Runtime& runtime) {
    return runtime.find_object_of_type<PlayerCharacter>();
}

// Without a HealthComponent the character is never dead.
bool PlayerCharacter::dead() const {
    const auto* health = get_component<HealthComponent>();
    return health && health->dead();
}

// Real time is used, so a message runs out even while game time is slowed or paused. A new message
// replaces the one showing.
void PlayerCharacter::show_message(const std::string& text, float seconds) {
    message_ = text;
    message_until_ = runtime().real_time() + seconds;
}

std::string PlayerCharacter::message() const {
    return runtime().real_time() < message_until_ ? message_ : std::string();
}

void PlayerCharacter::on_enable() { runtime().system<engine::Navigation>().set_focus(&game_object()); }

void PlayerCharacter::on_disable() {
    engine::Navigation& nav = runtime().system<engine::Navigation>();
    // The focus is cleared only if it is still this object, so a character that has taken over
    // since keeps it.
    if (nav.focus() == &game_object()) nav.set_focus(nullptr);
}

void PlayerCharacter::update() {
    const double dt = runtime().delta_time();
    velocity_ = glm::vec3(0.0f);
    if (!riding && !dead()) move(dt);
    if (swimming() && !riding) {
        under_water_timer_ += dt;
        if (under_water_interval > 0 && under_water_timer_ >= under_water_interval) {
            // Subtracting instead of zeroing keeps the overshoot: with an interval of 1.0, a timer
            // at 1.02 goes on from 0.02, so the events do not drift with the frame rate.
            under_water_timer_ -= under_water_interval;
            on_under_water.invoke();
        }
    }
}

void PlayerCharacter::move(double dt) {
    const glm::vec3 direction = steering_direction(runtime());
    // The dt test also guards the division below, as a paused frame can have zero length.
    if (direction == glm::vec3(0.0f) || dt <= 0) return;
    const float speed = VirtualInput::button(sprint_button) ? sprint_speed : walk_speed;
    const glm::vec3 from = transform().position();
    const glm::vec3 move = direction * speed * static_cast<float>(dt);
    // In water the character swims freely; on land it keeps to the walkable surface.
    const glm::vec3 to = swimming() ? from + move : move_on_surface(runtime(), from, move);
    transform().set_position(to);
    // Taken from the distance really covered, so a character held back by a wall reports less than
    // its walking speed.
    velocity_ = (to - from) / static_cast<float>(dt);
    // Faces where the player steers, even when the surface diverts the step.
    transform().look_at(to + direction);
}

void PlayerCharacter::touch_water(engine::Collider& other, int change) {
    switch (water_.touch(other, change)) {
        case WaterContacts::Change::Entered:
            // Restarting the count gives each swim a full interval before its first under-water
            // event.
            under_water_timer_ = 0;
            on_swim_start.invoke();
            break;
        case WaterContacts::Change::Left: on_swim_end.invoke(); break;
        case WaterContacts::Change::None: break;
    }
}

}  // namespace platform

using platform::PlayerCharacter;
// riding is a writable field, so scene data or the host can switch walking off and on.
STEPPE_COMPONENT(PlayerCharacter)
    .field("walkSpeed", &PlayerCharacter::walk_speed)
    .field("sprintSpeed", &PlayerCharacter::sprint_speed)
    .field("sprintButton", &PlayerCharacter::sprint_button)
    .field("messageSeconds", &PlayerCharacter::message_seconds)
    .field("underWaterInterval", &PlayerCharacter::under_water_interval)
    .field("arrowManager", &PlayerCharacter::arrow_manager)
    .field("onSwimStart", &PlayerCharacter::on_swim_start)
    .field("onSwimEnd", &PlayerCharacter::on_swim_end)
    .field("onUnderWater", &PlayerCharacter::on_under_water)
    .field("riding", &PlayerCharacter::riding)
    .view("dead", &PlayerCharacter::dead)
    .view("swimming", &PlayerCharacter::swimming)
    .view("message", &PlayerCharacter::message)
    .op("ShowMessage", &PlayerCharacter::ShowMessage);
