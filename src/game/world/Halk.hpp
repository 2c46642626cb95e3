// src/game/world/Halk.hpp — a townsperson that walks back and forth between where it stood at start and
// one target point.
//
// Order: start keeps the position as StartPos, fetches its own NavAgent, sends it to Hedef and
// schedules Baslangic first after 10 s, then every 0.35 s (scaled time), for the walker's life.
// Baslangic: Hedef takes the walker's current height; a walker whose path is still pending, that
// has more than its stopping distance to go, or that has a path and moves, is left alone; one
// that has arrived and stands heads for Hedef when the agent's destination differs from Hedef in
// x or z (compared exactly), and for StartPos otherwise. A target off the walkable area is
// projected by the agent, so the walker heads for it again at every check and never turns back.
// Without an agent nothing walks.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "platform/NavAgent.hpp"

class Halk : public engine::Component {
public:
    engine::Ref<platform::NavAgent> agent;  // its own, fetched at start
    glm::vec3 StartPos{0.0f};               // its position at start
    glm::vec3 Hedef{0.0f};                  // the target; its height follows the walker's

    void Baslangic();  // the 0.35-second check

protected:
    void start() override;
};

// The shared part of the walkers' checks: true when the agent has arrived and stands (no path
// pending, within its stopping distance, and not moving along a path).
bool walker_stands(const platform::NavAgent& agent);
