#include "host/FrontEnd.hpp"

namespace steppe::host {

namespace {
FrontEnd& registered() {
    static FrontEnd front_end;  // set during static initialisation by the front end's own code
    return front_end;
}
}  // namespace

void register_front_end(const FrontEnd& front_end) { registered() = front_end; }

const FrontEnd* front_end() { return registered().play ? &registered() : nullptr; }

namespace {
bool& fullscreen_asked() {
    static bool asked = false;
    return asked;
}
}  // namespace

void set_front_end_fullscreen(bool fullscreen) { fullscreen_asked() = fullscreen; }

bool front_end_fullscreen() { return fullscreen_asked(); }

bool front_end_available() {
    const FrontEnd* f = front_end();
    return f && f->available && f->available();
}

}  // namespace steppe::host
