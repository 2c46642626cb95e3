/*
 * Drains SDL's event queue into one FrameInput per poll() call. Each event goes to ImGui first,
 * then to the window's own handling, where pad_event(), pointer_event() and finger_event() take
 * the controller, mouse and touch events. One-off happenings such as presses, typed text and wheel
 * turns are gathered in the fresh FrameInput, while lasting state (held keys and buttons, sticks,
 * the pointer's place) lives in the reader and is copied out after the loop. A press and release
 * within one poll therefore both show, though the button is no longer held.
 */
#include "window/WindowEvents.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace steppe::window {

namespace {

std::string key_name(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Designer keys; true when the key was one.
bool designer_key(SDL_Keycode key, FrameInput& input) {
    switch (key) {
        case SDLK_F1: input.toggle_designer = true; return true;
        case SDLK_F5: input.toggle_pause = true; return true;
        case SDLK_F6: input.step_once = true; return true;
        // Speed steps add up within a poll: two presses of F8 and one of F7 give +1.
        case SDLK_F7: input.speed_change -= 1; return true;
        case SDLK_F8: input.speed_change += 1; return true;
        case SDLK_F9: input.toggle_follow = true; return true;
        case SDLK_F10: input.fit = true; return true;
        default: return false;
    }
}

}  // namespace

EventReader::EventReader(GameWindow& window) : window_(window) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // without one, no gamepad: the keys still work
}

EventReader::~EventReader() {
    // The handles are closed while the controller subsystem still runs, so this comes before
    // quitting it.
    for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

FrameInput EventReader::poll() {
    FrameInput input;
    const float ratio = window_.pixel_ratio();  // points to drawing pixels
    if (!pointer_known_) {
        // Until the mouse reports itself, where SDL last saw it; then where its events put it.
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        // SDL reports the mouse in points, so the place is scaled to drawing pixels like those of
        // the mouse events.
        pointer_ = glm::vec2(static_cast<float>(mx), static_cast<float>(my)) * ratio;
    }
    input.pointer = pointer_;
    // Read once before the loop, so the answer holds for the whole batch, even if an event in it
    // changes the focus.
    const bool typing = ImGui::GetIO().WantTextInput;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: pad_event(e); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 0, h = 0;
                    // The renderer's output size is in drawing pixels, which can exceed the
                    // window's size in points on a dense display. Several resizes in one poll
                    // leave the last one.
                    SDL_GetRendererOutputSize(SDL_GetRenderer(SDL_GetWindowFromID(e.window.windowID)), &w, &h);
                    input.resized = {w, h};
                }
                break;
            case SDL_KEYDOWN:
                if (typing) break;
                // Stands before the repeat check so that repeats are listed too; everything after
                // that check happens once per physical press.
                input.keys_pressed.push_back(key_name(e.key.keysym.sym));
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_BACKSPACE) input.backspace = true;
                if (e.key.keysym.sym == SDLK_RETURN) input.enter = true;
                if (!designer_key(e.key.keysym.sym, input)) {
                    const std::string name = key_name(e.key.keysym.sym);
                    // A name is kept once, however many key-down events arrive without a key-up.
                    if (std::find(held_.begin(), held_.end(), name) == held_.end()) held_.push_back(name);
                }
                break;
            // Handled even while a text field has the focus: a key pressed before the field was
            // focused would otherwise stay held after its release.
            case SDL_KEYUP: std::erase(held_, key_name(e.key.keysym.sym)); break;
            case SDL_TEXTINPUT:
                if (!typing) input.typed += e.text.text;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEWHEEL: pointer_event(e, ratio, input); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: input.fingers.push_back(finger_event(e)); break;
            default: break;
        }
    }
    // Kept for the next poll, which starts from this place when no mouse event arrives.
    pointer_ = input.pointer;
    input.pointer_held = primary_held_;
    input.keys_held = held_;
    input.stick = stick_;
    input.look = look_;
    input.pad_buttons = pad_held_;
    // Taken and cleared in one step, so one press of start is reported by one poll only.
    input.pad_pause = std::exchange(pad_pause_, false);
    return input;
}

