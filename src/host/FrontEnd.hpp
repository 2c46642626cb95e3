// FrontEnd: a visual front end that `steppe play` opens instead of the console.
//
// The host knows a front end only through this seam, so it depends on none: the window (src/window)
// registers itself from its own code when it is loaded. In the program `steppe` the window is a
// module (steppe-window.so, beside the executable, or in lib/steppe/ of an install) loaded the
// first time front_end() is asked for, never before: a headless run loads none of the window's
// libraries. A program that links the window's objects (the tests) has it registered at start.
// `play` asks front_end_available() whether one could show (a display) without loading it; a front
// end that cannot load or open throws FrontEndError, and `play` then says why and, unless the
// window was asked for, plays in the console.
#pragma once

#include <stdexcept>

namespace steppe::host {

class Host;
class ReplaySession;

class FrontEndError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FrontEnd {
    bool (*available)() = nullptr;      // it can show now (a display is there)
    int (*play)(Host& host) = nullptr;  // plays until closed; returns the exit status
    // Shows a replay with its timeline until closed (nullptr: a front end without one).
    void (*watch)(ReplaySession& session) = nullptr;
};

void register_front_end(const FrontEnd& front_end);  // the last registration wins
// The registered front end, loading the window module when none is: nullptr when this build has
// no window; throws FrontEndError naming the module and the loader's reason when it cannot load.
const FrontEnd* front_end();
// Whether a front end could show now: this build has one and a display is there. Loads nothing.
bool front_end_available();
// How the person asked the front end to show: filling the display (`steppe play --fullscreen`).
void set_front_end_fullscreen(bool fullscreen);
bool front_end_fullscreen();

}  // namespace steppe::host
