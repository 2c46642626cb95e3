// GameWindow: a window that shows the running game from above with its UI, and plays it.
//
// Rules:
// - It draws only what the runtime holds: the world as TopDown's picture (the same drawing as
//   the screenshot, through a streaming texture, its window rectangle from ViewCamera), then
//   every active UI widget at its UiLayout rectangle, the player character's message line, and
//   (with `designer`) the designer's panels. No game component knows the window exists.
// - Input comes as a FrameInput: the interactive loop (play_window) fills it from SDL events,
//   tests fill it directly. It reaches the game only through the game's own input state
//   (Runtime::input(): touches, keys, axes, buttons) and the widgets' finger operations:
//   * keys: A/D or Left/Right drive the axis "Horizontal", W/S or Up/Down "Vertical"; Q holds the
//     button "LT", E "RB", Space "RT", Left Shift "Sprint"; every held key is also held under its
//     own name (lower case, as "k"), for the game's key reads.
//   * the primary pointer on a control: a Button or Toggle is pressed as the host's `tap` presses
//     it (host::press); a Slider takes the value under the pointer while held; a Dropdown opens
//     its list below it and a click on an entry chooses it; an InputField takes the keyboard
//     (typed text, Backspace, Enter to submit) until a click elsewhere. Finger operations only:
//     a control that does not accept input does nothing.
//   * the primary pointer anywhere else is finger 0 touching the device screen (scaled to the
//     device's screen size, y up); touch fingers are fingers 1 and up.
//   * the secondary click selects the object nearest the pointer (within 16 pixels) for the
//     inspector; the middle drag pans, the wheel zooms about the pointer.
//   * while the designer's panels hold the pointer (ImGui wants it) the game sees no pointer.
// - Time: advance(steps) runs that many fixed frames of Host::frame_seconds; the designer's
//   speed is a number of such steps a second, never a larger step. While paused nothing runs
//   except a single step asked for.
// - A Text is drawn centred in its rectangle (left-aligned in an automatic panel), in its colour
//   times its drawn alpha, bold markup drawn twice a pixel apart; an Image as a rectangle of its
//   colour (its fill share from the left) labelled with its sprite name and alpha.
// - Glyphs outside Latin-1 are drawn as '?' (the built-in font).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/TopDown.hpp"
#include "host/FrontEnd.hpp"
#include "window/UiLayout.hpp"
#include "window/ViewCamera.hpp"

namespace steppe::host {
class Host;
}

namespace steppe::window {

class WindowError : public host::FrontEndError {
public:
    using host::FrontEndError::FrontEndError;
};

struct WindowOptions {
    int width = 960;
    int height = 540;
    bool headless = false;  // SDL's dummy video driver and the software renderer: no display needed
    bool designer = true;   // the designer's panels (controls, legend, inspector, stats)
};

struct FingerEvent {
    enum class Phase { Down, Move, Up };
    int id = 0;            // 1 and up
    glm::vec2 position{0.0f};  // window pixels
    Phase phase = Phase::Down;
};

// What the person did since the last frame, in window pixels from the top-left corner.
struct FrameInput {
    glm::vec2 pointer{-1.0f};
    bool pointer_held = false;
    bool pointer_pressed = false;   // went down since the last frame
    bool pointer_released = false;  // went up since the last frame
    bool select = false;            // a secondary click at `pointer`
    glm::vec2 pan{0.0f};            // middle drag, pixels
    float wheel = 0.0f;             // notches, up positive
    std::string typed;              // UTF-8 text typed
    bool backspace = false;
    bool enter = false;
    std::vector<std::string> keys_held;  // key names, lower case ("a", "left shift", "up", "space")
    std::vector<FingerEvent> fingers;
    // designer keys
    bool toggle_pause = false;
    bool step_once = false;
    int speed_change = 0;  // -1 slower, +1 faster
    bool toggle_follow = false;
    bool fit = false;
};

class GameWindow {
public:
    static constexpr int speeds[] = {1, 5, 15, 30, 60, 120, 240};  // steps a second

    GameWindow(host::Host& host, const WindowOptions& options);  // throws WindowError
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Takes the frame's input: the game's input state, the widgets, the camera, the designer keys.
    void handle(const FrameInput& input);
    // Runs `steps` fixed frames (the camera follows after them). The layout is dropped until the
    // next draw (its objects may be gone), so clicks between a step and a draw reach no widget.
    void advance(int steps);
    // Draws the frame and shows it (a headless window keeps it for pixels()).
    void draw();
    // handle, then one step unless paused (or the asked single step), then draw.
    void frame(const FrameInput& input);
    // How many steps are due after `real_seconds` of real time at the designer's speed: while
    // paused only an asked single step; at most 8 (a slow frame never piles up steps).
    int steps_due(double real_seconds);

    // The last frame drawn, read back from the renderer.
    engine::Picture pixels() const;
    const UiLayout& layout() const { return layout_; }
    ViewCamera& camera() { return camera_; }
    int width() const { return options_.width; }
    int height() const { return options_.height; }
    bool paused() const { return paused_; }
    void set_paused(bool paused) { paused_ = paused; }
    int steps_per_second() const { return speeds[speed_index_]; }
    std::string selected_path() const;  // empty when nothing is selected
    std::string stats_line() const;     // "frame 1.23 ms · 412 objects · 9 agents"
    // The device-screen point (y up) for a window pixel.
    glm::vec2 to_device(glm::vec2 pixel) const;

private:
    void draw_designer();

    struct Impl;
    std::unique_ptr<Impl> impl_;
    host::Host& host_;
    WindowOptions options_;
    ViewCamera camera_;
    UiLayout layout_;
    bool paused_ = false;
    bool pending_step_ = false;
    int speed_index_ = 4;
    double last_frame_ms_ = 0.0;
    double step_credit_ = 0.0;
};

// Whether a display is there for a window (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();
// The interactive loop: a window on `host` until it is closed. Returns the host's finish status
// (status_ok, or status_save_failed when a save failed). Throws WindowError when no window opens.
int play_window(host::Host& host, const WindowOptions& options);

}  // namespace steppe::window
