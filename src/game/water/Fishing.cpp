/*
 * Runs a timed countdown on a slider and fires an event when it completes. Trigger contacts open
 * and close a visit, StartFishing begins the countdown, and the tween service moves the bar until
 * its callback reaches completed(). The slider is also the key by which tweens are killed, so both
 * a restart and a departure cancel the countdown through it.
 */
#include "game/water/Fishing.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "platform/Tween.hpp"

void Fishing::StartFishing() {
    engine::Slider* bar = fishingCountDownSlider.get();
    // Killed before the reset below, so the old tween can neither overwrite the 0 nor complete
    // later.
    stop_countdown();
    if (bar) bar->set_value(0.0f);
    show_button(false);
    // The upper bound is exclusive, so longest + 1 = 20 is what makes 19 possible.
    fishingTime = static_cast<float>(runtime().random().range(shortest, longest + 1));
    if (!bar) return;
    show_bar(true);
    auto& tweens = platform::Tween::of(runtime());
    const platform::TweenId id = tweens.to(
        *bar, [bar] { return bar->value(); }, [bar](float v) { bar->set_value(v); }, 100.0f, fishingTime);
    // The spot may be gone by the end of the countdown; the bar outliving it must not reach it.
    tweens.on_complete(id, [spot = engine::Ref<Fishing>(this)] {
        if (Fishing* f = spot.get()) f->completed();
    });
}

void Fishing::completed() {
    finalEvent.invoke();
    show_bar(false);
}

void Fishing::on_trigger_enter(engine::Collider& other) {
    // With two player colliders, the first finds the count at 0 and goes on; the second finds 1,
    // raises it to 2 and returns.
    if (!is_player(other) || player_contacts_++ > 0) return;
    show_button(true);
    stop_all_routines();
}

void Fishing::on_trigger_exit(engine::Collider& other) {
    // The zero test keeps an unmatched exit from taking the count negative. With two colliders
    // inside, the first exit leaves 1 and returns; the second reaches 0 and ends the visit.
    if (!is_player(other) || player_contacts_ == 0 || --player_contacts_ > 0) return;
    stop_countdown();
    if (engine::Slider* bar = fishingCountDownSlider.get()) bar->set_value(0.0f);
    show_button(false);
    show_bar(false);
    stop_all_routines();
}

bool Fishing::is_player(const engine::Collider& other) { return other.compare_tag("Player"); }

void Fishing::show_button(bool shown) const {
    if (engine::Button* button = startFishingButton.get()) button->game_object().set_active(shown);
}

void Fishing::show_bar(bool shown) const {
    if (engine::Slider* bar = fishingCountDownSlider.get()) bar->game_object().set_active(shown);
}

void Fishing::stop_countdown() const {
    if (engine::Slider* bar = fishingCountDownSlider.get()) platform::Tween::of(runtime()).kill(*bar);
}

STEPPE_COMPONENT(Fishing)
    .field("fishingCountDownSlider", &Fishing::fishingCountDownSlider)
    .field("fishingTime", &Fishing::fishingTime)
    .field("startFishingButton", &Fishing::startFishingButton)
    .field("finalEvent", &Fishing::finalEvent)
    .op("StartFishing", &Fishing::StartFishing);
