/*
 * Sends a walker to a random child of a set object, then checks on a repeating timer and picks
 * another point once it has arrived and stands still.
 */
#include "game/world/Halk2.hpp"

#include "engine/Random.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "game/world/Halk.hpp"

void Halk2::start() {
    agent = get_component<platform::NavAgent>();
    head_for_random_point();
    invoke_repeating(&Halk2::Baslangic, 10.0, 0.35);
}

void Halk2::Baslangic() {
    platform::NavAgent* a = agent.get();
    if (!a || !walker_stands(*a)) return;
    head_for_random_point();
}

void Halk2::head_for_random_point() {
    engine::GameObject* points = destinationTransforms.get();
    if (!points || points->children().empty()) return;  // nowhere to go
    // The upper bound of range is exclusive: with 4 children it draws 0 to 3, each a valid index.
    // A count of 0 has already returned above.
    const int count = static_cast<int>(points->children().size());
    engine::GameObject* point = points->child(static_cast<std::size_t>(runtime().random().range(0, count)));
    if (platform::NavAgent* a = agent.get()) a->set_destination(point->transform().position());
}

STEPPE_COMPONENT(Halk2)
    .field("agent", &Halk2::agent)
    .field("destinationTransforms", &Halk2::destinationTransforms)
    .op("Baslangic", &Halk2::Baslangic);
