// The window's input: keys, the pointer, fingers, controls pressed, click-to-move and turning.
#include "window/GameWindowParts.hpp"

#include "game/flow/pause/TavoPause.hpp"
#include "platform/VirtualButton.hpp"

namespace steppe::window {

using namespace parts;

namespace {

// Drops the last UTF-8 code point.
std::string without_last_character(std::string text) {
    // Continuation bytes (10xxxxxx) are popped until a lead byte or a plain ASCII byte has gone
    // too. For 61 C3 A9, A9 goes and the loop runs on, C3 goes and it stops, leaving 61. Empty
    // text comes back empty.
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
    return text;
}

// Each row is an axis, its positive key and its negative key. Two rows feed the same axis, and
// handle_keys lets the later row win.
const char* axis_keys[][3] = {
    {"Horizontal", "d", "a"}, {"Horizontal", "right", "left"}, {"Vertical", "w", "s"}, {"Vertical", "up", "down"}};
// The game's button name, then the key that holds it. hold_buttons also looks for the first column
// among the gamepad's buttons, so both sources must use the same names.
const char* button_keys[][2] = {{"LT", "q"}, {"RB", "e"}, {"RT", "space"}, {"Sprint", "left shift"}};

// The NavAgent click-to-move sends: the selected object's, else the player's.
platform::NavAgent* agent_to_send(engine::Runtime& rt, engine::GameObject* selected) {
    // A selected object without an agent falls through to the player, so the caller can get an
    // agent that is not on the selection.
    if (selected)
        if (auto* agent = selected->get_component<platform::NavAgent>()) return agent;
    engine::GameObject* player = rt.find_with_tag("Player");
    return player ? player->get_component<platform::NavAgent>() : nullptr;
}


}  // namespace

// The order matters. Typing goes to the field focused before this frame's click, and a press comes
// before follow_pointer so that a slider takes the pressed position in the same frame.
// hold_buttons runs last because fingers and the pointer change pressed_buttons before it.
void GameWindow::handle(const FrameInput& input) {
    Impl& m = *impl_;
    m.last = input;
    m.pointer = input.pointer;
    // While a replay drives the game, only the camera, the selection and the designer keys work.
    const bool person = !host_.replaying();
    if (person) host_.poll_content();  // an edited content file is read again before the frame

    if (person) handle_keys(input);
    handle_view(input, person);
    if (person) type_into_field(input);
    if (person) handle_fingers(input);
    if (person && input.pad_pause) press_pause();

    // the primary pointer
    const bool on_panels = m.pointer_on_panels;
    if (input.select && !on_panels) select_nearest(input.pointer);
    if (input.pointer_pressed && !on_panels && person) press_pointer(input);
    follow_pointer(input);
    if (person) hold_buttons(input);
}

// The game's buttons the window holds: by their keys, the gamepad, and the on-screen buttons
// (VirtualButton) a finger or the pointer holds down. Only a change of what the window holds is
// sent, so a button the game holds itself (the aim's "LT") is left as it is.
void GameWindow::hold_buttons(const FrameInput& input) {
    engine::Input& in = host_.runtime().input();
    Impl& m = *impl_;
    // With a text field focused no key counts as held, so typing a "q" does not press "LT".
    const auto held = [&](const char* key) {
        return !m.focused && std::find(input.keys_held.begin(), input.keys_held.end(), key) != input.keys_held.end();
    };
    // The full set wanted this frame. A name can occur twice, say by key and by gamepad; the
    // comparison between frames only asks whether it is in the list.
    std::vector<std::string> want;
    for (const auto& b : button_keys)
        if (held(b[1]) ||
            std::find(input.pad_buttons.begin(), input.pad_buttons.end(), b[0]) != input.pad_buttons.end())
            want.emplace_back(b[0]);
    for (const auto& [finger, button] : m.pressed_buttons) want.push_back(button);
    const auto in_list = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    // Releases are names held last frame and no longer wanted. Focusing a text field empties the
    // key part of the list, so buttons held by keys alone are let go here.
    for (const std::string& name : m.window_buttons)
        if (!in_list(want, name)) in.set_button(name, false);
    for (const std::string& name : want)
        if (!in_list(m.window_buttons, name) && !in.button(name)) in.set_button(name, true);
    // Becomes the baseline that the next frame's presses and releases are worked out from.
    m.window_buttons = std::move(want);
}

// The on-screen button (VirtualButton) drawn under `pixel`, or null.
const platform::VirtualButton* GameWindow::virtual_button_at(glm::vec2 pixel) const {
    // Disabled buttons and ones without a name do not qualify, so callers can store the button's
    // name without checking it.
    const UiItem* hit = layout_.hit(pixel, [](const UiItem& item) {
        const auto* b = item.object->get_component<platform::VirtualButton>();
        return b && b->enabled() && !b->button.empty();
    });
    return hit ? hit->object->get_component<platform::VirtualButton>() : nullptr;
}

// Turns the list of held keys into press and release changes, then works out the movement axes
// from keys, stick or a click-to-move walk, in that order of preference.
void GameWindow::handle_keys(const FrameInput& input) {
    engine::Input& in = host_.runtime().input();
    Impl& m = *impl_;
    // Releases are sent even while a field has focus; otherwise a key pressed before the click
    // into the field would stay down in the game.
    for (const std::string& key : m.keys_held)
        if (std::find(input.keys_held.begin(), input.keys_held.end(), key) == input.keys_held.end())
            in.hold_key(key, false);
    for (const std::string& key : input.keys_held)
        if (!m.focused && std::find(m.keys_held.begin(), m.keys_held.end(), key) == m.keys_held.end())
            in.hold_key(key, true);
    // Recorded even while a field has focus, so a key pressed during typing and still down when
    // focus ends is not sent as a new press.
    m.keys_held = input.keys_held;
    const auto held = [&](const char* key) {
        return !m.focused && std::find(input.keys_held.begin(), input.keys_held.end(), key) != input.keys_held.end();
    };
    float horizontal = 0, vertical = 0;
    // Opposite keys in one row cancel to 0, and a zero row leaves the axis alone. With "d" and
    // "left" held, the first row gives 1 and the second replaces it with -1.
    for (const auto& k : axis_keys) {
        const float value = (held(k[1]) ? 1.0f : 0.0f) - (held(k[2]) ? 1.0f : 0.0f);
        float& axis = std::string_view(k[0]) == "Horizontal" ? horizontal : vertical;
        if (value != 0) axis = value;
    }
    // The stick counts only when the keys give nothing on either axis. The dead zone is measured
    // on the stick's whole length, not on each axis.
    if (horizontal == 0 && vertical == 0 && glm::length(input.stick) > pad_dead_zone) {
        horizontal = std::clamp(input.stick.x, -1.0f, 1.0f);
        vertical = std::clamp(input.stick.y, -1.0f, 1.0f);
    }
    // Must come after keys and stick are read, since any steering by hand ends the walk, and
    // before the axes are set, since it fills in the two values.
    if (m.walk_to) steer_player(horizontal, vertical);
    // Sent every time, zeros included, so that letting go of the keys brings the axes back to
    // rest.
    in.set_axis("Horizontal", horizontal);
    in.set_axis("Vertical", vertical);
    // The dead zone looks at both directions of the stick, though just the sideways part is passed
    // on, and only when it differs from the axis's present value.
    const float look = glm::length(input.look) > pad_dead_zone ? std::clamp(input.look.x, -1.0f, 1.0f) : 0.0f;
    if (look != in.axis("Look Horizontal")) in.set_axis("Look Horizontal", look);
}

// Runs during a replay too, so what it does must stay with the view and the designer. The one step
// that reaches the game, scrolling a list, is guarded by `person`.
void GameWindow::handle_view(const FrameInput& input, bool person) {
    engine::Runtime& rt = host_.runtime();
    if (input.toggle_pause) paused_ = !paused_;
    if (input.step_once) pending_step_ = true;
    // Stepping past either end of the speed table stays on its first or last entry.
    speed_index_ = std::clamp(speed_index_ + input.speed_change, 0, static_cast<int>(std::size(speeds)) - 1);
    if (input.toggle_follow) camera_.follow = !camera_.follow;
    if (input.toggle_designer) {  // the designer's view is north-up, the player's turns with the camera
        designer_shown_ = !designer_shown_;
        camera_.turns = !designer_shown_;
        camera_.heading = camera_.turns ? camera_heading(rt) : 0.0f;
    }
    if (input.resized.x > 0) resize(input.resized.x, input.resized.y);
    // Fitting turns follow off, which also lets the look stick pan the camera from the test below
    // onwards.
    if (input.fit) {
        camera_.fit(rt, options_.width, options_.height);
        camera_.follow = false;
    }
    if (input.pan != glm::vec2(0.0f)) camera_.pan_pixels(input.pan, options_.width);
    if (!camera_.follow && glm::length(input.look) > pad_dead_zone)
        camera_.pan_pixels(glm::vec2(-input.look.x, input.look.y) * pad_pan_pixels, options_.width);
    if (input.wheel != 0 && !impl_->pointer_on_panels) {
        // Over a scrolled list the wheel scrolls it (a `set` line, within its children's reach);
        // elsewhere it zooms the view.
        if (const UiScroll* list = layout_.scroll_at(input.pointer)) {
            // In a replay the wheel over a list does nothing: it neither scrolls nor falls through
            // to the zoom. The sign is turned, so a positive wheel lowers the scroll offset.
            if (person) scroll_list(*list, -input.wheel * scroll_step);
        } else {
            // The factor is a power, so equal steps back and forth cancel: one step gives 0.85,
            // two give 0.7225, and minus one gives about 1.18.
            camera_.zoom_at(input.pointer, std::pow(0.85f, input.wheel), options_.width, options_.height);
        }
    }
}

// Each finger is either a button's or a touch, decided when it lands. pressed_buttons maps the
// finger's id to the button it holds, and hold_buttons passes that on at the end of the frame.
void GameWindow::handle_fingers(const FrameInput& input) {
    engine::Input& in = host_.runtime().input();
    std::map<int, std::string>& pressed = impl_->pressed_buttons;
    for (const FingerEvent& f : input.fingers) {
        const glm::vec2 at = to_device(f.position);
        // A finger that lands on an on-screen button holds that button, not a touch.
        if (f.phase == FingerEvent::Phase::Down)
            if (const platform::VirtualButton* b = virtual_button_at(f.position)) {
                pressed[f.id] = b->button;
                continue;
            }
        // A finger that landed on a button belongs to it until it lifts, even after sliding off,
        // so the game sees no touch from it.
        if (pressed.count(f.id)) {
            if (f.phase == FingerEvent::Phase::Up) pressed.erase(f.id);
            continue;
        }
        if (f.phase == FingerEvent::Phase::Down) in.touch_begin(at, f.id);
        if (f.phase == FingerEvent::Phase::Up) in.touch_end(f.id);
        if (f.phase == FingerEvent::Phase::Move) {
            // touch_move is given a difference, not a place: a touch at (100, 50) with the finger
            // now at (110, 50) sends (10, 0). A finger with no current touch sends nothing.
            for (const engine::Touch& t : in.touches())
                if (t.finger == f.id) in.touch_move(at - t.position, f.id);
        }
    }
}

void GameWindow::press_pause() {
    TavoPause* pause = TavoPause::instance->get();
    // With no pause object, or a hidden one, the gamepad's pause does nothing.
    if (!pause || !pause->game_object().active_in_hierarchy()) return;
    press_control(pause->game_object());
}

// Walks the active scene objects and selects the one drawn closest to the pointer. The selection
// is cleared first, so a click with nothing near deselects.
void GameWindow::select_nearest(glm::vec2 pointer) {
    engine::Runtime& rt = host_.runtime();
    select(nullptr);
    // Both the reach in pixels and the best distance so far. The test is strict, so an object
    // exactly 16 pixels away is not picked and a tie keeps the one found first.
    float best = 16.0f;
    std::vector<engine::GameObject*> stack = rt.roots();
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        // Children are pushed before the interface check below, so a scene object under a skipped
        // interface object is still considered.
        for (engine::GameObject* c : o->children()) stack.push_back(c);
        if (o->get_component<engine::RectTransform>() || is_widget(*o)) continue;
        const glm::vec3 p = o->transform().position();
        const float d = glm::distance(camera_.to_pixel({p.x, p.z}, options_.width, options_.height), pointer);
        if (d < best) {
            best = d;
            select(o);
        }
    }
}

