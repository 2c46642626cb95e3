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
#include "window/ReplayTimeline.hpp"
#include "window/WindowEvents.hpp"
#include "window/SystemFont.hpp"

namespace steppe::window {

int play_window(host::Host& host, const WindowOptions& options) {
    // Changes only if host.finish() reports failure after the loop.
    int status = host::status_ok;
    {
        // The inner scope destroys the event reader and then the window before host.finish() runs.
        GameWindow window(host, options);
        SDL_StartTextInput();
        EventReader events(window);
        auto last = std::chrono::steady_clock::now();
        while (!events.quit()) {
            const FrameInput input = events.poll();
            window.handle(input);
            const auto now = std::chrono::steady_clock::now();
            // Measured from the same point of the previous frame, so drawing and the sleep below
            // count as elapsed time too. Restarting the clock after the sleep would lose that time
            // from steps_due().
            const double real = std::chrono::duration<double>(now - last).count();
            last = now;
            window.advance(window.steps_due(real));
            window.draw();
            // At most 60 frames a second, with or without vsync.
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - now).count();
            // The test also keeps the subtraction positive; a negative double cast to Uint32 is
            // undefined.
            if (spent < host::Host::frame_seconds)
                SDL_Delay(static_cast<Uint32>((host::Host::frame_seconds - spent) * 1000.0));
        }
        SDL_StopTextInput();
    }
    if (!host.finish()) status = host::status_save_failed;
    return status;
}

// `steppe play` reaches the window through the host's front-end seam.
[[maybe_unused]] const bool registered = [] {
    // The lambda runs while this constant is initialised, so nothing has to call it by name. The
    // entries go by position: the display check, the player's loop, then the replay loop, which
    // returns no status.
    host::register_front_end({&display_available,
                              [](host::Host& host) {
                                  WindowOptions options;
                                  options.font_file = system_font_file();
                                  options.designer = false;  // the player's view; F1 shows the panels
                                  options.fullscreen = host::front_end_fullscreen();
                                  return play_window(host, options);
                              },
                              [](host::ReplaySession& session) {
                                  // Here `designer` keeps its default, unlike in the entry above.
                                  WindowOptions options;
                                  options.font_file = system_font_file();
                                  options.fullscreen = host::front_end_fullscreen();
                                  watch_window(session, options);
                              }});
    return true;
}();

}  // namespace steppe::window
