/*
 * Sends a walker back and forth between its starting point and Hedef. A repeating check waits
 * until the agent stands, then reads its current destination to tell which end comes next, so no
 * separate direction flag is kept.
 */
#include "game/world/Halk.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Transform.hpp"

bool walker_stands(const platform::NavAgent& agent) {
    if (agent.path_pending()) return false;
    if (agent.remaining_distance() > agent.stopping_distance) return false;
    return !(agent.has_path() && agent.velocity() != glm::vec3(0.0f));
}

void Halk::start() {
    StartPos = transform().position();
    agent = get_component<platform::NavAgent>();
    if (platform::NavAgent* a = agent.get()) a->set_destination(Hedef);
    invoke_repeating(&Halk::Baslangic, 10.0, 0.35);
}

void Halk::Baslangic() {
    // The target takes the walker's present height, so Hedef.y from scene data serves only the
    // first leg.
    Hedef.y = transform().position().y;
    platform::NavAgent* a = agent.get();
    if (!a || !walker_stands(*a)) return;
    const glm::vec3 heading = a->destination_point();
    // Height is left out because Hedef.y is rewritten at every check.
    const bool off_target = heading.x != Hedef.x || heading.z != Hedef.z;
    a->set_destination(off_target ? Hedef : StartPos);
}

STEPPE_COMPONENT(Halk)
    .field("agent", &Halk::agent)
    .field("StartPos", &Halk::StartPos)
    .field("Hedef", &Halk::Hedef)
    .op("Baslangic", &Halk::Baslangic);
