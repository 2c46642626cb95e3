// src/game/world/Fracture.hpp — a breakable object bursting apart: its pieces fly off when it starts.
//
// Rules:
// - At start every piece of `rigidbodies` gets one push of 650 N along its own forward (the
//   default force mode: spread over the next physics step, so a piece of mass m leaves at
//   650 / m × 0.02 m/s). Pieces removed meanwhile are skipped.
// - Destroy() destroys `mainObject` (when set) and this component's object (bound by scene data).
// Keep the broken version inactive, or make it from a template, until the moment it breaks.
#pragma once

#include <vector>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/physics/Rigidbody.hpp"

class Fracture : public engine::Component {
public:
    engine::Ref<engine::GameObject> mainObject;               // what Destroy removes besides itself
    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;  // the pieces

    void Destroy();

protected:
    void start() override;
};