// Gamepads plugged in and out, their sticks, triggers and buttons.
void EventReader::pad_event(const SDL_Event& e) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, `which` is a device index, as the open call expects; for a
            // removed one it is an instance id, hence the lookup through the joystick below. A
            // controller that fails to open is left out.
            if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            std::erase_if(controllers_, [&](void* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(static_cast<SDL_GameController*>(c))) !=
                    e.cdevice.which)
                    return false;
                SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
                return true;
            });
            // All controllers share this state and nothing records which one set it, so pulling
            // out one clears it for all. A stick or button held on the removed controller cannot
            // stay held.
            stick_ = look_ = glm::vec2(0.0f);
            pad_held_.clear();
            break;
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's axis runs from -32768 to 32767, so the lowest value divides to just under -1
            // and is clamped.
            const float value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
            // A trigger sends many motions while it moves. Erasing the name before adding it keeps
            // it in the list at most once, and a value of 0.5 or less simply leaves it out.
            const auto hold = [&](const char* name, bool on) {
                std::erase(pad_held_, name);
                if (on) pad_held_.push_back(name);
            };
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: stick_.x = value; break;
                case SDL_CONTROLLER_AXIS_LEFTY: stick_.y = -value; break;  // SDL's y runs down
                case SDL_CONTROLLER_AXIS_RIGHTX: look_.x = value; break;
                case SDL_CONTROLLER_AXIS_RIGHTY: look_.y = -value; break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: hold("LT", value > 0.5f); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: hold("RT", value > 0.5f); break;
                default: break;
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START && e.type == SDL_CONTROLLERBUTTONDOWN)
                pad_pause_ = true;
            // Buttons without a name here, start among them, are not held.
            const char* name = e.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER ? "RB"
                               : e.cbutton.button == SDL_CONTROLLER_BUTTON_A           ? "Sprint"
                                                                                       : nullptr;
            if (!name) break;
            // The erase serves both cases: it ends the hold on release and prevents a second entry
            // on press.
            std::erase(pad_held_, name);
            if (e.type == SDL_CONTROLLERBUTTONDOWN) pad_held_.push_back(name);
            break;
        }
        default: break;
    }
}

// The mouse; a touch SDL also reports as the mouse arrives as a touch only.
void EventReader::pointer_event(const SDL_Event& e, float ratio, FrameInput& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a touch arrives as a touch
            input.pointer = glm::vec2(static_cast<float>(e.button.x), static_cast<float>(e.button.y)) * ratio;
            pointer_known_ = true;
            if (e.button.button == SDL_BUTTON_LEFT) {
                input.pointer_pressed = true;
                primary_held_ = true;
            }
            if (e.button.button == SDL_BUTTON_RIGHT) input.select = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) {
                input.pointer_released = true;
                primary_held_ = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            input.pointer = glm::vec2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)) * ratio;
            pointer_known_ = true;
            // The state is a mask of the buttons down during the motion, so a pan needs no flag of
            // its own. The relative steps of all motions in the poll add up.
            if (e.motion.state & SDL_BUTTON_MMASK)
                input.pan += glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)) * ratio;
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            input.wheel += static_cast<float>(e.wheel.y);
            break;
        default: break;
    }
}

FingerEvent EventReader::finger_event(const SDL_Event& e) const {
    FingerEvent f;
    // The remainder folds SDL's finger id into a small number that starts at 1: id 0 becomes 1,
    // and id 12 becomes 1 + 3 = 4.
    f.id = 1 + static_cast<int>(e.tfinger.fingerId % 9);
    // SDL gives touches as fractions of the window, 0 to 1, so they are multiplied by its size and
    // not by the pixel ratio.
    f.position = {e.tfinger.x * static_cast<float>(window_.width()),
                  e.tfinger.y * static_cast<float>(window_.height())};
    f.phase = e.type == SDL_FINGERDOWN ? FingerEvent::Phase::Down
              : e.type == SDL_FINGERUP ? FingerEvent::Phase::Up
                                       : FingerEvent::Phase::Move;
    return f;
}

}  // namespace steppe::window
