/*
 * Turns the host's feeding calls into per-frame state that the game reads. Feeding changes the
 * current state at once, except where a phase would go unseen: such begins and lifts wait in
 * begin_next_ and lift_next_. end_frame() ages what was seen and then brings in what waited, so it
 * must run once per frame, after the game has read its input.
 */
#include "engine/Input.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// Goes through the same feeding methods as the host, so events applied while a journal is set are
// journaled again.
void Input::apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::TouchBegin: touch_begin(e.point, e.finger); break;
        case InputEvent::Kind::TouchMove: touch_move(e.point, e.finger); break;
        case InputEvent::Kind::TouchEnd: touch_end(e.finger); break;
        case InputEvent::Kind::TouchCancel: touch_cancel(e.finger); break;
        case InputEvent::Kind::PressKey: press_key(e.name); break;
        case InputEvent::Kind::HoldKey: hold_key(e.name, e.on); break;
        case InputEvent::Kind::Axis: set_axis(e.name, e.value); break;
        case InputEvent::Kind::Button: set_button(e.name, e.on); break;
    }
}

void Input::touch_begin(glm::vec2 position, int finger) {
    if (journal_) journal_->push_back({InputEvent::Kind::TouchBegin, {}, finger, position, 0.0f, false});
    const Touch fresh{finger, position, glm::vec2(0.0f), TouchPhase::Began};
    // A touch lifted this frame stays in touches_ until end_frame(), which is how a new begin by
    // the same finger is recognised as coming too early.
    const bool lifted_now = std::any_of(touches_.begin(), touches_.end(), [finger](const Touch& t) {
        return t.finger == finger && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
    });
    if (lifted_now) {  // its lift must be seen first
        // Keeps at most one waiting touch per finger; the latest begin replaces an earlier one.
        std::erase_if(begin_next_, [finger](const Pending& p) { return p.touch.finger == finger; });
        begin_next_.push_back({fresh});
        return;
    }
    // A begin without a lift before it replaces the finger's touch, so a finger never has two
    // entries.
    std::erase_if(touches_, [finger](const Touch& t) { return t.finger == finger; });
    touches_.push_back(fresh);
}

