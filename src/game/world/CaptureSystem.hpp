// src/game/world/CaptureSystem.hpp — a capture zone: the player takes it by standing in its trigger
// for `captureTime` seconds while enemy soldiers keep appearing around it.
//
// Needs on its object: a trigger collider, and three marker children by index: 0 shown while
// the zone waits for the player, 1 while the capture runs, 2 once it is captured (a missing
// child is skipped). `captureSlider` (range 0 to 100) is the progress bar; its child 0 is what
// Survivors shows.
//
// Rules:
// - Spawner runs from start for the zone's whole life: wait `spawnTime` seconds (read before
//   every wait; 0 or less waits one frame), then, while `spawnerActive`, make one soldier: a
//   template drawn from `enemyType`, then a point drawn from `spawnPoints`, at the point's
//   position with no rotation, its MeleeAI aimed at the player (targets by distance, field of
//   view 150, detection 150 and 150, patrol, wander and chase speed 1.5); every copy joins
//   `spawnedEnemies`. The flag is read only after a wait, so the first soldier comes between 0
//   and `spawnTime` seconds after the player enters. An empty list spawns nothing that cycle.
//   Like every routine it ends when the zone's object is deactivated, and is not started again.
// - A copy is made as its template is written: active, its soldier awake and thinking at once.
// - Only a collider whose object is tagged "Player" starts (enter) or abandons (exit) a capture,
//   and only while the zone's own collider is on: once captured it reacts to nobody, also not to
//   the exit that switching its collider off reports.
// - Enter: spawning on, the bar shown, child 0 hidden, child 1 shown, the bar tweened from where
//   it stands to 100 over `captureTime` s (the tween role's default easing).
// - Exit: the bar hidden, child 0 shown, child 1 hidden, the bar's tweens stopped without their
//   completion, its value 0, spawning off. Soldiers already made stay.
// - The bar full: "Captured" logged, `finalEvent` (once), CloseSlider 4 s later, spawning off,
//   the zone's collider off, child 1 hidden, child 2 shown.
// - Survivors: each living soldier of `spawnedEnemies` (a MeleeAI with health above 0; others,
//   dead ones and removed ones are skipped) gets a listener on its death that adds one point to
//   `canBari`, and counts one more in `experienceReq`; then canBari's goal becomes
//   `experienceReq`. A second run counts again on top, and each soldier counted twice then
//   adds two points when it dies. The listeners end with the zone.
#pragma once

#include <vector>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/ui/Slider.hpp"
#include "game/player/CanBari.hpp"

class CaptureSystem : public engine::Component {
public:
    int captureTime = 0;                                          // seconds the player must stay inside
    int spawnTime = 0;                                            // seconds between spawns
    bool spawnerActive = false;                                   // the player is inside, not yet captured
    engine::Ref<engine::Slider> captureSlider;                    // the progress bar, 0 to 100
    std::vector<engine::TemplateAsset> enemyType;                 // soldier templates (with a MeleeAI)
    std::vector<engine::Ref<engine::GameObject>> spawnPoints;     // where soldiers appear
    engine::SceneEvent finalEvent;                                // once, at the capture
    std::vector<engine::Ref<engine::GameObject>> spawnedEnemies;  // every soldier made, in order
    engine::Ref<CanBari> canBari;                                 // found at start
    int experienceReq = 0;                                        // survivors counted so far

    engine::Routine Spawner();
    void Survivors();
    void CloseSlider();

    bool captured() const { return captured_; }
    bool collider_enabled() const;  // the zone's trigger still takes part (false once captured)
    int spawned_count() const { return static_cast<int>(spawnedEnemies.size()); }

protected:
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

private:
    bool reacts_to(const engine::Collider& other) const;
    void spawn_one();
    void show_child(std::size_t index, bool shown) const;
    void show_bar(bool shown) const;
    void bar_full();

    bool captured_ = false;
    std::vector<engine::Subscription> survivor_listeners_;
};
