/*
 * Pushes a set of rigid bodies once at start and offers a clean-up operation for scene data.
 */
#include "game/world/Fracture.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace {
constexpr float burst_force = 650.0f;
}

void Fracture::start() {
    // Each piece's own rotation decides where it flies, so the pieces must be turned outwards
    // beforehand.
    for (const engine::Ref<engine::Rigidbody>& ref : rigidbodies)
        if (engine::Rigidbody* piece = ref.get()) piece->add_force(piece->transform().forward() * burst_force);
}

void Fracture::Destroy() {
    if (engine::GameObject* main = mainObject.get()) runtime().destroy(main);
    runtime().destroy(&game_object());
}

STEPPE_COMPONENT(Fracture)
    .field("mainObject", &Fracture::mainObject)
    .field("rigidbodies", &Fracture::rigidbodies)
    .op("Destroy", &Fracture::Destroy);
