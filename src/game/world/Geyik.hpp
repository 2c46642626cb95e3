// src/game/world/Geyik.hpp — the deer: it grazes where it stands, bolts to one side when the player
// comes near one of its flanks, runs off when it is hurt, and dies.
//
// Needs on its object: a NavAgent, a ClipPlayer with the clips named by `run`, `idle` and `dead`,
// a capsule collider, and two direct children named "Sag" (right) and "Sol" (left), its side
// sensors: each a trigger collider with a ColDetect. Its HealthComponent's damage and death events
// are bound in scene data to HitedRun and Dead.
//
// Order and operations:
//   start        Yenile; fetch the NavAgent and the ClipPlayer
//   Yenile       fetch the NavAgent and the ClipPlayer again; cross-fade to `idle` when the agent
//                is not computing a path and its remaining distance is not greater than its
//                stopping distance, else to `run`. Between refreshes the clip is not updated.
//   HitedRun     Yenile; the destination becomes the deer's position moved by a random real from
//                -25 to 25 along world x, then one from -45 to 45 along world z (drawn in that
//                order; the height stays); Yenile; then 33 more Yenile calls, from 0.5 s to 8 s
//                (hit_refreshes). A hit while fleeing draws again and adds 33 more.
//   Sag / Sol    Yenile; the destination becomes the position + 8 along world x and + 8 (Sag) or
//                - 8 (Sol) along world z, whichever way the deer faces; Yenile; then 22 more
//                Yenile calls, from 0.5 s to 5.5 s (side_refreshes)
//   Dead         `die` set; the `dead` clip plays; the children "Sag" and "Sol" are destroyed (a
//                missing one is skipped); the NavAgent is destroyed; DestroyCapsule after 0.4 s,
//                Destroy after 2 s
//   DestroyCapsule  destroys the capsule collider
//   Destroy      destroys the HealthComponent, the ClipPlayer and this Geyik; the body stays
// Once `die` is set, HitedRun, Sag, Sol, Yenile, Idle, Run and Dead do nothing, the refreshes still
// scheduled included. A step whose agent or clip player is missing is skipped.
// The deer is tagged "Animal" in the shipped content: no enemy, so the wolf, the allies and the
// finder that faces enemies leave it alone; the hero's sword strikes "Enemy" and "Animal" alike,
// and arrows strike anything with health.
#pragma once

#include <array>
#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class ClipPlayer;
}
namespace platform {
class NavAgent;
}

class Geyik : public engine::Component {
public:
    // Delays, in seconds, of the refreshes after a hit and after a side bolt.
    static constexpr std::array<double, 33> hit_refreshes{
        0.5,  1,   1.5,  1.75, 2,    2.25, 2.5,  2.75, 3,    3.15, 3.25, 3.35, 3.5,  3.65, 3.75, 3.85, 4,
        4.25, 4.5, 4.75, 5,    5.25, 5.5,  5.75, 6,    6.25, 6.5,  6.75, 7,    7.25, 7.5,  7.75, 8};
    static constexpr std::array<double, 22> side_refreshes{
        0.5, 1, 1.5, 1.75, 2, 2.25, 2.5, 2.75, 3, 3.15, 3.25, 3.35, 3.5, 3.65, 3.75, 3.85, 4, 4.25, 4.5, 4.75, 5, 5.5};

    std::string run, idle, dead;            // clip names on the ClipPlayer
    engine::Ref<engine::ClipPlayer> anim;   // its own, fetched at start and by each Yenile
    bool die = false;                       // dead: every operation but the removal steps does nothing
    engine::Ref<platform::NavAgent> agent;  // its own, fetched at start and by each Yenile

    void Yenile();
    void Idle();  // cross-fade to `idle`
    void Run();   // cross-fade to `run`
    void HitedRun();
    void Sag();
    void Sol();
    void Dead();
    void DestroyCapsule();
    void Destroy();

protected:
    void start() override;

private:
    void fetch();
    void bolt(float dz);
    template <std::size_t N> void refresh_at(const std::array<double, N>& delays);
};
