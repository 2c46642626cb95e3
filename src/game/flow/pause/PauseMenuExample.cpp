/*
 * Keeps a child panel in step with the pause event; resuming goes through TavoPause, so the panel
 * closes by the event and not directly.
 */
#include "game/flow/pause/PauseMenuExample.hpp"

#include "engine/Registry.hpp"
#include "game/flow/pause/TavoPause.hpp"

void PauseMenuExample::awake() {
    panel = game_object().find_child("PauseMenuPanel");
    if (!panel) {
        log_error("PauseMenuPanel object not found.");
        return;
    }
    panel->set_active(false);
}

void PauseMenuExample::on_enable() {
    // The handler captures this, so the subscription is held only while the component is enabled.
    listening_ = TavoPause::pauseEvent->add_listener([this](bool paused) { show(paused); });
}

void PauseMenuExample::on_disable() { listening_.reset(); }

void PauseMenuExample::show(bool paused) {
    if (engine::GameObject* p = panel.get()) p->set_active(paused);
}

void PauseMenuExample::ResumeGame() { TavoPause::SetStatus(false); }

STEPPE_COMPONENT(PauseMenuExample).op("ResumeGame", &PauseMenuExample::ResumeGame);
