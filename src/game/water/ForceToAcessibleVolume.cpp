/*
 * Turns trigger contacts with one layer into an inside or outside state and, while outside, pushes
 * the body towards an anchor point on each physics step. The exit handler records the direction of
 * leaving, pull_back uses it to look for a closer anchor on the volume's surface, and a renewed
 * contact ends the pull.
 */
#include "game/water/ForceToAcessibleVolume.hpp"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace {

constexpr float no_length = 1e-6f;  // shorter vectors have no direction

}  // namespace

void ForceToAcessibleVolume::start() {
    rigidbody = get_component<engine::Rigidbody>();
    lastContanctPosition = previousPosition = transform().position();
}

void ForceToAcessibleVolume::fixed_update() {
    // Reset first, so pull() reads 0 after a step that adds no force.
    pull_ = 0.0f;
    engine::Rigidbody* body = rigidbody.get();
    if (outsideVolume && body) pull_back(*body);
    // Saved last: on_trigger_exit subtracts it from the current position to get the direction of
    // leaving.
    previousPosition = transform().position();
}

void ForceToAcessibleVolume::pull_back(engine::Rigidbody& body) {
    const glm::vec3 position = transform().position();
    glm::vec3 d = position - lastContanctPosition;
    float distance = glm::length(d);
    engine::RaycastHit hit;
    const std::uint32_t volume = engine::Layers::bit(accesibleVolumeLayer);
    // The ray is only as long as the distance to the old anchor, so a hit never moves the anchor
    // farther away.
    if (runtime().system<engine::Physics>().raycast(position, -lastContactNormal, hit, distance, volume)) {
        lastContanctPosition = hit.point;
        lastContactNormal = hit.normal;
        d = position - lastContanctPosition;
        distance = glm::length(d);
    }
    if (distance < no_length) return;
    // With distance 3, exponent 2 and maxForce 5, the power gives 9 and the cap brings it to 5. A
    // negative maxForce counts as 0.
    pull_ = std::min(std::max(std::pow(distance, distanceExponent), 0.0f), std::max(maxForce, 0.0f));
    // A cap of 0 or below, or a pull that is not a number, pushes nothing.
    if (!(pull_ > 0.0f)) {
        // Written back because a NaN would otherwise remain visible through pull().
        pull_ = 0.0f;
        return;
    }
    // -d / distance has length 1, so the force's magnitude is pull_; the early return above keeps
    // the divisor from being zero.
    body.add_force(-d / distance * pull_);
}

bool ForceToAcessibleVolume::on_volume(const engine::Collider& other) const {
    return other.game_object().layer() == accesibleVolumeLayer;
}

void ForceToAcessibleVolume::back_inside(const engine::Collider& other) {
    // Once inside, further stay contacts end here, so the anchor remains at the point of return
    // and does not follow the body.
    if (!outsideVolume || !on_volume(other)) return;
    lastContanctPosition = transform().position();
    outsideVolume = false;
}

void ForceToAcessibleVolume::on_trigger_exit(engine::Collider& other) {
    if (!on_volume(other)) return;
    outsideVolume = true;
    const glm::vec3 moved = transform().position() - previousPosition;
    const float length = glm::length(moved);
    lastContactNormal = length < no_length ? glm::vec3(0.0f) : moved / length;
}

STEPPE_COMPONENT(ForceToAcessibleVolume)
    .field("maxForce", &ForceToAcessibleVolume::maxForce)
    .field("distanceExponent", &ForceToAcessibleVolume::distanceExponent)
    .field("accesibleVolumeLayer", &ForceToAcessibleVolume::accesibleVolumeLayer)
    .field("lastContanctPosition", &ForceToAcessibleVolume::lastContanctPosition)
    .field("lastContactNormal", &ForceToAcessibleVolume::lastContactNormal)
    .field("previousPosition", &ForceToAcessibleVolume::previousPosition)
    .field("outsideVolume", &ForceToAcessibleVolume::outsideVolume)
    .field("rigidbody", &ForceToAcessibleVolume::rigidbody)
    .view("pull", &ForceToAcessibleVolume::pull);
