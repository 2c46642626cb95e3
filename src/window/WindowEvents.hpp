// WindowEvents: SDL's events since the last frame, read into a FrameInput, as a person made them.
//
// Rules:
// - A key held down is held (under its lower-case name) until it comes up; a key's repeats add
//   nothing. F1, F5 to F10 are the designer's keys (FrameInput's toggles), never held.
// - While the UI toolkit takes text (an ImGui field is focused) keys and typed text reach nothing.
// - The primary (left) mouse button is the pointer: pressed, held, released; the right button
//   selects; the middle drag pans; the wheel turns. Mouse events SDL makes from touches are
//   dropped: a touch arrives as a finger (1 and up) in window pixels.
#pragma once

#include <string>
#include <vector>

#include "window/GameWindow.hpp"

namespace steppe::window {

class EventReader {
public:
    explicit EventReader(GameWindow& window) : window_(window) {}
    // Reads every event SDL has queued.
    FrameInput poll();
    bool quit() const { return quit_; }  // the window was closed

private:
    GameWindow& window_;
    std::vector<std::string> held_;
    bool primary_held_ = false;
    bool quit_ = false;
};

}  // namespace steppe::window
