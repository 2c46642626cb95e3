// FrontEnd: a visual front end that `steppe play` opens instead of the console.
//
// The host knows a front end only through this seam, so it depends on none: the window (src/window)
// registers itself from its own code when it is linked in. `play` asks front_end() whether one is
// there and whether it can show (a display); a front end that cannot open throws FrontEndError,
// and `play` then says why and, unless the window was asked for, plays in the console.
#pragma once

#include <stdexcept>

namespace steppe::host {

class Host;

class FrontEndError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FrontEnd {
    bool (*available)() = nullptr;  // it can show now (a display is there)
    int (*play)(Host& host) = nullptr;  // plays until closed; returns the exit status
};

void register_front_end(const FrontEnd& front_end);  // the last registration wins
const FrontEnd* front_end();                         // nullptr: none linked in
bool front_end_available();                          // one is linked in and can show now
// How the person asked the front end to show: filling the display (`steppe play --fullscreen`).
void set_front_end_fullscreen(bool fullscreen);
bool front_end_fullscreen();

}  // namespace steppe::host
