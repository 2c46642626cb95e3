/*
 * Drives a deer through its NavAgent and picks its clip from what the agent is doing. Nothing
 * updates the clip per frame, so each change of course is enclosed in Yenile calls and followed by
 * a series of delayed ones that catch the moment of arrival. Death sets a flag that silences those
 * calls, then takes the object's parts away in stages.
 */
#include "game/world/Geyik.hpp"

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/NavAgent.hpp"

void Geyik::start() {
    Yenile();
    // Yenile returns before its own fetch when the scene starts the deer with die set; this call
    // fills the references even then.
    fetch();
}

void Geyik::fetch() {
    agent = get_component<platform::NavAgent>();
    anim = get_component<engine::ClipPlayer>();
}

void Geyik::Yenile() {
    if (die) return;
    fetch();
    const platform::NavAgent* nav = agent.get();
    if (!nav) return;
    // A path still being computed counts as running, whatever the remaining distance says.
    if (!nav->path_pending() && !(nav->remaining_distance() > nav->stopping_distance)) Idle();
    else Run();
}

void Geyik::Idle() {
    if (die) return;
    if (engine::ClipPlayer* clips = anim.get()) clips->cross_fade(idle);
}

void Geyik::Run() {
    if (die) return;
    if (engine::ClipPlayer* clips = anim.get()) clips->cross_fade(run);
}

void Geyik::HitedRun() {
    if (die) return;
    Yenile();
    const float dx = runtime().random().range(-25.0f, 25.0f);
    const float dz = runtime().random().range(-45.0f, 45.0f);
    if (platform::NavAgent* nav = agent.get()) nav->set_destination(transform().position() + glm::vec3(dx, 0, dz));
    Yenile();
    refresh_at(hit_refreshes);
}

void Geyik::Sag() { bolt(8.0f); }

void Geyik::Sol() { bolt(-8.0f); }

void Geyik::bolt(float dz) {
    if (die) return;
    Yenile();
    // From (3, 0, 5), Sag sends the deer to (11, 0, 13) and Sol to (11, 0, -3).
    if (platform::NavAgent* nav = agent.get()) nav->set_destination(transform().position() + glm::vec3(8.0f, 0, dz));
    Yenile();
    refresh_at(side_refreshes);
}

template <std::size_t N> void Geyik::refresh_at(const std::array<double, N>& delays) {
    for (const double delay : delays) invoke(&Geyik::Yenile, delay);
}

void Geyik::Dead() {
    if (die) return;
    // Refreshes may be pending for up to 8 s after a hit; the flag must be set for them not to
    // cross-fade away from the dead clip.
    die = true;
    if (engine::ClipPlayer* clips = anim.get()) clips->play(dead);
    for (const char* sensor : {"Sag", "Sol"})
        for (engine::GameObject* child : game_object().children())
            if (child->alive() && child->name() == sensor) {
                runtime().destroy(child);
                // Leaving at once keeps the loop from walking on through a child list the destroy
                // may have changed; one child per name is removed.
                break;
            }
    runtime().destroy(agent.get());
    invoke(&Geyik::DestroyCapsule, 0.4);
    invoke(&Geyik::Destroy, 2.0);
}

void Geyik::DestroyCapsule() { runtime().destroy(get_component<engine::CapsuleCollider>()); }

void Geyik::Destroy() {
    runtime().destroy(get_component<platform::HealthComponent>());
    runtime().destroy(get_component<engine::ClipPlayer>());
    runtime().destroy(this);
}

STEPPE_COMPONENT(Geyik)
    .field("run", &Geyik::run)
    .field("idle", &Geyik::idle)
    .field("dead", &Geyik::dead)
    .field("anim", &Geyik::anim)
    .field("die", &Geyik::die)
    .field("agent", &Geyik::agent)
    .op("Yenile", &Geyik::Yenile)
    .op("Idle", &Geyik::Idle)
    .op("Run", &Geyik::Run)
    .op("HitedRun", &Geyik::HitedRun)
    .op("Sag", &Geyik::Sag)
    .op("Sol", &Geyik::Sol)
    .op("Dead", &Geyik::Dead)
    .op("DestroyCapsule", &Geyik::DestroyCapsule)
    .op("Destroy", &Geyik::Destroy);
