// A gamepad through SDL's game controller events, as the interactive loop reads them: the left
// stick is the movement axes, the triggers, the bumper and the A button the game's buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/Runtime.hpp"
#include "window/WindowEvents.hpp"
#include "window/WindowSession.hpp"

namespace window_gamepad_test {

void push_axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    SDL_PushEvent(&e);
}

void push_button(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

TEST(WindowGamepad, TheSticksAndButtonsReachTheGamesAxesAndButtons) {
    window_support::Session s("Level1");
    steppe::window::EventReader events(s.window);
    engine::Input& in = s.rt().input();
    struct Case {
        const char* what;
        void (*push)();
        float horizontal, vertical;
        bool lt, rt, rb, sprint;
    };
    const Case cases[] = {
        {"left stick forward", [] { push_axis(SDL_CONTROLLER_AXIS_LEFTY, -32767); }, 0, 1, false, false, false, false},
        {"and right", [] { push_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, 1, 1, false, false, false, false},
        {"back to the middle, within the dead zone",
         [] {
             push_axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
             push_axis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
         },
         0, 0, false, false, false, false},
        {"right trigger past half", [] { push_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000); }, 0, 0, false, true,
         false, false},
        {"left trigger too, right let go",
         [] {
             push_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
             push_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
         },
         0, 0, true, false, false, false},
        {"bumper and A",
         [] {
             push_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
             push_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
             push_button(SDL_CONTROLLER_BUTTON_A, true);
         },
         0, 0, false, false, true, true},
        {"all let go",
         [] {
             push_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
             push_button(SDL_CONTROLLER_BUTTON_A, false);
         },
         0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        c.push();
        s.window.handle(events.poll());
        EXPECT_EQ(in.axis("Horizontal"), c.horizontal) << c.what;
        EXPECT_EQ(in.axis("Vertical"), c.vertical) << c.what;
        EXPECT_EQ(in.button("LT"), c.lt) << c.what;
        EXPECT_EQ(in.button("RT"), c.rt) << c.what;
        EXPECT_EQ(in.button("RB"), c.rb) << c.what;
        EXPECT_EQ(in.button("Sprint"), c.sprint) << c.what;
    }
    // A movement key wins over the stick.
    push_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // backwards
    steppe::window::FrameInput input = events.poll();
    input.keys_held = {"w"};
    s.window.handle(input);
    EXPECT_EQ(in.axis("Vertical"), 1.0f);
}

}  // namespace window_gamepad_test
