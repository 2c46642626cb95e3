// GameWindow: a window that shows the running game from above with its UI, and plays it.
//
// Rules:
// - It draws only what the runtime holds: the world as TopDown's picture (the same drawing as
//   the screenshot, drawn into one kept picture and a streaming texture, its window rectangle
//   from ViewCamera), the designer's overlays (Overlay.hpp) and the selected object's outline,
//   the minimap, then every active UI widget at its UiLayout rectangle, the player character's
//   message line, the designer's panels while shown (WindowOptions::designer at first; F1 flips
//   them), and last the host's banner when it is
//   not empty (a red bar across the top, its text in white: a replay that diverged, a content
//   file that no longer loads; a long text wraps) and, for notice_draws draws after a reload, its
//   outcome in a green bar in the same place while there is no banner. No game component knows
//   the window exists.
// - Content: before each frame's input the window has the host take what its content watcher
//   saw (Host::poll_content), so a saved edit is reloaded at the next frame.
// - The recording rule: the window changes the game in two ways only. Input (keys, axes, buttons,
//   touches) goes to the game's input state (Runtime::input(), whose journal records it). Every
//   other change is a host command line (WindowCommand.hpp) run through Host::run_line with origin
//   "window", so a recording sees it: a Button or Toggle press is `tap PATH`; a Slider's new value
//   `call PATH#Slider SetValue V`; a Dropdown entry `call PATH#Dropdown SetValue I`; typing
//   `call PATH#InputField SetText "..."` and Enter `call PATH#InputField Submit`; click-to-move
//   `set PATH#NavAgent destination [x,y,z]`; a weather switch `call Weather#ActiveSwitch Show|Hide
//   Weather/NAME`; the language drop-down `call @Dil OP` (the language screen's operation for
//   that language); drag-to-rotate `turn PLAYER DEGREES`; an inspector edit
//   `set PATH#Type FIELD VALUE`. Frames run only through
//   Host::step_frames. A line the host refuses (ScriptError) changes nothing; its message is kept
//   as command_error() and shown in the designer panel.
// - Controls are pressed only when they accept input (as a finger would): the window sends no
//   line for a control that does not. A control whose path names another object first (a sibling
//   of the same name) is not reached: the window says so in command_error() and sends nothing.
// - Input comes as a FrameInput: the interactive loop (play_window) fills it from SDL events,
//   tests fill it directly.
//   * keys: A/D or Left/Right drive the axis "Horizontal", W/S or Up/Down "Vertical"; Q holds the
//     button "LT", E "RB", Space "RT", Left Shift "Sprint"; every held key is also held under its
//     own name (lower case, as "k"), for the game's key reads.
//   * a gamepad: the left stick drives the two axes where no movement key does (beyond a dead zone
//     of pad_dead_zone); its held buttons (FrameInput::pad_buttons) hold the game's buttons with
//     the keys; the right stick drives the axis "Look Horizontal" (the camera's turn, TouchLook)
//     and pans the view while it does not follow the player; start presses the scene's pause
//     button (a `tap` of TavoPause's button, as a finger on it would).
//   * the primary pointer on a control: a Button or Toggle is tapped; a Slider takes the value
//     under the pointer while held; a Dropdown opens its list below it and a click on an entry
//     chooses it; an InputField takes the keyboard (typed text, Backspace, Enter to submit)
//     until a click elsewhere.
//   * the primary pointer or a finger on an on-screen button (platform::VirtualButton) holds its
//     game button while it stays down.
//   * the primary pointer anywhere else is finger 0 touching the device screen (scaled to the
//     device's screen size, y up), except in click-to-move mode (Designer::click_to_move), where
//     a click sends the agent (the selected object's NavAgent, else the player's) to the ground
//     point under it (a player without one walks there by its joystick axes: walking_to()), or drag-to-rotate mode (Designer::drag_to_rotate), where a horizontal drag
//     turns the player by degrees_per_pixel. Touch fingers are fingers 1 and up.
//   * while the host is replaying (Host::replaying()), no key, finger, click or edit reaches the
//     game: only the camera, the selection and the designer's time controls work.
//   * the secondary click selects the object nearest the pointer (within 16 pixels) for the
//     inspector; the middle drag pans, the wheel zooms about the pointer.
//   * while the designer's panels hold the pointer (ImGui wants it) the game sees no pointer.
// - Time: advance(steps) runs that many fixed frames of Host::frame_seconds; the designer's
//   speed is a number of such steps a second, never a larger step. While paused nothing runs
//   except a single step asked for.
// - The minimap (right edge, below the HUD's top row and the banner): the whole scene's picture, redrawn every
//   minimap_refresh draws and when the scene changes, with a dot for the player and for every
//   MapMarker that is on, at their objects' positions in this frame (so they follow them). It is
//   drawn over the world and under the UI, so it never hides a widget.
// - A Text is drawn centred in its rectangle (left-aligned in an automatic panel), wrapped into
//   lines as wide as it, in its colour times its drawn alpha, bold markup drawn twice a pixel
//   apart. An Image whose sprite has an icon in the icon sheet (content/sprites) is that icon in
//   its colour and alpha (over a control's face); any other a rectangle of its sprite's look times
//   its colour, its fill share from the left (a bar).
// - The world: over TopDown's picture (which leaves out what the window draws itself), each
//   character, animal, horse and boat as a figure of its look (WorldLook.hpp) facing its way, a
//   bar over the damaged, a blow's flash, rising damage and the striker's arc, the dead lying and
//   fading, arrows in flight; trees, buildings, doors, signposts and bobbing pickups as what they
//   are; capture zones' circles with their progress arcs; the shown subtitle in a bubble over its
//   talker; map markers as small flags, and pointers at the edge to those off screen. Without
//   the designer (the player's view) the camera follows the player at fight_units across.
// - Texts are drawn in WindowOptions::font_file when one is given (Latin with its extensions,
//   Greek, Cyrillic and Arabic glyphs; Arabic and Urdu joined and right to left: Bidi.hpp); without one, in ImGui's
//   built-in font, which draws glyphs outside Latin-1 as '?'. `steppe play` takes the system's
//   DejaVu Sans as fontconfig finds it (default_font_file(), SystemFont.hpp).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/FrameProfile.hpp"
#include "engine/render/TopDown.hpp"
#include "host/FrontEnd.hpp"
#include "window/UiLayout.hpp"
#include "window/ViewCamera.hpp"