// Gives the press to an open dropdown. True means it landed on a row; a press elsewhere closes the
// list and returns false, so it can still act on what lies there.
bool GameWindow::pick_dropdown_row(glm::vec2 pointer) {
    Impl& m = *impl_;
    engine::Dropdown* dd = m.open_dropdown.get();
    if (!dd) return false;
    bool taken = false;
    UiRect box{};
    // The rows are placed from the dropdown's own rectangle in the current layout, so that has to
    // be found first.
    for (const UiItem& item : layout_.items)
        if (item.object == &dd->game_object()) box = item.rect;
    for (std::size_t i = 0; i < dd->options.size(); ++i)
        if (dropdown_row(box, i).contains(pointer)) {
            // A dropdown that stopped taking input while open still uses up the press, but its
            // value is not changed. The value sent is the row's index, counted from 0.
            if (dd->accepts_input())
                run_for(dd->game_object(),
                        call_line(dd->game_object(), "Dropdown", "SetValue", number_word(static_cast<double>(i))));
            taken = true;
        }
    m.open_dropdown.reset();
    return taken;
}

// Offers a press to one taker after another: an open dropdown's row, a control, an on-screen
// button, then the designer's click-to-move or drag-to-rotate, and last the game as a touch.
void GameWindow::press_pointer(const FrameInput& input) {
    engine::Input& in = host_.runtime().input();
    Impl& m = *impl_;
    bool taken = pick_dropdown_row(input.pointer);
    const UiItem* hit = taken ? nullptr : layout_.hit(input.pointer, [](const UiItem& item) {
        return item.object->get_component<engine::Selectable>() != nullptr;
    });
    // Any press here drops the text focus; pressing an input field that accepts input gives it
    // back below.
    m.focused.reset();
    if (hit) {
        // Set before asking whether the control accepts input, so a press on a disabled control
        // does not pass through to the game behind it.
        taken = true;
        engine::GameObject& o = *hit->object;
        // Only the drag is noted; follow_pointer, later in the same frame, works out and sends the
        // value.
        if (auto* slider = o.get_component<engine::Slider>()) m.dragging = slider;
        else if (auto* dd = o.get_component<engine::Dropdown>()) {
            if (dd->accepts_input()) m.open_dropdown = dd;
        } else if (auto* field = o.get_component<engine::InputField>()) {
            if (field->accepts_input()) m.focused = field;
        } else {
            press_control(o);
        }
    }
    if (!taken)
        if (const platform::VirtualButton* b = virtual_button_at(input.pointer)) {
            m.pressed_buttons[0] = b->button;  // held while the pointer stays down
            taken = true;
        }
    if (!taken && designer_.click_to_move) {
        send_agent(input.pointer);
    } else if (!taken && designer_.drag_to_rotate) {
        m.rotating = true;
        m.rotate_from = input.pointer.x;
    } else if (!taken) {
        // The pointer plays finger 0. follow_pointer moves and ends the touch by that same id.
        in.touch_begin(to_device(input.pointer), 0);
        m.finger_down = true;
    }
}

