/*
 * Turns its object by following the first touch through its phases. The rotatable flag is the only
 * state carried between frames: a touch beginning on the hero sets it, movement needs it and the
 * end of the touch clears it.
 */
#include "game/flow/menu/RotatePlayer.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"

void RotatePlayer::update() {
    const engine::Input& input = runtime().input();
    // Comes first because front() below needs at least one touch.
    if (input.touch_count() == 0) return;
    const engine::Touch& touch = input.touches().front();
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            if (hero_under(touch.position)) rotatable = true;
            break;
        case engine::TouchPhase::Moved:
            // The sign is reversed: a move of 10 pixels to the right turns the object by -10
            // degrees.
            if (rotatable) transform().rotate(glm::vec3(0.0f, -touch.delta.x, 0.0f));
            break;
        case engine::TouchPhase::Ended:
            log("Touch Phase Ended.");
            rotatable = false;
            break;
        case engine::TouchPhase::Stationary:
        case engine::TouchPhase::Canceled: break;
    }
}

bool RotatePlayer::hero_under(glm::vec2 pixel) const {
    const engine::Camera* camera = engine::Camera::main(runtime());
    if (!camera) return false;
    engine::RaycastHit hit;
    // A miss returns here, so hit is read only after the raycast has reported one.
    if (!runtime().system<engine::Physics>().raycast(camera->screen_point_to_ray(pixel), hit)) return false;
    return hit.collider && hit.collider->game_object().compare_tag("Player");
}

STEPPE_COMPONENT(RotatePlayer).field("rotatable", &RotatePlayer::rotatable);
