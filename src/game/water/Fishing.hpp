// src/game/water/Fishing.hpp — a fishing spot: a trigger area by the water with a start button and a
// countdown bar.
//
// States: idle (player away), ready (start button shown), counting (bar shown, button hidden).
// - The player (a collider tagged "Player") walking in shows `startFishingButton` and stops every
//   routine of the component. Several of the player's colliders count as one visit: the first in
//   starts it, the last out ends it.
// - StartFishing (bound to the button): the bar's value to 0, the button hidden; `fishingTime` = a
//   whole number of seconds from 10 to 19 (uniform); the bar shown and tweened to 100 over
//   `fishingTime` (the Tween service, its default easing, scaled time). On completion
//   `finalEvent` runs once and the bar is hidden; the button stays hidden until the player walks
//   out and in again. A StartFishing during a countdown starts it over (the old one never fires).
// - The player walking out: the bar's tweens are killed (no completion), its value set to 0, the
//   button and the bar hidden, every routine stopped: back to idle.
// Unset references skip the steps that need them. The bar's own range must reach 100 (scene data
// sets its maxValue; a slider's default range is 0 to 1). Nothing is stored.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {
class Button;
class Slider;
}  // namespace engine

class Fishing : public engine::Component {
public:
    static constexpr int shortest = 10;  // seconds, the shortest countdown
    static constexpr int longest = 19;   // seconds, the longest countdown

    engine::Ref<engine::Slider> fishingCountDownSlider;  // the countdown bar, 0 to 100
    float fishingTime = 0.0f;                            // seconds of the current countdown
    engine::Ref<engine::Button> startFishingButton;      // shown while ready
    engine::SceneEvent finalEvent;                       // a countdown completed

    void StartFishing();

protected:
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

private:
    static bool is_player(const engine::Collider& other);
    void show_button(bool shown) const;
    void show_bar(bool shown) const;
    void stop_countdown() const;  // kills the bar's tweens, without completion
    void completed();

    int player_contacts_ = 0;
};
