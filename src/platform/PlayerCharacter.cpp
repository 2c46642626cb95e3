#include "platform/PlayerCharacter.hpp"

#include <cmath>

#include <glm/gtx/norm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/VirtualInput.hpp"

namespace platform {

bool is_water(const engine::GameObject& object) { return object.name() == "Water" || object.tag() == "Water"; }

PlayerCharacter* PlayerCharacter::find(engine::Runtime& runtime) { return runtime.find_object_of_type<PlayerCharacter>(); }

bool PlayerCharacter::dead() const {
    const auto* health = get_component<HealthComponent>();
    return health && health->dead();
}

void PlayerCharacter::show_message(const std::string& text, float seconds) {
    message_ = text;
    message_until_ = runtime().real_time() + seconds;
}

std::string PlayerCharacter::message() const {
    return runtime().real_time() < message_until_ ? message_ : std::string();
}

glm::vec3 PlayerCharacter::input_direction() const {
    const glm::vec2 axes{VirtualInput::axis("Horizontal"), VirtualInput::axis("Vertical")};
    if (axes == glm::vec2(0.0f)) return glm::vec3(0.0f);
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    if (auto* camera = engine::Camera::main(runtime())) {
        const glm::vec3 f = camera->transform().forward();
        if (glm::length2(glm::vec2(f.x, f.z)) > 1e-8f) forward = glm::normalize(glm::vec3(f.x, 0.0f, f.z));
    }
    const glm::vec3 right{forward.z, 0.0f, -forward.x};
    glm::vec3 direction = forward * axes.y + right * axes.x;
    const float length = glm::length(direction);
    return length > 1.0f ? direction / length : direction;
}

void PlayerCharacter::update() {
    const double dt = runtime().delta_time();
    velocity_ = glm::vec3(0.0f);
    if (!riding && !dead()) move(dt);
    if (swimming() && !riding) {
        under_water_timer_ += dt;
        if (under_water_interval > 0 && under_water_timer_ >= under_water_interval) {
            under_water_timer_ -= under_water_interval;
            on_under_water.invoke();
        }
    }
}

void PlayerCharacter::move(double dt) {
    const glm::vec3 direction = input_direction();
    if (direction == glm::vec3(0.0f) || dt <= 0) return;
    const float speed = VirtualInput::button(sprint_button) ? sprint_speed : walk_speed;
    const glm::vec3 from = transform().position();
    const glm::vec3 to = from + direction * speed * static_cast<float>(dt);
    transform().set_position(to);
    velocity_ = (to - from) / static_cast<float>(dt);
    transform().look_at(to + direction);
}

void PlayerCharacter::touch_water(engine::Collider& other, int change) {
    if (!is_water(other.game_object())) return;
    const bool was = swimming();
    water_contacts_ = std::max(0, water_contacts_ + change);
    if (!was && swimming()) {
        under_water_timer_ = 0;
        on_swim_start.invoke();
    } else if (was && !swimming()) {
        on_swim_end.invoke();
    }
}

}  // namespace platform

using platform::PlayerCharacter;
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
