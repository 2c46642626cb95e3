// src/game/world/EventForAll.hpp — wakes up the enemies and map markers placed under one object some
// seconds after the scene starts.
//
// Rules:
// - At start: with AIActivate, ActiveAI is scheduled `time` seconds later; with
//   mapMarkerActivate, ActiveMapMarker the same (scaled game time).
// - ActiveAI enables, for each direct child in child order, its MeleeAI and then its
//   AIStateMachine; ActiveMapMarker enables each direct child's MapMarker. Grandchildren are
//   never visited.
// - What it wakes starts asleep where scene data writes it so ("enabled": false on the children's
//   MeleeAI, AIStateMachine and MapMarker); it never puts anything to sleep itself.
#pragma once

#include "engine/Component.hpp"

class EventForAll : public engine::Component {
public:
    bool AIActivate = false;         // wake the children's soldiers
    bool mapMarkerActivate = false;  // switch the children's map markers on
    float time = 0.0f;               // seconds from start to the wake-up

    void ActiveAI();
    void ActiveMapMarker();

protected:
    void start() override;

private:
    void set_ai(bool on) const;
    void set_markers(bool on) const;
};
