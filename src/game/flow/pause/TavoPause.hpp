// src/game/flow/pause/TavoPause.hpp — the pause button of a fighting scene, and the run's pause status.
//
// Setting the status to v (SetStatus, TogglePause, Pause, or a listener's ResumeGame):
//   1. status = v, and the log says "Pause status set to True" (or "False")
//   2. v: time scale 0 and the banner shown; otherwise time scale 1 and the banner hidden
//   3. the picture of `instance`: pausedSprite on true, playingSprite on false, when its image
//      and both sprites are set; otherwise the error "Links missing on TavoPause component. ..."
//      and the picture stays
//   4. when `instance` has useEvent set and pauseEvent has a listener, every PauseAction
//      listener is told v
// `status` is one value for the whole run: a scene change keeps it, so leaving a paused scene
// through a menu button (which sets the time scale back to 1) makes the next press resume. The
// loading screen stands still at time scale 0, so the HUD's leave buttons call Over.GameOver
// before they hand the scene name to the scene changer.
//
// Lifecycle: the image is taken from the button's own object when the component is created; at
// start the first pause button of a scene becomes `instance` (when the old one is empty or gone)
// and any later one removes its own scene object, so a scene has one pause button.
#pragma once

#include <functional>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/RunValue.hpp"
#include "engine/SceneEvent.hpp"
#include "engine/ui/Image.hpp"

// A listener of the pause status: called with the new status.
using PauseAction = std::function<void(bool)>;

class TavoPause : public engine::Component {
public:
    static inline engine::RunValue<bool> status{false};                 // true while paused
    static inline engine::RunValue<engine::Ref<TavoPause>> instance{};  // the scene's pause button
    // The PauseAction listeners: pauseEvent->add_listener(action) gives the engine::Subscription
    // that removes it when it dies.
    static inline engine::RunValue<engine::SceneEventOf<bool>> pauseEvent{};

    bool useEvent = false;                       // listeners are told only when set on `instance`
    engine::Sprite pausedSprite, playingSprite;  // the button's picture while paused / playing
    engine::Ref<engine::Image> image;            // the button's own image, taken when created

    // The `Status` property.
    static bool Status() { return status; }
    static void SetStatus(bool value);
    // Both flip the status; bound to the pause button.
    static void TogglePause();
    static void Pause();

    // The static operations as members, so scene data can bind them ("TogglePause", "Pause",
    // "SetStatus" on the button's TavoPause).
    void bound_toggle_pause() { TogglePause(); }
    void bound_pause() { Pause(); }
    void bound_set_status(bool value) { SetStatus(value); }

protected:
    void awake() override;
    void start() override;
};
