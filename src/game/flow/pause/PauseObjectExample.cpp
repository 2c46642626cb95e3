/*
 * Tints a sprite by the pause event, listening only between on_enable and on_disable.
 */
#include "game/flow/pause/PauseObjectExample.hpp"

#include "engine/Color.hpp"
#include "engine/Registry.hpp"
#include "game/flow/pause/TavoPause.hpp"

void PauseObjectExample::on_enable() {
    listening_ = TavoPause::pauseEvent->add_listener([this](bool paused) { show(paused); });
}

// The sprite keeps its last colour while disabled, and after enabling until the next event.
void PauseObjectExample::on_disable() { listening_.reset(); }

void PauseObjectExample::show(bool paused) {
    if (engine::SpriteRenderer* sprite = image.get())
        sprite->color = paused ? engine::Color::blue() : engine::Color::white();
}

STEPPE_COMPONENT(PauseObjectExample).field("image", &PauseObjectExample::image);
