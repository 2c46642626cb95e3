#include "host/FrontEnd.hpp"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace steppe::host {

namespace {

FrontEnd& registered() {
    static FrontEnd front_end;  // set during static initialisation by the front end's own code
    return front_end;
}

#ifdef STEPPE_WINDOW_MODULE
bool module_loaded = false;

bool display_present() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Where the module sits: beside the program (the build tree), then in the install's library folder.
std::vector<std::filesystem::path> module_places() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return {exe.parent_path() / STEPPE_WINDOW_MODULE, exe.parent_path() / STEPPE_WINDOW_MODULE_INSTALLED};
}

// Loads the window module, whose static initialisers register it. Throws FrontEndError.
void load_module() {
    std::string reasons;
    for (const std::filesystem::path& place : module_places()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(place, error)) continue;
        // Kept loaded for the rest of the run: the registered functions live in it.
        if (dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            module_loaded = true;
            if (registered().play) return;
            throw FrontEndError("the window module " + place.string() + " registered no window");
        }
        const char* why = dlerror();
        reasons += "; " + place.string() + ": " + (why ? why : "cannot be loaded");
    }
    if (reasons.empty())
        throw FrontEndError("the window module " STEPPE_WINDOW_MODULE " is missing beside the program");
    throw FrontEndError("the window module cannot be loaded" + reasons);
}
#endif

}  // namespace

void register_front_end(const FrontEnd& front_end) { registered() = front_end; }

const FrontEnd* front_end() {
#ifdef STEPPE_WINDOW_MODULE
    if (!registered().play && !module_loaded) load_module();
#endif
    return registered().play ? &registered() : nullptr;
}

namespace {
bool& fullscreen_asked() {
    static bool asked = false;
    return asked;
}
}  // namespace

void set_front_end_fullscreen(bool fullscreen) { fullscreen_asked() = fullscreen; }

bool front_end_fullscreen() { return fullscreen_asked(); }

bool front_end_available() {
    if (registered().play) return registered().available && registered().available();
#ifdef STEPPE_WINDOW_MODULE
    return display_present();
#else
    return false;
#endif
}

}  // namespace steppe::host
