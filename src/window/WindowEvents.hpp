// WindowEvents: SDL's events since the last frame, read into a FrameInput, as a person made them.
//
// Rules:
// - A key held down is held (under its lower-case name) until it comes up; a key's repeats add
//   nothing to what is held, but each press and repeat is in keys_pressed (a timeline's arrows).
//   F1, F5 to F10 are the designer's keys (FrameInput's toggles), never held.
// - While the UI toolkit takes text (an ImGui field is focused) keys and typed text reach nothing.
// - Game controllers are opened as they are plugged in (and closed when pulled out): the left
//   stick is FrameInput::stick (y up, forward), the right one `look`; the left and right triggers
//   (pressed past half way) hold "LT" and "RT", the right bumper "RB", the A button "Sprint";
//   start going down is FrameInput::pad_pause.
// - The primary (left) mouse button is the pointer: pressed, held, released, at the latest
//   motion's place (a drag); the right button selects; the middle drag pans; the wheel turns. Mouse events SDL makes from touches are
//   dropped: a touch arrives as a finger (1 and up) in window pixels.
#pragma once

#include <string>
#include <vector>

#include "window/GameWindow.hpp"

union SDL_Event;

namespace steppe::window {

class EventReader {
public:
    explicit EventReader(GameWindow& window);
    ~EventReader();
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;
    // Reads every event SDL has queued.
    FrameInput poll();
    bool quit() const { return quit_; }  // the window was closed

private:
    void pad_event(const SDL_Event& e);
    void pointer_event(const SDL_Event& e, float ratio, FrameInput& input);
    FingerEvent finger_event(const SDL_Event& e) const;

    GameWindow& window_;
    std::vector<std::string> held_;
    bool primary_held_ = false;
    glm::vec2 pointer_{-1.0f};    // window pixels, where the latest mouse event put it
    bool pointer_known_ = false;  // a mouse event has come
    glm::vec2 stick_{0.0f}, look_{0.0f};
    std::vector<std::string> pad_held_;
    bool pad_pause_ = false;          // start went down since the last poll
    std::vector<void*> controllers_;  // SDL_GameController handles, opened on plug-in
    bool quit_ = false;
};

}  // namespace steppe::window