namespace engine {
class Component;
class GameObject;
struct FieldInfo;
}  // namespace engine

namespace platform {
class VirtualButton;
}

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
    bool headless = false;    // SDL's dummy video driver and the software renderer: no display needed
    bool designer = true;     // the designer's panels (controls, legend, inspector, stats) shown at first
    bool fullscreen = false;  // fills the display (a desktop-sized window); otherwise width × height, resizable
    std::filesystem::path font_file{};  // a TrueType font for the texts; empty: the built-in font
};

struct FingerEvent {
    enum class Phase { Down, Move, Up };
    int id = 0;                // 1 and up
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
    std::vector<std::string> keys_held;     // key names, lower case ("a", "left shift", "up", "space")
    std::vector<std::string> keys_pressed;  // keys that went down since the last frame, a repeat again
    std::vector<FingerEvent> fingers;
    // a gamepad (SDL's game controller): the left stick (x right, y forward, -1..1), the right
    // stick, and the game's buttons its triggers, bumper and face button hold ("LT", "RT", "RB",
    // "Sprint")
    glm::vec2 stick{0.0f};
    glm::vec2 look{0.0f};
    std::vector<std::string> pad_buttons;
    bool pad_pause = false;  // its start button went down: the HUD's pause button is pressed
    // designer keys
    bool toggle_pause = false;
    bool step_once = false;
    int speed_change = 0;  // -1 slower, +1 faster
    bool toggle_follow = false;
    bool toggle_designer = false;  // F1: the designer's panels shown or hidden
    glm::ivec2 resized{0};         // the window's new size in drawing pixels; zero: unchanged
    bool fit = false;
};

// The designer's switches (the designer panel shows them as check boxes).
struct Designer {
    bool colliders = false;       // outline colliders and triggers
    bool nav_mesh = false;        // the navigation mesh's polygon edges
    bool rays = false;            // the ray casts of the latest frame (turns the physics' record on)
    bool click_to_move = false;   // a primary click on the world sends the agent there
    bool drag_to_rotate = false;  // a primary drag on the world turns the player (`turn`)
    bool minimap = true;
};

