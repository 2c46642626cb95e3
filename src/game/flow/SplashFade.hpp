// SplashFade: the splash sequence. When it starts, a routine in scaled game time:
//   FadeIn   the splash image's drawn alpha is set to 0, then cross-fades to 1 over 1.5 s
//   wait 2.5 s
//   FadeOut  cross-fade to 0 over 3.4 s
//   wait 3.35 s
//   Yukle    the scene named loadLevel replaces this one directly (no loading screen)
//   wait 5.5 s, then end (the scene change normally ends the routine first)
// So the next scene is active from 5.85 s after the start.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Routine.hpp"
#include "engine/ui/Image.hpp"

class SplashFade : public engine::Component {
public:
    engine::Ref<engine::Image> splashImage;  // the full-screen splash picture
    std::string loadLevel;                   // the scene loaded at the end; unset: none

    void FadeIn();
    void FadeOut();
    void Yukle();

protected:
    void start() override;

private:
    engine::Routine sequence();
};
