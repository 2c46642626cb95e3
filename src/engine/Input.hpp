// Touches, keys and named virtual axes/buttons, as the host and tests feed them.
//
// Frame rules: a key pressed with press_key() reads key_down() for the next frame only (and
// key() while held); a touch that began reads Began for one frame, then Moved in frames where it
// moved (delta in pixels since the last frame) or Stationary, and Ended (or Canceled) for one
// frame when lifted, after which it is gone. Every phase is seen for at least one frame: a touch
// lifted in the frame it began reads Began, then Ended in the next frame; a finger that touches
// again in the frame its last touch ended begins in the next frame. Input::end_frame() (called by
// the runtime at the end of each frame) ages these states.
//
// The journal: with set_journal(), every feeding call that changes something (a touch, a key
// pressed, a hold, an axis or a button taking a new value) is also appended to it as an
// InputEvent, whoever made it (the host's commands, a window); apply() feeds an event back. So a
// recording keeps what came from outside, and a replay feeds the same calls in the same order.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int finger = 0;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

struct InputEvent {
    enum class Kind { TouchBegin, TouchMove, TouchEnd, TouchCancel, PressKey, HoldKey, Axis, Button };
    Kind kind = Kind::Axis;
    std::string name;       // PressKey, HoldKey: the key; Axis, Button: the name
    int finger = 0;         // the touches
    glm::vec2 point{0.0f};  // TouchBegin: the position; TouchMove: the delta
    float value = 0.0f;     // Axis
    bool on = false;        // HoldKey: held; Button: down
    bool operator==(const InputEvent&) const = default;
};

class Input {
public:
    // --- journal (recordings) ---
    void set_journal(std::vector<InputEvent>* journal) { journal_ = journal; }  // nullptr: none
    void apply(const InputEvent& event);

    // --- feeding (host, tests) ---
    void touch_begin(glm::vec2 position, int finger = 0);
    void touch_move(glm::vec2 delta, int finger = 0);
    void touch_end(int finger = 0);
    void touch_cancel(int finger = 0);     // the system took the touch away (a call, say)
    void press_key(std::string_view key);  // down this frame, up after it
    void hold_key(std::string_view key, bool held);
    void set_axis(std::string_view name, float value);
    void set_button(std::string_view name, bool down);

    // --- reading (game) ---
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }
    bool key(std::string_view key) const;
    bool key_down(std::string_view key) const;
    float axis(std::string_view name) const;        // 0 when never set
    bool button(std::string_view name) const;       // held
    bool button_down(std::string_view name) const;  // went down this frame
    bool button_up(std::string_view name) const;    // went up this frame

    void end_frame();

    // --- the whole state, read-only (the state hash) ---
    struct Button {
        bool held = false;
        bool down = false;  // went down this frame
        bool up = false;    // went up this frame
    };
    struct Pending {
        Touch touch;
        TouchPhase then = TouchPhase::Stationary;  // Ended or Canceled: lifted before it was seen
    };
    // Every key or button ever fed, by name; one that is all false reads as never fed.
    const std::map<std::string, Button, std::less<>>& key_states() const { return keys_; }
    const std::map<std::string, Button, std::less<>>& button_states() const { return buttons_; }
    const std::map<std::string, float, std::less<>>& axis_values() const { return axes_; }  // 0 reads as never set
    const std::vector<Pending>& touches_next_frame() const { return begin_next_; }          // begin in the next frame
    // Fingers whose touch began this frame and is lifted in the next, with the phase it ends in.
    const std::vector<std::pair<int, TouchPhase>>& lifts_next_frame() const { return lift_next_; }
    bool released_after_frame(std::string_view key) const;  // pressed with press_key() this frame

private:
    void lift(int finger, TouchPhase phase);

    std::vector<Touch> touches_;
    std::vector<Pending> begin_next_;                    // touches that begin in the next frame
    std::vector<std::pair<int, TouchPhase>> lift_next_;  // fingers lifted in the frame they began
    std::map<std::string, Button, std::less<>> keys_;
    std::map<std::string, Button, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> axes_;
    std::vector<std::string> release_after_frame_;
    std::vector<InputEvent>* journal_ = nullptr;
};

}  // namespace engine
