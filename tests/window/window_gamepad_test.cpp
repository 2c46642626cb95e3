// A gamepad through SDL's game controller events, as the interactive loop reads them: the left
// stick is the movement axes, the triggers, the bumper and the A button the game's buttons.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "window/WindowEvents.hpp"
#include "window/WindowSession.hpp"

namespace window_gamepad_test {

// The event only joins SDL's queue here; the window sees it once an EventReader polls and the
// polled input is handed on. The value is the raw 16-bit reading, so 32767 is a stick or trigger
// pushed all the way.
void push_axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = value;
    SDL_PushEvent(&e);
}

// The type and the state are set together so that they tell the same story, whichever of the two
// the reader looks at.
void push_button(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// The cases run in order on one session, and each starts from the pad as the one before left it,
// since SDL reports an axis or button only when it changes. Moving, adding or dropping a case
// changes what the later ones must expect.
TEST(WindowGamepad, TheSticksAndButtonsReachTheGamesAxesAndButtons) {
    window_support::Session s("Level1");
    steppe::window::EventReader events(s.window);
    engine::Input& in = s.rt().input();
    // The fields after push hold the whole expected state, not just what changed, so a case also
    // catches an input that moved when it should not have. push is a plain function pointer, so
    // its lambdas can capture nothing.
    struct Case {
        const char* what;
        void (*push)();
        float horizontal, vertical;
        bool lt, rt, rb, sprint;
    };
    // SDL counts a stick's y downwards, so -32767 is forward and must read as +1. "and right"
    // pushes only x, yet expects vertical 1 because the stick is still held forward.
    const Case cases[] = {
        {"left stick forward", [] { push_axis(SDL_CONTROLLER_AXIS_LEFTY, -32767); }, 0, 1, false, false, false, false},
        {"and right", [] { push_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767); }, 1, 1, false, false, false, false},
        {"back to the middle, within the dead zone",
         [] {
             // 3000 of 32767 is about 0.09 of the way: a stick at rest rarely reads exactly 0, and
             // that remainder must not walk the hero.
             push_axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
             push_axis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
         },
         0, 0, false, false, false, false},
        {"right trigger past half", [] { push_axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000); }, 0, 0, false, true,
         false, false},
        {"left trigger too, right let go",
         [] {
             // The right trigger still stands at 30000 from the case before, so it has to be
             // pushed back to 0 for RT to read false.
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
        // Compared exactly, so a full push must come out as 1 with no rounding and the dead zone
        // as a true 0.
        EXPECT_EQ(in.axis("Horizontal"), c.horizontal) << c.what;
        EXPECT_EQ(in.axis("Vertical"), c.vertical) << c.what;
        EXPECT_EQ(in.button("LT"), c.lt) << c.what;
        EXPECT_EQ(in.button("RT"), c.rt) << c.what;
        EXPECT_EQ(in.button("RB"), c.rb) << c.what;
        EXPECT_EQ(in.button("Sprint"), c.sprint) << c.what;
    }
    // A movement key wins over the stick.
    push_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // backwards
    // The stick alone would give -1 here and W gives +1. Expecting exactly 1 shows that the key
    // replaces the stick; adding the two would give 0.
    steppe::window::FrameInput input = events.poll();
    input.keys_held = {"w"};
    s.window.handle(input);
    EXPECT_EQ(in.axis("Vertical"), 1.0f);
}

// Start presses the HUD's pause button as a finger would (the same line); again, it resumes. The
// right stick turns the camera's heading.
TEST(WindowGamepad, StartPausesAsThePauseButtonDoesAndTheRightStickTurnsTheCamera) {
    window_support::Session s("Level1", {.designer = false});
    steppe::window::EventReader events(s.window);
    s.window.frame({});
    // Empties the record of the first frame, so that the comparison below sees only what Start
    // sent.
    s.take_lines();
    push_button(SDL_CONTROLLER_BUTTON_START, true);
    s.window.frame(events.poll());
    push_button(SDL_CONTROLLER_BUTTON_START, false);
    s.window.frame(events.poll());
    // One line for a press and a release over two frames: holding and letting go must not count as
    // two taps.
    EXPECT_EQ(s.take_lines(), std::vector<std::string>{"tap Hud/PauseButton"});
    EXPECT_EQ(s.rt().time_scale(), 0.0) << "the game stands still behind the pause menu";
    push_button(SDL_CONTROLLER_BUTTON_START, true);
    s.window.frame(events.poll());
    push_button(SDL_CONTROLLER_BUTTON_START, false);
    s.window.frame(events.poll());
    EXPECT_EQ(s.rt().time_scale(), 1.0);

    const engine::Camera* camera = engine::Camera::main(s.rt());
    ASSERT_NE(camera, nullptr);
    // Pushed once for thirty frames: later polls find no new event, so the turning goes on only if
    // the reader remembers where the stick stands.
    push_axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    for (int i = 0; i < 30; ++i) s.window.frame(events.poll());
    // The stick is centred and a frame run before the heading is read; otherwise the last step of
    // the turn could pass for drift in the check below.
    push_axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    s.window.frame(events.poll());
    const glm::vec3 f = camera->transform().forward();
    EXPECT_GT(f.x, 0.5f) << "half a second of the stick to the right turns the heading right";
    const glm::vec3 before = f;
    for (int i = 0; i < 10; ++i) s.window.frame(events.poll());
    EXPECT_NEAR(glm::distance(camera->transform().forward(), before), 0.0f, 1e-5f) << "let go, it stays";
}

}  // namespace window_gamepad_test