// Carries on what press_pointer began: slider drag, turning, or touch. It runs every frame, and
// its last step clears all of these once the pointer is up.
void GameWindow::follow_pointer(const FrameInput& input) {
    engine::Input& in = host_.runtime().input();
    Impl& m = *impl_;
    if (engine::Slider* slider = m.dragging.get(); slider && (input.pointer_held || input.pointer_pressed)) {
        for (const UiItem& item : layout_.items)
            if (item.object == &slider->game_object() && slider->accepts_input()) {
                // The pointer's share of the slider's width. With the left edge at 100, width 200
                // and the pointer at 150, t is 0.25; on a 0 to 10 slider that is 2.5, or 3 with
                // whole numbers. The floor of 1 avoids dividing by zero.
                const float t =
                    std::clamp((input.pointer.x - item.rect.min.x) / std::max(1.0f, item.rect.size.x), 0.0f, 1.0f);
                // The limits are sorted, so a slider whose minimum exceeds its maximum still runs
                // from low to high.
                const float lo = std::min(slider->min_value, slider->max_value),
                            hi = std::max(slider->min_value, slider->max_value);
                float value = lo + t * (hi - lo);
                if (slider->whole_numbers) value = std::round(value);
                // Held still, the pointer sends nothing more: one line per change of value.
                if (value != slider->value())
                    run_for(slider->game_object(),
                            call_line(slider->game_object(), "Slider", "SetValue", number_word(value)));
            }
    }
    if (m.rotating && input.pointer_held && std::abs(input.pointer.x - m.rotate_from) >= 1.0f) {
        turn_player((input.pointer.x - m.rotate_from) * degrees_per_pixel);
        // The start moves only when a turn is sent, so slow drags add up: three moves of 0.4
        // pixels send one turn for 1.2.
        m.rotate_from = input.pointer.x;
    }
    // Skipped in the frame of the press, when the touch has just begun at this very point.
    if (m.finger_down && input.pointer_held && !input.pointer_pressed) {
        for (const engine::Touch& t : in.touches())
            if (t.finger == 0) in.touch_move(to_device(input.pointer) - t.position, 0);
    }
    // A pointer that is simply no longer held counts as released too, so a missed release cannot
    // leave a drag, button or touch running.
    if (input.pointer_released || (!input.pointer_held && !input.pointer_pressed)) {
        m.dragging.reset();
        m.rotating = false;
        m.pressed_buttons.erase(0);
        if (m.finger_down) in.touch_end(0);
        m.finger_down = false;
    }
}

