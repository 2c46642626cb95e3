/*
 * Holds the run's pause state and carries each change to the clock, the banner, the button's
 * picture and the listeners. Toggles and direct calls all meet in SetStatus, which is static and
 * therefore reaches the picture and useEvent through `instance`. That reference is filled in
 * start(), after awake() has taken the image.
 */
#include "game/flow/pause/TavoPause.hpp"

#include "game/base/ReklamScript.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace {

constexpr const char* links_missing =
    "Links missing on TavoPause component. Please check the tavoPauseButton object for missing references.";

void show_picture(bool paused) {
    TavoPause* button = TavoPause::instance->get();
    engine::Image* image = button ? button->image.get() : nullptr;
    if (!image || !button->pausedSprite || !button->playingSprite) {
        // Only the picture is given up here; SetStatus goes on to tell the listeners.
        if (engine::Runtime* rt = engine::Runtime::current()) rt->log_error(links_missing);
        return;
    }
    image->sprite = paused ? button->pausedSprite : button->playingSprite;
}

}  // namespace

// There is no early return for an unchanged value: setting true twice repeats the log, the banner
// call and the event. Listeners come last, so they already see the new status, time scale and
// picture.
void TavoPause::SetStatus(bool value) {
    status = value;
    engine::Runtime* rt = engine::Runtime::current();
    if (rt) {
        rt->log(value ? "Pause status set to True" : "Pause status set to False");
        rt->set_time_scale(value ? 0.0 : 1.0);
    }
    if (value) ReklamScript::BannerGoster();
    else ReklamScript::BannerGizle();
    show_picture(value);
    const TavoPause* button = instance->get();
    if (button && button->useEvent && pauseEvent->listener_count() > 0) pauseEvent->invoke(value);
}

void TavoPause::TogglePause() { SetStatus(!status); }

void TavoPause::Pause() { SetStatus(!status); }

void TavoPause::awake() { image = get_component<engine::Image>(); }

void TavoPause::start() {
    if (!instance->get()) {
        instance = engine::Ref<TavoPause>(this);
        return;
    }
    // The comparison keeps the registered button from destroying its own object.
    if (instance->get() != this) runtime().destroy(&game_object());
}

STEPPE_COMPONENT(TavoPause)
    .field("useEvent", &TavoPause::useEvent)
    .field("pausedSprite", &TavoPause::pausedSprite)
    .field("playingSprite", &TavoPause::playingSprite)
    .op("TogglePause", &TavoPause::bound_toggle_pause)
    .op("Pause", &TavoPause::bound_pause)
    .op("SetStatus", &TavoPause::bound_set_status);