void Input::touch_move(glm::vec2 delta, int finger) {
    if (journal_) journal_->push_back({InputEvent::Kind::TouchMove, {}, finger, delta, 0.0f, false});
    // A waiting touch takes the move ahead of the ended one still listed. Only its position
    // shifts; its delta stays zero for its first frame.
    for (Pending& p : begin_next_)
        if (p.touch.finger == finger) {
            p.touch.position += delta;
            return;
        }
    for (Touch& t : touches_) {
        if (t.finger != finger || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        t.position += delta;
        // Moves within a frame add up: (3, 0) then (2, 0) reads as a delta of (5, 0). A touch that
        // just began keeps Began, but its delta still grows.
        t.delta += delta;
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
}

void Input::touch_end(int finger) {
    if (journal_) journal_->push_back({InputEvent::Kind::TouchEnd, {}, finger, glm::vec2(0.0f), 0.0f, false});
    lift(finger, TouchPhase::Ended);
}
void Input::touch_cancel(int finger) {
    if (journal_) journal_->push_back({InputEvent::Kind::TouchCancel, {}, finger, glm::vec2(0.0f), 0.0f, false});
    lift(finger, TouchPhase::Canceled);
}

void Input::lift(int finger, TouchPhase phase) {
    // The finger's newest touch is the waiting one, so the lift belongs to it; end_frame() passes
    // the phase on once that touch has begun.
    for (Pending& p : begin_next_)
        if (p.touch.finger == finger) {
            p.then = phase;
            return;
        }
    for (Touch& t : touches_) {
        if (t.finger != finger || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
        if (t.phase == TouchPhase::Began) lift_next_.emplace_back(finger, phase);  // let its Began be seen first
        else t.phase = phase;
    }
}

void Input::press_key(std::string_view key) {
    if (journal_) journal_->push_back({InputEvent::Kind::PressKey, std::string(key), 0, glm::vec2(0.0f), 0.0f, false});
    Button& b = keys_[std::string(key)];
    b.down = !b.held;
    b.held = true;
    // end_frame() releases the key, even if hold_key() was holding it.
    release_after_frame_.emplace_back(key);
}

void Input::hold_key(std::string_view key, bool held) {
    // A key never fed counts as not held. Returning before the journal line keeps repeated calls
    // out of recordings.
    if (auto it = keys_.find(key); it == keys_.end() ? !held : it->second.held == held) return;  // no change
    if (journal_) journal_->push_back({InputEvent::Kind::HoldKey, std::string(key), 0, glm::vec2(0.0f), 0.0f, held});
    Button& b = keys_[std::string(key)];
    if (held && !b.held) b.down = true;
    if (!held && b.held) b.up = true;
    b.held = held;
}

void Input::set_axis(std::string_view name, float value) {
    const auto it = axes_.find(name);
    // -0.0f equals 0.0f, so the sign bit is compared as well: going from 0.0f to -0.0f is stored
    // and journaled. For an axis never set, either zero is no change.
    const bool same =
        it == axes_.end() ? value == 0.0f : it->second == value && std::signbit(it->second) == std::signbit(value);
    if (same) return;  // no change
    if (journal_) journal_->push_back({InputEvent::Kind::Axis, std::string(name), 0, glm::vec2(0.0f), value, false});
    axes_[std::string(name)] = value;
}

void Input::set_button(std::string_view name, bool down) {
    if (auto it = buttons_.find(name); it == buttons_.end() ? !down : it->second.held == down) return;  // no change
    if (journal_) journal_->push_back({InputEvent::Kind::Button, std::string(name), 0, glm::vec2(0.0f), 0.0f, down});
    Button& b = buttons_[std::string(name)];
    // A press and a release within one frame leave both down and up set with held false, so
    // neither edge is lost.
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
}

// The readers use find() rather than [], so asking for an unknown name returns false or 0 and adds
// no entry.
bool Input::key(std::string_view key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second.held;
}
bool Input::key_down(std::string_view key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second.down;
}
float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}
bool Input::button(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.held;
}
bool Input::button_down(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}
bool Input::button_up(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

// True from press_key() until end_frame() empties the list; a key held through hold_key() alone
// reads false.
bool Input::released_after_frame(std::string_view key) const {
    return std::find(release_after_frame_.begin(), release_after_frame_.end(), key) != release_after_frame_.end();
}

// The order matters. Ended touches go first, so they are seen for one frame; the rest are aged
// before queued lifts overwrite their phase; waiting touches come last, so they keep Began.
// Example: finger 0 is lifted, touches and lifts again, all in frame 1. It reads Began in frame 2,
// Ended in frame 3 and is gone in frame 4.
void Input::end_frame() {
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.delta = glm::vec2(0.0f);
        t.phase = TouchPhase::Stationary;
    }
    for (const auto& [finger, phase] : lift_next_)
        for (Touch& t : touches_)
            if (t.finger == finger) t.phase = phase;
    // Cleared before the loop below, which queues lifts for the following frame.
    lift_next_.clear();
    for (const Pending& p : begin_next_) {
        touches_.push_back(p.touch);
        if (p.then != TouchPhase::Stationary) lift_next_.emplace_back(p.touch.finger, p.then);
    }
    begin_next_.clear();
    // Edges are cleared before the releases below, so the up set there lasts through the next
    // frame.
    for (auto& [name, b] : keys_) b.down = b.up = false;
    for (auto& [name, b] : buttons_) b.down = b.up = false;
    for (const std::string& k : release_after_frame_) {
        Button& b = keys_[k];
        // A key that hold_key() has already let go gets no second up.
        if (b.held) b.up = true;
        b.held = false;
    }
    release_after_frame_.clear();
}

}  // namespace engine
