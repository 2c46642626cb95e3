// src/game/flow/pause/PauseMenuExample.hpp — the pause menu: its panel shows while the game is paused.
//
// When created it looks for the child "PauseMenuPanel" of its own object and hides it (the error
// "PauseMenuPanel object not found." when there is none). While enabled it listens to
// TavoPause::pauseEvent: true shows the panel, false hides it. ResumeGame() sets the pause status
// to false, which hides the panel through the same listener (when the pause button tells its
// listeners, see TavoPause::useEvent).
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

class PauseMenuExample : public engine::Component {
public:
    engine::Ref<engine::GameObject> panel;  // the child "PauseMenuPanel"; found when created

    void ResumeGame();  // bound to the resume button

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;

private:
    void show(bool paused);
    engine::Subscription listening_;
};