bool GameWindow::scroll_list(const UiScroll& list, float device_pixels) {
    const auto* scroll = list.object->get_component<engine::ScrollRect>();
    if (!scroll || !scroll->vertical) return false;
    // The offset stays between 0 and the list's reach: at 90 with a reach of 100, a step of 30
    // gives 100. A negative reach counts as 0.
    const float to = std::clamp(scroll->scroll.y + device_pixels, 0.0f, std::max(0.0f, list.reach.y));
    // At either end nothing would change, so no line is run.
    if (to == scroll->scroll.y) return false;
    const std::string value =
        "[" + number_word(scroll->horizontal ? scroll->scroll.x : 0.0) + "," + number_word(to) + "]";
    return run_for(*list.object, set_line(*list.object, "ScrollRect", "scroll", value));
}


// Shared by the pointer and the gamepad's pause. A Button takes precedence: if it refuses input, a
// Toggle on the same object is not tried.
void GameWindow::press_control(engine::GameObject& object) {
    const auto* button = object.get_component<engine::Button>();
    const auto* toggle = object.get_component<engine::Toggle>();
    // A finger's tap: nothing for a control that takes no input (tap would do nothing either).
    if ((button && button->accepts_input()) || (!button && toggle && toggle->accepts_input()))
        run_for(object, tap_line(object));
}

