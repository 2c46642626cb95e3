// src/game/world/FollowSteahlt.hpp — a distance watch between two objects.
//
// Rules:
// - A check runs 3 s after start and then every 0.35 s (scaled game time): at a straight-line
//   distance of at least MaxDist, ArrivedMaxDistance; then, the distance taken again, at most
//   MinDist, ArrivedMinDistance. The events fire at every check while their condition holds, not
//   only when it begins to; with MinDist >= MaxDist both can fire in one check (max first).
// - While either object is unset or gone, a check does nothing.
// - Destroy() destroys this component's object (bound by scene data).
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

class FollowSteahlt : public engine::Component {
public:
    engine::Ref<engine::GameObject> FollowingObj;  // the one followed
    engine::Ref<engine::GameObject> FollowerObj;   // the one following
    int MinDist = 0;                               // world units, compared as a float
    int MaxDist = 0;
    engine::SceneEvent ArrivedMinDistance;  // at every check within MinDist
    engine::SceneEvent ArrivedMaxDistance;  // at every check at MaxDist or beyond

    void Check();  // one check (scheduled; callable for tests and the host)
    void Destroy();

protected:
    void start() override;

private:
    bool distance(float& out) const;  // false while an object is missing
};
