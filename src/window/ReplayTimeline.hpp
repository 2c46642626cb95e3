// ReplayTimeline: the strip along the window's bottom while a replay is watched
// (`steppe replay FILE --window`), moving a host::ReplaySession.
//
// Rules:
// - It shows the frame and the recording's length, the launch, the state hash now and whether the
//   hashes so far were equal (or where the first difference is), with buttons: to the first
//   frame, one frame back, play or pause, one frame forward, to the last frame, and to the first
//   difference; and a slider over every frame of the recording, which moves the replay to the
//   frame it is let go at (while dragged it only shows the frame).
// - Keys: Space plays or pauses, Left and Right step one frame back and forward (their repeats
//   step again), Home and End go to the first and the last frame. They reach the timeline only:
//   a replay lets no key reach the game.
// - Playing runs the window's steps (its speed, F5 and F6 as ever) through the session, never
//   past the end, where it pauses. A step back, a jump and a drag pause it.
// - Going back re-simulates (ReplaySession); the window is told when its host was made anew.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/ReplaySession.hpp"
#include "window/GameWindow.hpp"

namespace steppe::window {

class ReplayTimeline {
public:
    static constexpr float height = 64.0f;  // the strip's height in pixels

    // Puts the strip into the window (GameWindow::set_bottom_strip); `window` shows session.host().
    ReplayTimeline(host::ReplaySession& session, GameWindow& window);
    ~ReplayTimeline();
    ReplayTimeline(const ReplayTimeline&) = delete;
    ReplayTimeline& operator=(const ReplayTimeline&) = delete;

    // The frame's timeline keys (FrameInput::keys_pressed).
    void handle(const FrameInput& input);
    // Plays `steps` frames forward when playing (GameWindow::steps_due's count).
    void advance(int steps);
    // What the strip's buttons and slider asked in the last draw, done after the draw.
    void apply_pending();
    // handle, the window's handle, its due steps at 60 a second, advance, the window's draw and
    // apply_pending: one frame of the interactive loop, for tests.
    void frame(const FrameInput& input);

    void seek(std::uint64_t frame);  // pauses there
    void step_back();
    void step_forward();
    // Goes to the first difference (finding it may play to the end first); false when there is none.
    bool to_first_difference();

    std::uint64_t position() const { return session_.position(); }
    std::uint64_t hash();  // the state hash now (kept until the state moves)
    // Where the slider was drawn at the last draw, in window pixels (empty before the first).
    UiRect slider_rect() const { return slider_; }
    const std::string& note() const { return note_; }  // what the last jump found ("no difference")

private:
    void draw();
    void moved();  // after the session moved: the window follows

    host::ReplaySession& session_;
    GameWindow& window_;
    std::uint64_t seen_generation_ = 0;
    std::uint64_t hash_ = 0;
    std::uint64_t hashed_at_ = UINT64_MAX, hashed_generation_ = 0;
    std::uint64_t dragged_ = 0;  // the slider's value while it is held
    bool dragging_ = false;
    UiRect slider_{};
    std::string note_;
    std::function<void()> pending_;
};

// The interactive loop of a watched replay: the window with its timeline until it is closed.
void watch_window(host::ReplaySession& session, const WindowOptions& options);

}  // namespace steppe::window
