// src/game/world/Halk2.hpp — a townsperson that walks from point to point of a set, picked at random.
//
// The points are the positions of the direct children of destinationTransforms, read when a
// point is picked (a child added or removed later counts). Start fetches its own NavAgent, sends
// it to a random point and schedules Baslangic first after 10 s, then every 0.35 s. Baslangic
// picks a new random point once the walker has arrived and stands (see walker_stands); the same
// point may come again, so a set of one point makes a walker that stands there, choosing it again
// at every check. Without points or without an agent nothing walks.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "platform/NavAgent.hpp"

class Halk2 : public engine::Component {
public:
    engine::Ref<platform::NavAgent> agent;                  // its own, fetched at start
    engine::Ref<engine::GameObject> destinationTransforms;  // its direct children are the points

    void Baslangic();  // the 0.35-second check

protected:
    void start() override;

private:
    void head_for_random_point();
};
