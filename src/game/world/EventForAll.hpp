// src/game/world/EventForAll.hpp — wakes up the enemies and map markers placed under one object some
// seconds after the scene starts.
//
// Rules:
// - At start: with AIActivate, ActiveAI is scheduled `time` seconds later; with
//   mapMarkerActivate, ActiveMapMarker the same (scaled game time).
// - ActiveAI enables, for each direct child in child order, its MeleeAI and then its
//   AIStateMachine; ActiveMapMarker enables each direct child's MapMarker. Grandchildren are
//   never visited.
// - Scene data cannot write a component as disabled, so `sleepAtStart` puts to sleep, when this
//   component awakes, what it will wake: the MeleeAI and AIStateMachine of each direct child
//   (with AIActivate) and their MapMarkers (with mapMarkerActivate). Children added after that
//   are left as they are.
#pragma once

#include "engine/Component.hpp"

class EventForAll : public engine::Component {
public:
    bool AIActivate = false;         // wake the children's soldiers
    bool mapMarkerActivate = false;  // switch the children's map markers on
    float time = 0.0f;               // seconds from start to the wake-up
    bool sleepAtStart = false;       // at awake: switch off what the wake-up switches on

    void ActiveAI();
    void ActiveMapMarker();

protected:
    void awake() override;
    void start() override;

private:
    void set_ai(bool on) const;
    void set_markers(bool on) const;
};
