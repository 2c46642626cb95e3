#include "engine/Input.hpp"

#include <algorithm>

namespace engine {

void Input::touch_begin(glm::vec2 position, int finger) {
    std::erase_if(touches_, [finger](const Touch& t) { return t.finger == finger; });
    touches_.push_back({finger, position, glm::vec2(0.0f), TouchPhase::Began});
}

void Input::touch_move(glm::vec2 delta, int finger) {
    for (Touch& t : touches_) {
        if (t.finger != finger || t.phase == TouchPhase::Ended) continue;
        t.position += delta;
        t.delta += delta;
        if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
    }
}

void Input::touch_end(int finger) {
    for (Touch& t : touches_)
        if (t.finger == finger) t.phase = TouchPhase::Ended;
}

void Input::press_key(std::string_view key) {
    Button& b = keys_[std::string(key)];
    b.down = !b.held;
    b.held = true;
    release_after_frame_.emplace_back(key);
}

void Input::hold_key(std::string_view key, bool held) {
    Button& b = keys_[std::string(key)];
    if (held && !b.held) b.down = true;
    if (!held && b.held) b.up = true;
    b.held = held;
}

void Input::set_axis(std::string_view name, float value) { axes_[std::string(name)] = value; }

void Input::set_button(std::string_view name, bool down) {
    Button& b = buttons_[std::string(name)];
    if (down && !b.held) b.down = true;
    if (!down && b.held) b.up = true;
    b.held = down;
}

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

void Input::end_frame() {
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.delta = glm::vec2(0.0f);
        t.phase = TouchPhase::Stationary;
    }
    for (auto& [name, b] : keys_) b.down = b.up = false;
    for (auto& [name, b] : buttons_) b.down = b.up = false;
    for (const std::string& k : release_after_frame_) {
        Button& b = keys_[k];
        if (b.held) b.up = true;
        b.held = false;
    }
    release_after_frame_.clear();
}

}  // namespace engine
