// The interactive loop of GameWindow: SDL's events become a FrameInput each frame.
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

#include "host/FrontEnd.hpp"
#include "host/Host.hpp"
#include "window/GameWindow.hpp"
#include "window/SystemFont.hpp"

namespace steppe::window {

namespace {

std::string key_name(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Designer keys; true when the key was one.
bool designer_key(SDL_Keycode key, FrameInput& input) {
    switch (key) {
        case SDLK_F5: input.toggle_pause = true; return true;
        case SDLK_F6: input.step_once = true; return true;
        case SDLK_F7: input.speed_change -= 1; return true;
        case SDLK_F8: input.speed_change += 1; return true;
        case SDLK_F9: input.toggle_follow = true; return true;
        case SDLK_F10: input.fit = true; return true;
        default: return false;
    }
}

struct Loop {
    GameWindow& window;
    std::vector<std::string> held;
    bool primary_held = false;
    bool quit = false;

    FrameInput poll() {
        FrameInput input;
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        input.pointer = {static_cast<float>(mx), static_cast<float>(my)};
        const bool typing = ImGui::GetIO().WantTextInput;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_KEYDOWN:
                    if (e.key.repeat || typing) break;
                    if (e.key.keysym.sym == SDLK_BACKSPACE) input.backspace = true;
                    if (e.key.keysym.sym == SDLK_RETURN) input.enter = true;
                    if (!designer_key(e.key.keysym.sym, input)) {
                        const std::string name = key_name(e.key.keysym.sym);
                        if (std::find(held.begin(), held.end(), name) == held.end()) held.push_back(name);
                    }
                    break;
                case SDL_KEYUP: std::erase(held, key_name(e.key.keysym.sym)); break;
                case SDL_TEXTINPUT:
                    if (!typing) input.typed += e.text.text;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;  // a touch arrives as a touch
                    input.pointer = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        input.pointer_pressed = true;
                        primary_held = true;
                    }
                    if (e.button.button == SDL_BUTTON_RIGHT) input.select = true;
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        input.pointer_released = true;
                        primary_held = false;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    if (e.motion.state & SDL_BUTTON_MMASK) input.pan += glm::vec2(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
                    break;
                case SDL_MOUSEWHEEL:
                    if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                    input.wheel += static_cast<float>(e.wheel.y);
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    FingerEvent f;
                    f.id = 1 + static_cast<int>(e.tfinger.fingerId % 9);
                    f.position = {e.tfinger.x * static_cast<float>(window.width()), e.tfinger.y * static_cast<float>(window.height())};
                    f.phase = e.type == SDL_FINGERDOWN ? FingerEvent::Phase::Down
                              : e.type == SDL_FINGERUP ? FingerEvent::Phase::Up
                                                       : FingerEvent::Phase::Move;
                    input.fingers.push_back(f);
                    break;
                }
                default: break;
            }
        }
        input.pointer_held = primary_held;
        input.keys_held = held;
        return input;
    }
};

}  // namespace

int play_window(host::Host& host, const WindowOptions& options) {
    int status = host::status_ok;
    {
        GameWindow window(host, options);
        SDL_StartTextInput();
        Loop loop{window, {}, false, false};
        auto last = std::chrono::steady_clock::now();
        while (!loop.quit) {
            const FrameInput input = loop.poll();
            window.handle(input);
            const auto now = std::chrono::steady_clock::now();
            const double real = std::chrono::duration<double>(now - last).count();
            last = now;
            window.advance(window.steps_due(real));
            window.draw();
            // At most 60 frames a second, with or without vsync.
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
            if (spent < host::Host::frame_seconds) SDL_Delay(static_cast<Uint32>((host::Host::frame_seconds - spent) * 1000.0));
        }
        SDL_StopTextInput();
    }
    if (!host.finish()) status = host::status_save_failed;
    return status;
}

// `steppe play` reaches the window through the host's front-end seam.
[[maybe_unused]] const bool registered = [] {
    host::register_front_end({&display_available, [](host::Host& host) {
                                  WindowOptions options;
                                  options.font_file = system_font_file();
                                  return play_window(host, options);
                              }});
    return true;
}();

}  // namespace steppe::window