class GameWindow {
public:
    static constexpr int speeds[] = {1, 5, 15, 30, 60, 120, 240};  // steps a second
    static constexpr int minimap_refresh = 30;                     // draws between minimap pictures
    static constexpr float fight_units = 26.0f;                    // metres across the player's view: a fight fills it
    static constexpr const char* origin = "window";                // the origin of its command lines
    static constexpr int notice_draws = 180;                       // a reload's notice is shown this long

    GameWindow(host::Host& host, const WindowOptions& options);  // throws WindowError
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Takes the frame's input: the game's input state, the widgets, the camera, the designer keys.
    void handle(const FrameInput& input);
    // Takes a new size in drawing pixels (a resized window; on a high-density display more
    // pixels than the window's points): the world picture and the layout follow it. Ignores a size
    // below 1.
    void resize(int width, int height);
    // Runs `steps` fixed frames (the camera follows after them). The layout is dropped until the
    // next draw (its objects may be gone), so clicks between a step and a draw reach no widget.
    void advance(int steps);
    // Draws the frame and shows it (a headless window keeps it for pixels()).
    void draw();
    // After frames ran on the host other than through advance() (a replay's timeline moving it):
    // the camera follows and the layout is dropped, as after advance.
    void frames_ran();
    // The host's runtime is about to be made anew in place (a replay going back): lets go of what
    // holds on to the old one (the sound). Nothing but host_replaced() may follow.
    void host_replacing();
    // The host's runtime was made anew in place: drops everything held of the old one (the
    // selection, the drag, the open list, the characters seen), hears the new one and lays out again.
    void host_replaced();
    // A strip `height` pixels high along the bottom, drawn by `draw` inside the UI frame after
    // everything else; the designer's panels and the message line sit above it. Null: none.
    void set_bottom_strip(float height, std::function<void()> draw);
    float bottom_reserved() const { return strip_height_; }

    // The designer's frame-time graph: while the panels are shown, a FrameProfile of the window's
    // own is attached to the runtime (none while they are hidden, so a player's frames are
    // untimed; a profile someone else attached is left alone and nothing is graphed). The graph
    // holds the last graph_frames frames' records, oldest first; the slowest component types are
    // the seconds a frame their hooks took over the last graph_frames frames (until so many ran,
    // over those that did), slowest first.
    static constexpr std::size_t graph_frames = 300;
    std::vector<engine::FrameProfile::Record> frame_graph() const;
    const std::vector<std::pair<std::string, double>>& slowest_types() const;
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
    // Drawing pixels per window point (above 1 on a high-density display): pointer positions from
    // SDL come in points.
    float pixel_ratio() const;
    bool paused() const { return paused_; }
    bool designer_shown() const { return designer_shown_; }
    void set_paused(bool paused) { paused_ = paused; }
    int steps_per_second() const { return speeds[speed_index_]; }
    std::string selected_path() const;  // empty when nothing is selected
    std::string stats_line() const;     // "frame 1.23 ms · 412 objects · 9 agents"
    // The device-screen point (y up) for a window pixel.
    glm::vec2 to_device(glm::vec2 pixel) const;

