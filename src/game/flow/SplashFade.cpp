/*
 * Plays a timed splash and then changes the scene, as one routine that calls three steps which are
 * also registered as operations. The steps return at once, so the waits between them in the
 * routine alone set the pace.
 */
#include "game/flow/SplashFade.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"

namespace {

// Shorter than the 2.5 s wait that follows, so the image stands at full alpha for 1.0 s before it
// fades out.
constexpr float fade_in_seconds = 1.5f;
constexpr double shown_seconds = 2.5;
constexpr float fade_out_seconds = 3.4f;
// Slightly shorter than the 3.4 s fade, so the load is requested 0.05 s before the fade would
// finish.
constexpr double faded_seconds = 3.35;
constexpr double linger_seconds = 5.5;

}  // namespace

void SplashFade::start() { start_routine(sequence()); }

engine::Routine SplashFade::sequence() {
    FadeIn();
    co_await engine::wait(shown_seconds);
    FadeOut();
    co_await engine::wait(faded_seconds);
    Yukle();
    co_await engine::wait(linger_seconds);
}

void SplashFade::FadeIn() {
    if (!splashImage) return;
    // The zero-length fade fixes the starting point; without it the next fade would begin from
    // whatever alpha is drawn at that moment.
    splashImage->cross_fade_alpha(0.0f, 0.0f, false);
    splashImage->cross_fade_alpha(1.0f, fade_in_seconds, false);
}

void SplashFade::FadeOut() {
    if (splashImage) splashImage->cross_fade_alpha(0.0f, fade_out_seconds, false);
}

void SplashFade::Yukle() {
    if (!loadLevel.empty()) runtime().scenes().load_scene(loadLevel);
}

STEPPE_COMPONENT(SplashFade)
    .field("splashImage", &SplashFade::splashImage)
    .field("loadLevel", &SplashFade::loadLevel)
    .op("FadeIn", &SplashFade::FadeIn)
    .op("FadeOut", &SplashFade::FadeOut)
    .op("Yukle", &SplashFade::Yukle);