// Edits the focused field at the end of its text; the whole new text is sent as one line, and only
// if it changed.
void GameWindow::type_into_field(const FrameInput& input) {
    Impl& m = *impl_;
    engine::InputField* field = m.focused.get();
    if (!field) return;
    // A field that stops accepting input loses focus, and what was typed this frame is dropped.
    if (!field->accepts_input()) {
        m.focused.reset();
        return;
    }
    std::string typed;
    for (const char c : input.typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;  // a line holds no control characters
    std::string text = field->text + typed;
    // Backspace comes after the typed text is added: "ab" with "c" typed and backspace in one
    // frame is "ab" again, so nothing is sent.
    if (input.backspace) text = without_last_character(text);
    if (text != field->text)
        run_for(field->game_object(), call_line(field->game_object(), "InputField", "SetText", host::quote(text)));
    if (input.enter) {
        // The focus is looked up again rather than reusing `field`, because the line run just
        // above may have changed what is there.
        if (engine::InputField* still = m.focused.get())
            run_for(still->game_object(), call_line(still->game_object(), "InputField", "Submit"));
        m.focused.reset();
    }
}


std::optional<glm::vec2> GameWindow::walking_to() const { return impl_->walk_to; }

// Click-to-move for a player without an agent: the joystick axes that walk it toward the point
// (relative to the main camera's heading, as the game reads them), unless the keys steer.
void GameWindow::steer_player(float& horizontal, float& vertical) {
    Impl& m = *impl_;
    const engine::GameObject* player = host_.runtime().find_with_tag("Player");
    // The walk ends without a player, on steering by hand, or after too many frames, which stops a
    // blocked player from pushing on forever. The axes are left as they came in, so hand steering
    // works in the same frame.
    if (!player || horizontal != 0 || vertical != 0 || ++m.walk_frames > walk_frames_limit) {
        m.walk_to.reset();
        return;
    }
    const glm::vec3 at = player->transform().position();
    // walk_to must be set here; handle_keys checks it before calling.
    const glm::vec2 to = *m.walk_to - glm::vec2(at.x, at.z);
    if (glm::length(to) < arrive_distance) {
        m.walk_to.reset();
        return;
    }
    // World +z stands in when there is no main camera or it looks straight up or down, which
    // leaves no usable heading on the ground.
    glm::vec2 forward{0.0f, 1.0f};
    if (const engine::Camera* camera = engine::Camera::main(host_.runtime())) {
        const glm::vec3 f = camera->transform().forward();
        if (glm::length(glm::vec2(f.x, f.z)) > 1e-4f) forward = glm::normalize(glm::vec2(f.x, f.z));
    }
    const glm::vec2 way = glm::normalize(to);
    vertical = glm::dot(way, forward);
    // The second vector is forward turned to its right. With forward (0, 1) and the way (1, 0),
    // horizontal is 1 and vertical 0.
    horizontal = glm::dot(way, glm::vec2(forward.y, -forward.x));
}

// Sends an agent if there is one, else sets a walk for steer_player to carry out over the next
// frames. The false result comes with a message in command_error_ when there is nobody to send.
bool GameWindow::send_agent(glm::vec2 pixel) {
    platform::NavAgent* agent = agent_to_send(host_.runtime(), impl_->selected.get());
    if (!agent) {
        engine::GameObject* player = host_.runtime().find_with_tag("Player");
        // The walk moves the player, so it is refused while some other object is selected.
        if (!player || (impl_->selected && impl_->selected.get() != player)) {
            command_error_ = "click-to-move: the selected object has no NavAgent";
            if (!player) command_error_ = "click-to-move: nothing to send (no NavAgent, no player)";
            return false;
        }
        // The player walks there by its joystick: input, which a recording keeps.
        impl_->walk_to = camera_.to_world(pixel, options_.width, options_.height);
        // Each new target starts the frame limit afresh, even in the middle of a walk.
        impl_->walk_frames = 0;
        command_error_.clear();
        return true;
    }
    // The result holds world x and z, so its y becomes the point's z below, with the agent's
    // present height between them.
    const glm::vec2 at = camera_.to_world(pixel, options_.width, options_.height);
    const glm::vec3 point{at.x, agent->transform().position().y, at.y};  // the agent projects it onto the mesh
    return run_for(agent->game_object(), set_line(agent->game_object(), "NavAgent", "destination", point_word(point)));
}

bool GameWindow::turn_player(float degrees) {
    engine::GameObject* player = host_.runtime().find_with_tag("Player");
    if (!player) {
        command_error_ = "drag-to-rotate: no object tagged Player";
        return false;
    }
    return run_for(*player, "turn " + target_word(*player) + " " + number_word(degrees));
}

}  // namespace steppe::window
