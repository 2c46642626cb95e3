/*
 * Polls the distance between two objects on a timer and raises scene events at its far and near
 * limits. Check does the comparing and keeps no memory of earlier results, so bindings must bear
 * being run repeatedly.
 */
#include "game/world/FollowSteahlt.hpp"

#include <glm/glm.hpp>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace {
constexpr double first_check = 3.0;
constexpr double check_interval = 0.35;
}  // namespace

void FollowSteahlt::start() { invoke_repeating(&FollowSteahlt::Check, first_check, check_interval); }

bool FollowSteahlt::distance(float& out) const {
    const engine::GameObject* a = FollowingObj.get();
    const engine::GameObject* b = FollowerObj.get();
    // On false, out is left untouched, so callers must test the result before reading it.
    if (!a || !b) return false;
    out = glm::distance(a->transform().position(), b->transform().position());
    return true;
}

void FollowSteahlt::Check() {
    float d = 0.0f;
    if (!distance(d)) return;
    // With MinDist 2 and MaxDist 10, a distance of 10 fires this event, 5 fires neither and 2
    // fires the other.
    if (d >= static_cast<float>(MaxDist)) ArrivedMaxDistance.invoke();
    // Taken again: a binding of the first event may have moved either object.
    if (distance(d) && d <= static_cast<float>(MinDist)) ArrivedMinDistance.invoke();
}

void FollowSteahlt::Destroy() { runtime().destroy(&game_object()); }

STEPPE_COMPONENT(FollowSteahlt)
    .field("FollowingObj", &FollowSteahlt::FollowingObj)
    .field("FollowerObj", &FollowSteahlt::FollowerObj)
    .field("MinDist", &FollowSteahlt::MinDist)
    .field("MaxDist", &FollowSteahlt::MaxDist)
    .field("ArrivedMinDistance", &FollowSteahlt::ArrivedMinDistance)
    .field("ArrivedMaxDistance", &FollowSteahlt::ArrivedMaxDistance)
    .op("Check", &FollowSteahlt::Check)
    .op("Destroy", &FollowSteahlt::Destroy);