    Designer& designer() { return designer_; }
    // Runs one command line through the host (origin "window"). False, with command_error() set,
    // when the host refuses it; a refused line changed nothing.
    bool run_command(const std::string& line);
    const std::string& command_error() const { return command_error_; }  // empty after a line that ran
    // Click-to-move: sends the agent (see the rules) to the ground point under `pixel`. False when
    // there is no agent to send or the line was refused.
    bool send_agent(glm::vec2 pixel);
    // Scrolls a list (a ScrollRect of the layout) down by `device_pixels` (up when negative),
    // kept between the top and its children's reach: a `set PATH#ScrollRect scroll [X,Y]` line.
    // False when it does not move or the line was refused.
    bool scroll_list(const UiScroll& list, float device_pixels);
    static constexpr float scroll_step = 120.0f;  // device pixels a wheel notch scrolls
    // Turns the player about the vertical axis by `degrees` (a `turn` line); false (command_error)
    // without a player.
    bool turn_player(float degrees);
    // Where click-to-move walks the player (one without a NavAgent) by steering its joystick axes,
    // as a person would, until it is within arrive_distance, a movement key is pressed, or
    // walk_frames_limit draws have passed; nullopt when it walks nowhere.
    std::optional<glm::vec2> walking_to() const;
    static constexpr float arrive_distance = 0.5f;
    static constexpr int walk_frames_limit = 60 * 30;
    static constexpr float degrees_per_pixel = 0.5f;  // drag-to-rotate
    static constexpr float pad_dead_zone = 0.2f;      // a stick nearer its middle reads 0
    static constexpr float pad_pan_pixels = 12.0f;    // the right stick's pan a frame at full tilt
    // The weather switches: the children of the root object "Weather", shown or hidden through
    // its ActiveSwitch. False when there is no such child or switch.
    bool set_weather(const std::string& name, bool shown);
    // The language drop-down: runs the language screen's operation for `language` (one of
    // language_ops, e.g. "ingilizce"). False when the scene has no language screen.
    bool choose_language(const std::string& language);
    static constexpr const char* language_ops[] = {"Turkce",     "ingilizce", "Arapca",  "Rusca",
                                                   "ispanyolca", "Urduca",    "Swedish", "German"};
    // An inspector edit: writes `value` to the field of the selected object's component `type`.
    bool edit_field(const std::string& type, const std::string& field, const nlohmann::json& value);
    // Selects the object (null: none) for the inspector and the outline.
    void select(engine::GameObject* object);
    // Where the minimap sits in the window; empty (zero size) while it is off.
    UiRect minimap_rect() const;

private:
    void steer_player(float& horizontal, float& vertical);
    // The parts of handle, in its order.
    void handle_keys(const FrameInput& input);               // held keys, movement axes and buttons
    void handle_view(const FrameInput& input, bool person);  // designer keys, camera, wheel
    void handle_fingers(const FrameInput& input);
    void press_pause();  // the scene's pause button, as a finger on it
    void hold_buttons(const FrameInput& input);
    const platform::VirtualButton* virtual_button_at(glm::vec2 pixel) const;
    void select_nearest(glm::vec2 pointer);     // the world object drawn nearest the pointer, if near
    bool pick_dropdown_row(glm::vec2 pointer);  // closes an open drop-down; true when a row took the press
    void press_pointer(const FrameInput& input);
    void follow_pointer(const FrameInput& input);  // slider drags, turning, finger 0 moves and release
    void draw_designer();
    void collect_profile();  // the frames timed since the last draw, into the graph
    void draw_frame_graph();
    void draw_controls();
    void draw_weather_switches();
    void draw_language_choice();
    void draw_inspector(engine::GameObject& selected);
    void show_name_under_pointer();
    void draw_world();
    void draw_minimap();
    void make_world_texture();  // at the window's size
    void draw_figures();        // the characters, their blows, arrows and map markers off screen
    void track_characters();    // who is there now, and the blows and deaths since the last draw
    void draw_floating();       // the damage numbers, over everything of the world
    void inspect_field(const engine::Component& component, const std::string& type, const engine::FieldInfo& field);
    void press_control(engine::GameObject& object);
    void type_into_field(const FrameInput& input);
    // Runs the line for `object` unless its path names another object first.
    bool run_for(const engine::GameObject& object, const std::string& line);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    host::Host& host_;
    WindowOptions options_;
    ViewCamera camera_;
    UiLayout layout_;
    bool paused_ = false;
    bool designer_shown_ = true;
    bool pending_step_ = false;
    int speed_index_ = 4;
    double last_frame_ms_ = 0.0;
    double step_credit_ = 0.0;
    Designer designer_;
    std::string command_error_;
    float strip_height_ = 0.0f;
    std::function<void()> strip_;
    std::uint64_t reloads_seen_ = 0;  // the host's reloads() when the notice was last started
    int notice_draws_ = 0;            // draws the last reload's notice is still shown for
};

// The system font the interactive window uses: DejaVu Sans where Debian installs it; empty when
// it is not there.
std::filesystem::path default_font_file();
// Adds the font file to the current UI context's atlas; throws WindowError (naming the file) when
// it cannot be read or is no TrueType/OpenType font. `bytes` must outlive the context.
void load_font(const std::filesystem::path& file, std::vector<char>& bytes);

// Whether a display is there for a window (DISPLAY or WAYLAND_DISPLAY is set).
bool display_available();
// The interactive loop: a window on `host` until it is closed. Returns the host's finish status
// (status_ok, or status_save_failed when a save failed). Throws WindowError when no window opens.
int play_window(host::Host& host, const WindowOptions& options);

}  // namespace steppe::window
