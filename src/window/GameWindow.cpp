#include "window/GameWindow.hpp"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/GameObject.hpp"
#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "engine/physics/Physics.hpp"
#include "host/Format.hpp"
#include "host/Host.hpp"
#include "host/Script.hpp"
#include "platform/Localizer.hpp"
#include "platform/MapMarker.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "window/Overlay.hpp"
#include "window/RichText.hpp"
#include "window/WindowCommand.hpp"

namespace steppe::window {

namespace {

ImU32 to_imgui(const engine::Color& c, float alpha = 1.0f) {
    const auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

ImU32 rgba_to_imgui(std::uint32_t rgba) {
    return IM_COL32((rgba >> 24) & 0xFF, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF);
}

ImVec2 v(glm::vec2 p) { return {p.x, p.y}; }

constexpr const char* kind_names[engine::top_down_kind_count] = {"ground", "water", "scenery", "trigger", "light",
                                                                  "character", "player", "enemy", "marker"};

// Drops the last UTF-8 code point.
std::string without_last_character(std::string text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
    return text;
}

const char* axis_keys[][3] = {{"Horizontal", "d", "a"}, {"Horizontal", "right", "left"}, {"Vertical", "w", "s"}, {"Vertical", "up", "down"}};
const char* button_keys[][2] = {{"LT", "q"}, {"RB", "e"}, {"RT", "space"}, {"Sprint", "left shift"}};

}  // namespace

struct GameWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* world = nullptr;
    SDL_Texture* minimap = nullptr;
    ImGuiContext* imgui = nullptr;
    bool sdl_started = false;
    bool imgui_platform = false;
    bool imgui_renderer = false;
    std::vector<char> font_bytes;  // the font file's bytes: the atlas reads them, never owns them

    engine::Ref<engine::GameObject> selected;
    engine::Ref<engine::Slider> dragging;
    engine::Ref<engine::Dropdown> open_dropdown;
    engine::Ref<engine::InputField> focused;
    std::vector<std::string> keys_held;
    glm::vec2 pointer{-1.0f};
    bool finger_down = false;  // the primary pointer is touching the device screen
    std::optional<glm::vec2> walk_to;  // click-to-move's point for the player (x, z)
    int walk_frames = 0;
    bool rotating = false;     // the primary pointer drags to turn the player
    float rotate_from = 0.0f;  // the pointer's x where the turn so far was sent
    bool pointer_on_panels = false;
    FrameInput last;
    engine::Picture world_picture;  // kept from frame to frame: drawn into, never allocated anew
    engine::Picture minimap_picture;
    engine::TopDownWindow minimap_window;
    int minimap_age = GameWindow::minimap_refresh;  // draws since the minimap's picture was made
    std::string minimap_scene;
    std::vector<Segment> segments;

    ~Impl() {
        if (imgui) {
            ImGui::SetCurrentContext(imgui);
            if (imgui_renderer) ImGui_ImplSDLRenderer_Shutdown();
            if (imgui_platform) ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext(imgui);
        }
        if (minimap) SDL_DestroyTexture(minimap);
        if (world) SDL_DestroyTexture(world);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (sdl_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

// The font's glyph ranges: Latin with its extensions (Turkish, Spanish, Swedish, German), Greek,
// Cyrillic, Arabic (drawn unjoined, left to right) and general punctuation.
const ImWchar font_ranges[] = {0x0020, 0x00FF, 0x0100, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x0600, 0x06FF, 0x2000, 0x206F, 0};

// Whether the bytes open as a TrueType or OpenType font (the font builder asserts on others).
bool looks_like_font(const std::vector<char>& bytes) {
    if (bytes.size() < 12) return false;
    const std::string_view tag(bytes.data(), 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "OTTO";
}

}  // namespace

void load_font(const std::filesystem::path& file, std::vector<char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw WindowError("the font file " + file.string() + ": cannot be read");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!looks_like_font(bytes)) throw WindowError("the font file " + file.string() + ": expected a TrueType or OpenType font");
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = config.OversampleV = 1;  // a quick atlas; the text is drawn at its own size
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), 15.0f, &config, font_ranges);
    if (!atlas.Build()) {
        atlas.Clear();
        throw WindowError("the font file " + file.string() + ": its glyphs could not be read");
    }
}

std::filesystem::path default_font_file() {
    const std::filesystem::path debian = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // fonts-dejavu-core
    std::error_code ec;
    return std::filesystem::is_regular_file(debian, ec) ? debian : std::filesystem::path();
}

GameWindow::GameWindow(host::Host& host, const WindowOptions& options)
    : impl_(std::make_unique<Impl>()), host_(host), options_(options) {
    if (options_.width <= 0 || options_.height <= 0) throw WindowError("the window needs a positive width and height");
    if (!options_.headless && !display_available()) throw WindowError("no window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (options_.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a headless window before must not hide a missing display
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as touches only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowError(std::string("no window: ") + SDL_GetError());
    impl_->sdl_started = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options_.headless && (driver == "dummy" || driver == "offscreen"))
        throw WindowError("no window: SDL found no display, only its '" + driver + "' video driver");
    const Uint32 flags = options_.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    impl_->window = SDL_CreateWindow("steppe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width, options_.height, flags);
    if (!impl_->window) throw WindowError(std::string("no window: ") + SDL_GetError());
    if (!options_.headless) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) throw WindowError(std::string("no renderer for the window: ") + SDL_GetError());
    impl_->world = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, options_.width, options_.height);
    if (!impl_->world) throw WindowError(std::string("no texture for the world: ") + SDL_GetError());
    SDL_SetTextureBlendMode(impl_->world, SDL_BLENDMODE_NONE);  // the picture is opaque: a plain copy
    impl_->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl_->imgui);
    ImGui::GetIO().IniFilename = nullptr;  // no layout file beside the game
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!options_.font_file.empty()) load_font(options_.font_file, impl_->font_bytes);
    impl_->imgui_platform = ImGui_ImplSDL2_InitForSDLRenderer(impl_->window);
    impl_->imgui_renderer = impl_->imgui_platform && ImGui_ImplSDLRenderer_Init(impl_->renderer);
    if (!impl_->imgui_renderer) throw WindowError("the UI toolkit could not start on the renderer");
    camera_.fit(host_.runtime(), options_.width, options_.height);
    camera_.update(host_.runtime());
    layout_ = layout_ui(host_.runtime(), options_.width, options_.height);
}

GameWindow::~GameWindow() = default;

glm::vec2 GameWindow::to_device(glm::vec2 pixel) const {
    const engine::Device& d = host_.runtime().device();
    return {pixel.x * static_cast<float>(d.screen_width) / static_cast<float>(options_.width),
            (static_cast<float>(options_.height) - pixel.y) * static_cast<float>(d.screen_height) / static_cast<float>(options_.height)};
}

namespace {

struct Pointer {
    GameWindow& window;
    engine::Runtime& runtime;
};

// The dropdown's entries as rows below its rectangle.
UiRect dropdown_row(const UiRect& box, std::size_t index) {
    return {{box.min.x, box.max().y + static_cast<float>(index) * auto_row}, {box.size.x, auto_row}};
}

}  // namespace

void GameWindow::handle(const FrameInput& input) {
    engine::Runtime& rt = host_.runtime();
    engine::Input& in = rt.input();
    Impl& m = *impl_;
    m.last = input;
    m.pointer = input.pointer;
    // While a replay drives the game, only the camera, the selection and the designer keys work.
    const bool person = !host_.replaying();

    // keys
    if (person) {
    for (const std::string& key : m.keys_held)
        if (std::find(input.keys_held.begin(), input.keys_held.end(), key) == input.keys_held.end()) in.hold_key(key, false);
    for (const std::string& key : input.keys_held)
        if (!m.focused && std::find(m.keys_held.begin(), m.keys_held.end(), key) == m.keys_held.end()) in.hold_key(key, true);
    m.keys_held = input.keys_held;
    const auto held = [&](const char* key) {
        return !m.focused && std::find(input.keys_held.begin(), input.keys_held.end(), key) != input.keys_held.end();
    };
    float horizontal = 0, vertical = 0;
    for (const auto& k : axis_keys) {
        const float value = (held(k[1]) ? 1.0f : 0.0f) - (held(k[2]) ? 1.0f : 0.0f);
        float& axis = std::string_view(k[0]) == "Horizontal" ? horizontal : vertical;
        if (value != 0) axis = value;
    }
    if (m.walk_to) steer_player(horizontal, vertical);
    in.set_axis("Horizontal", horizontal);
    in.set_axis("Vertical", vertical);
    for (const auto& b : button_keys)
        if (held(b[1]) != in.button(b[0])) in.set_button(b[0], held(b[1]));
    }

    // designer keys, camera
    if (input.toggle_pause) paused_ = !paused_;
    if (input.step_once) pending_step_ = true;
    speed_index_ = std::clamp(speed_index_ + input.speed_change, 0, static_cast<int>(std::size(speeds)) - 1);
    if (input.toggle_follow) camera_.follow = !camera_.follow;
    if (input.fit) {
        camera_.fit(rt, options_.width, options_.height);
        camera_.follow = false;
    }
    if (input.pan != glm::vec2(0.0f)) camera_.pan_pixels(input.pan, options_.width);
    if (input.wheel != 0 && !m.pointer_on_panels)
        camera_.zoom_at(input.pointer, std::pow(0.85f, input.wheel), options_.width, options_.height);

    if (person) type_into_field(input);

    // touches (fingers 1 and up)
    for (const FingerEvent& f : input.fingers) {
        if (!person) break;
        const glm::vec2 at = to_device(f.position);
        if (f.phase == FingerEvent::Phase::Down) in.touch_begin(at, f.id);
        if (f.phase == FingerEvent::Phase::Up) in.touch_end(f.id);
        if (f.phase == FingerEvent::Phase::Move) {
            for (const engine::Touch& t : in.touches())
                if (t.finger == f.id) in.touch_move(at - t.position, f.id);
        }
    }

    // the primary pointer
    const bool on_panels = m.pointer_on_panels;
    if (input.select && !on_panels) {
        select(nullptr);
        float best = 16.0f;
        std::vector<engine::GameObject*> stack = rt.roots();
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            if (!o->alive() || !o->active_in_hierarchy()) continue;
            for (engine::GameObject* c : o->children()) stack.push_back(c);
            if (o->get_component<engine::RectTransform>() || is_widget(*o)) continue;
            const glm::vec3 p = o->transform().position();
            const float d = glm::distance(camera_.to_pixel({p.x, p.z}, options_.width, options_.height), input.pointer);
            if (d < best) {
                best = d;
                select(o);
            }
        }
    }
    if (input.pointer_pressed && !on_panels && person) {
        bool taken = false;
        if (engine::Dropdown* dd = m.open_dropdown.get()) {
            UiRect box{};
            for (const UiItem& item : layout_.items)
                if (item.object == &dd->game_object()) box = item.rect;
            for (std::size_t i = 0; i < dd->options.size(); ++i)
                if (dropdown_row(box, i).contains(input.pointer)) {
                    if (dd->accepts_input())
                        run_for(dd->game_object(), call_line(dd->game_object(), "Dropdown", "SetValue", number_word(static_cast<double>(i))));
                    taken = true;
                }
            m.open_dropdown.reset();
        }
        const UiItem* hit = taken ? nullptr : layout_.hit(input.pointer, [](const UiItem& item) {
            return item.object->get_component<engine::Selectable>() != nullptr;
        });
        m.focused.reset();
        if (hit) {
            taken = true;
            engine::GameObject& o = *hit->object;
            if (auto* slider = o.get_component<engine::Slider>()) m.dragging = slider;
            else if (auto* dd = o.get_component<engine::Dropdown>()) {
                if (dd->accepts_input()) m.open_dropdown = dd;
            } else if (auto* field = o.get_component<engine::InputField>()) {
                if (field->accepts_input()) m.focused = field;
            } else {
                press_control(o);
            }
        }
        if (!taken && designer_.click_to_move) {
            send_agent(input.pointer);
        } else if (!taken && designer_.drag_to_rotate) {
            m.rotating = true;
            m.rotate_from = input.pointer.x;
        } else if (!taken) {
            in.touch_begin(to_device(input.pointer), 0);
            m.finger_down = true;
        }
    }
    if (engine::Slider* slider = m.dragging.get(); slider && (input.pointer_held || input.pointer_pressed)) {
        for (const UiItem& item : layout_.items)
            if (item.object == &slider->game_object() && slider->accepts_input()) {
                const float t = std::clamp((input.pointer.x - item.rect.min.x) / std::max(1.0f, item.rect.size.x), 0.0f, 1.0f);
                const float lo = std::min(slider->min_value, slider->max_value), hi = std::max(slider->min_value, slider->max_value);
                float value = lo + t * (hi - lo);
                if (slider->whole_numbers) value = std::round(value);
                // Held still, the pointer sends nothing more: one line per change of value.
                if (value != slider->value())
                    run_for(slider->game_object(), call_line(slider->game_object(), "Slider", "SetValue", number_word(value)));
            }
    }
    if (m.rotating && input.pointer_held && std::abs(input.pointer.x - m.rotate_from) >= 1.0f) {
        turn_player((input.pointer.x - m.rotate_from) * degrees_per_pixel);
        m.rotate_from = input.pointer.x;
    }
    if (m.finger_down && input.pointer_held && !input.pointer_pressed) {
        for (const engine::Touch& t : in.touches())
            if (t.finger == 0) in.touch_move(to_device(input.pointer) - t.position, 0);
    }
    if (input.pointer_released || (!input.pointer_held && !input.pointer_pressed)) {
        m.dragging.reset();
        m.rotating = false;
        if (m.finger_down) in.touch_end(0);
        m.finger_down = false;
    }
}

void GameWindow::advance(int steps) {
    if (steps <= 0) return;
    host_.step_frames(steps);
    camera_.update(host_.runtime());
    layout_ = {};  // its objects may be gone: the next draw lays the UI out again
}

void GameWindow::frame(const FrameInput& input) {
    handle(input);
    if (!paused_ || pending_step_) advance(1);
    pending_step_ = false;
    draw();
}

int GameWindow::steps_due(double real_seconds) {
    if (paused_) {
        const int steps = pending_step_ ? 1 : 0;
        pending_step_ = false;
        step_credit_ = 0;
        return steps;
    }
    pending_step_ = false;
    step_credit_ += std::max(0.0, real_seconds) * steps_per_second();
    const int steps = std::min(8, static_cast<int>(step_credit_));  // a slow frame never piles up steps
    step_credit_ = std::min(step_credit_ - steps, 1.0);
    return steps;
}

bool GameWindow::run_command(const std::string& line) {
    if (host_.replaying()) {
        command_error_ = "a replay is playing: the window changes nothing";
        return false;
    }
    try {
        host_.run_line(line, origin);
        command_error_.clear();
        return true;
    } catch (const host::ScriptError& e) {
        command_error_ = e.what();
        return false;
    }
}

bool GameWindow::run_for(const engine::GameObject& object, const std::string& line) {
    if (host_.runtime().find_path(object.path()) != &object) {
        command_error_ = "the window cannot reach '" + object.path() + "': another object has the same path";
        return false;
    }
    return run_command(line);
}

void GameWindow::press_control(engine::GameObject& object) {
    const auto* button = object.get_component<engine::Button>();
    const auto* toggle = object.get_component<engine::Toggle>();
    // A finger's tap: nothing for a control that takes no input (tap would do nothing either).
    if ((button && button->accepts_input()) || (!button && toggle && toggle->accepts_input())) run_for(object, tap_line(object));
}

void GameWindow::type_into_field(const FrameInput& input) {
    Impl& m = *impl_;
    engine::InputField* field = m.focused.get();
    if (!field) return;
    if (!field->accepts_input()) {
        m.focused.reset();
        return;
    }
    std::string typed;
    for (const char c : input.typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;  // a line holds no control characters
    std::string text = field->text + typed;
    if (input.backspace) text = without_last_character(text);
    if (text != field->text) run_for(field->game_object(), call_line(field->game_object(), "InputField", "SetText", host::quote(text)));
    if (input.enter) {
        if (engine::InputField* still = m.focused.get()) run_for(still->game_object(), call_line(still->game_object(), "InputField", "Submit"));
        m.focused.reset();
    }
}

namespace {

// The agent click-to-move sends: the selected object's, else the player's.
platform::NavAgent* agent_to_send(engine::Runtime& rt, engine::GameObject* selected) {
    if (selected)
        if (auto* agent = selected->get_component<platform::NavAgent>()) return agent;
    engine::GameObject* player = rt.find_with_tag("Player");
    return player ? player->get_component<platform::NavAgent>() : nullptr;
}

// The root object named "Weather", or null.
engine::GameObject* weather_root(engine::Runtime& rt) {
    for (engine::GameObject* root : rt.roots())
        if (root->alive() && root->name() == "Weather") return root;
    return nullptr;
}

}  // namespace

std::optional<glm::vec2> GameWindow::walking_to() const { return impl_->walk_to; }

// Click-to-move for a player without an agent: the joystick axes that walk it toward the point
// (relative to the main camera's heading, as the game reads them), unless the keys steer.
void GameWindow::steer_player(float& horizontal, float& vertical) {
    Impl& m = *impl_;
    const engine::GameObject* player = host_.runtime().find_with_tag("Player");
    if (!player || horizontal != 0 || vertical != 0 || ++m.walk_frames > walk_frames_limit) {
        m.walk_to.reset();
        return;
    }
    const glm::vec3 at = player->transform().position();
    const glm::vec2 to = *m.walk_to - glm::vec2(at.x, at.z);
    if (glm::length(to) < arrive_distance) {
        m.walk_to.reset();
        return;
    }
    glm::vec2 forward{0.0f, 1.0f};
    if (const engine::Camera* camera = engine::Camera::main(host_.runtime())) {
        const glm::vec3 f = camera->transform().forward();
        if (glm::length(glm::vec2(f.x, f.z)) > 1e-4f) forward = glm::normalize(glm::vec2(f.x, f.z));
    }
    const glm::vec2 way = glm::normalize(to);
    vertical = glm::dot(way, forward);
    horizontal = glm::dot(way, glm::vec2(forward.y, -forward.x));
}

bool GameWindow::send_agent(glm::vec2 pixel) {
    platform::NavAgent* agent = agent_to_send(host_.runtime(), impl_->selected.get());
    if (!agent) {
        engine::GameObject* player = host_.runtime().find_with_tag("Player");
        if (!player || (impl_->selected && impl_->selected.get() != player)) {
            command_error_ = "click-to-move: the selected object has no NavAgent";
            if (!player) command_error_ = "click-to-move: nothing to send (no NavAgent, no player)";
            return false;
        }
        // The player walks there by its joystick: input, which a recording keeps.
        impl_->walk_to = camera_.to_world(pixel, options_.width, options_.height);
        impl_->walk_frames = 0;
        command_error_.clear();
        return true;
    }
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

bool GameWindow::set_weather(const std::string& name, bool shown) {
    engine::GameObject* weather = weather_root(host_.runtime());
    engine::GameObject* child = weather ? weather->find_child(name) : nullptr;
    if (!child || !weather->get_component("ActiveSwitch")) {
        command_error_ = "weather: no object Weather/" + name + " with an ActiveSwitch on Weather";
        return false;
    }
    return run_for(*child, call_line(*weather, "ActiveSwitch", shown ? "Show" : "Hide", target_word(*child)));
}

bool GameWindow::choose_language(const std::string& language) {
    if (std::find(std::begin(language_ops), std::end(language_ops), language) == std::end(language_ops)) {
        command_error_ = "language: no operation '" + language + "'";
        return false;
    }
    if (!host_.runtime().find_component("Dil")) {
        command_error_ = "language: the scene has no language screen (Dil)";
        return false;
    }
    return run_command("call @Dil " + language);
}

bool GameWindow::edit_field(const std::string& type, const std::string& field, const nlohmann::json& value) {
    engine::GameObject* o = impl_->selected.get();
    if (!o) {
        command_error_ = "inspector: nothing is selected";
        return false;
    }
    const std::optional<std::string> word = value_word(value);
    if (!word) {
        command_error_ = "inspector: " + field + " cannot be written as one word of a command";
        return false;
    }
    return run_for(*o, set_line(*o, type, field, *word));
}

void GameWindow::select(engine::GameObject* object) {
    if (object) impl_->selected = object;
    else impl_->selected.reset();
}

UiRect GameWindow::minimap_rect() const {
    if (!designer_.minimap) return {};
    const float w = std::min(220.0f, static_cast<float>(options_.width) * 0.3f);
    const float h = w * 0.75f;
    const float top = host_.banner().empty() ? 8.0f : 36.0f;  // below the banner
    return {{static_cast<float>(options_.width) - w - 8.0f, top}, {w, h}};
}

namespace {

// The item's rectangle as ImGui corners.
struct Box {
    ImVec2 lo, hi;
    explicit Box(const UiRect& r) : lo(v(r.min)), hi(v(r.max())) {}
};

// The UI's filled rectangles, drawn by the renderer itself under ImGui's output: the software
// renderer fills a rectangle many times faster than it rasterises the two triangles ImGui makes.
struct Fills {
    struct Rect {
        SDL_FRect r;
        ImU32 col;
        bool filled;
    };
    std::vector<Rect> rects;  // in drawing order, faces and outlines interleaved

    void add(ImVec2 lo, ImVec2 hi, ImU32 col, float = 0.0f) { push(lo, hi, col, true); }
    void outline(ImVec2 lo, ImVec2 hi, ImU32 col, float = 0.0f) { push(lo, hi, col, false); }
    void push(ImVec2 lo, ImVec2 hi, ImU32 col, bool filled) {
        if (hi.x > lo.x && hi.y > lo.y && (col >> IM_COL32_A_SHIFT) != 0) rects.push_back({{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, col, filled});
    }
    void draw(SDL_Renderer* renderer) const {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const Rect& r : rects) {
            SDL_SetRenderDrawColor(renderer, (r.col >> IM_COL32_R_SHIFT) & 0xFF, (r.col >> IM_COL32_G_SHIFT) & 0xFF,
                                   (r.col >> IM_COL32_B_SHIFT) & 0xFF, (r.col >> IM_COL32_A_SHIFT) & 0xFF);
            if (r.filled) SDL_RenderFillRectF(renderer, &r.r);
            else SDL_RenderDrawRectF(renderer, &r.r);
        }
    }
};

void draw_runs(ImDrawList& dl, const std::vector<TextRun>& runs, const UiRect& rect, float size, float alpha, bool centred) {
    ImFont* font = ImGui::GetFont();
    float width = 0;
    for (const TextRun& run : runs) {
        const float s = run.size > 0 ? size * static_cast<float>(run.size) / 14.0f : size;
        width += font->CalcTextSizeA(s, FLT_MAX, 0.0f, run.text.c_str()).x + (run.bold ? 1.0f : 0.0f);
    }
    float x = centred && width < rect.size.x ? rect.min.x + (rect.size.x - width) * 0.5f : rect.min.x + 3.0f;
    const float y = rect.min.y + std::max(0.0f, (rect.size.y - size) * 0.5f);
    dl.PushClipRect(v(rect.min), v(rect.max()), true);
    for (const TextRun& run : runs) {
        const float s = run.size > 0 ? size * static_cast<float>(run.size) / 14.0f : size;
        const ImU32 col = to_imgui(run.color, alpha);
        const std::string shown = engine::printable(run.text);
        dl.AddText(font, s, {x, y}, col, shown.c_str());
        if (run.bold) dl.AddText(font, s, {x + 1.0f, y}, col, shown.c_str());
        x += font->CalcTextSizeA(s, FLT_MAX, 0.0f, shown.c_str()).x + (run.bold ? 1.0f : 0.0f);
    }
    dl.PopClipRect();
}

void draw_label(ImDrawList& dl, const UiRect& rect, const std::string& text, ImU32 col, bool centred = true) {
    draw_runs(dl, {{text, engine::Color{((col >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f, ((col >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
                                      ((col >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f, 1.0f}}},
              rect, 13.0f, 1.0f, centred);
}

}  // namespace

void GameWindow::draw_world() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    engine::draw_top_down(rt, options_.width, options_.height, camera_.window(options_.width, options_.height), m.world_picture);
    SDL_UpdateTexture(m.world, nullptr, m.world_picture.rgba.data(), m.world_picture.width * 4);
    SDL_RenderCopy(m.renderer, m.world, nullptr, nullptr);  // covers the whole window: no clear needed

    engine::Physics& physics = rt.system<engine::Physics>();
    if (physics.recording_rays() != designer_.rays) physics.record_rays(designer_.rays);
    m.segments.clear();
    if (designer_.nav_mesh) add_nav_mesh_edges(rt, m.segments);
    if (designer_.colliders) add_collider_outlines(rt, m.segments);
    if (designer_.rays && physics.recorded_frame() == rt.frame_count()) add_recorded_rays(rt, m.segments);
    if (const engine::GameObject* o = m.selected.get(); o && o->active_in_hierarchy())
        add_object_outline(*o, camera_.units_across / static_cast<float>(options_.width) * 14.0f, m.segments);  // a 14-pixel ring
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
    for (const Segment& s : m.segments) {
        SDL_SetRenderDrawColor(m.renderer, s.rgba >> 24, (s.rgba >> 16) & 0xFF, (s.rgba >> 8) & 0xFF, s.rgba & 0xFF);
        const glm::vec2 a = camera_.to_pixel(s.a, options_.width, options_.height), b = camera_.to_pixel(s.b, options_.width, options_.height);
        SDL_RenderDrawLineF(m.renderer, a.x, a.y, b.x, b.y);
    }
}

void GameWindow::draw_minimap() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const UiRect r = minimap_rect();
    const int w = static_cast<int>(r.size.x), h = static_cast<int>(r.size.y);
    if (w <= 0 || h <= 0) return;
    // The scene's picture changes slowly: it is redrawn now and then, the dots every frame.
    if (++m.minimap_age >= minimap_refresh || m.minimap_scene != rt.scenes().active_scene() || !m.minimap) {
        m.minimap_age = 0;
        m.minimap_scene = rt.scenes().active_scene();
        m.minimap_window = engine::top_down_window(rt, w, h);
        engine::draw_top_down(rt, w, h, m.minimap_window, m.minimap_picture);
        if (!m.minimap) {
            m.minimap = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!m.minimap) return;
            SDL_SetTextureBlendMode(m.minimap, SDL_BLENDMODE_NONE);
        }
        SDL_UpdateTexture(m.minimap, nullptr, m.minimap_picture.rgba.data(), w * 4);
    }
    const SDL_Rect dst{static_cast<int>(r.min.x), static_cast<int>(r.min.y), w, h};
    SDL_RenderCopy(m.renderer, m.minimap, nullptr, &dst);
    const SDL_Rect frame{dst.x - 1, dst.y - 1, w + 2, h + 2};
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m.renderer, 230, 230, 230, 255);
    SDL_RenderDrawRect(m.renderer, &frame);
    const engine::TopDownWindow& view = m.minimap_window;
    const auto to_map = [&](const glm::vec3& p) {
        return glm::vec2(r.min.x + (p.x - view.min.x) / (view.max.x - view.min.x) * r.size.x,
                         r.min.y + (view.max.y - p.z) / (view.max.y - view.min.y) * r.size.y);
    };
    const auto dot = [&](glm::vec2 at, std::uint32_t rgba, float radius) {
        if (!r.contains(at)) return;  // off the map: the scene grew since its picture
        const SDL_FRect f{at.x - radius, at.y - radius, radius * 2.0f, radius * 2.0f};
        SDL_SetRenderDrawColor(m.renderer, rgba >> 24, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, 255);
        SDL_RenderFillRectF(m.renderer, &f);
    };
    for (const platform::MapMarker* marker : platform::MapMarker::shown_markers(rt))
        dot(to_map(marker->world_position()), engine::top_down_color(engine::TopDownKind::Marker), 3.0f);
    if (const engine::GameObject* player = rt.find_with_tag("Player"))
        dot(to_map(player->transform().position()), engine::top_down_color(engine::TopDownKind::Player), 3.0f);
}

void GameWindow::draw() {
    const auto started = std::chrono::steady_clock::now();
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    ImGui::SetCurrentContext(m.imgui);
    layout_ = layout_ui(rt, options_.width, options_.height);

    draw_world();
    if (designer_.minimap) draw_minimap();  // under the UI: a widget is never hidden by it

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(options_.width), static_cast<float>(options_.height));
    io.MousePos = m.pointer.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : v(m.pointer);
    io.MouseDown[0] = m.last.pointer_held || m.last.pointer_pressed;
    io.MouseDown[1] = m.last.select;
    io.MouseWheel = m.last.wheel;
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    Fills fills;
    const float text_scale = static_cast<float>(options_.height) / static_cast<float>(std::max(1, rt.device().screen_height));

    for (const UiPanel& panel : layout_.panels) {
        Box b(panel.header);
        fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 200));
        draw_label(dl, panel.header, panel.title, IM_COL32(200, 200, 200, 255), false);
    }
    for (const UiItem& item : layout_.items) {
        engine::GameObject& o = *item.object;
        Box b(item.rect);
        if (item.automatic) fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 160));
        for (const engine::Component* c : o.components()) {
            if (!c->alive()) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(c)) {
                const float alpha = image->color.a * image->drawn_alpha();
                const ImVec2 fill_hi{b.lo.x + (b.hi.x - b.lo.x) * image->fill_amount, b.hi.y};
                fills.add(b.lo, fill_hi, to_imgui(image->color, image->drawn_alpha()));
                if (!item.automatic || image->sprite) {
                    std::string label = image->sprite ? image->sprite.name : std::string("Image");
                    if (alpha < 1.0f) label += " a" + std::to_string(static_cast<int>(std::lround(alpha * 100))) + "%";
                    if (alpha > 0.02f) fills.outline(b.lo, b.hi, IM_COL32(0, 0, 0, static_cast<int>(120 * std::min(1.0f, alpha))));
                    if (alpha > 0.02f && item.rect.size.y >= 12) draw_label(dl, {item.rect.min, {item.rect.size.x, 14.0f}}, label, IM_COL32(40, 40, 40, 255), false);
                }
            } else if (const auto* button = dynamic_cast<const engine::Button*>(c)) {
                const bool live = button->accepts_input();
                const bool hover = live && item.rect.contains(m.pointer);
                fills.add(b.lo, b.hi, hover ? IM_COL32(90, 120, 170, 230) : live ? IM_COL32(60, 80, 120, 220) : IM_COL32(70, 70, 70, 200), 3.0f);
                fills.outline(b.lo, b.hi, IM_COL32(200, 210, 230, 255), 3.0f);
                if (!o.get_component<engine::Text>()) draw_label(dl, item.rect, o.name(), IM_COL32(230, 230, 230, 255));
            } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(c)) {
                const float s = std::min(item.rect.size.y, 18.0f);
                const ImVec2 lo{b.lo.x + 2, b.lo.y + (item.rect.size.y - s) * 0.5f};
                const ImVec2 hi{lo.x + s, lo.y + s};
                fills.add(lo, hi, toggle->accepts_input() ? IM_COL32(235, 235, 235, 255) : IM_COL32(140, 140, 140, 255));
                if (toggle->is_on) fills.add({lo.x + 4, lo.y + 4}, {hi.x - 4, hi.y - 4}, IM_COL32(40, 140, 60, 255));
                if (!o.get_component<engine::Text>()) draw_label(dl, {{hi.x + 4, b.lo.y}, {b.hi.x - hi.x - 4, item.rect.size.y}}, o.name(), IM_COL32(230, 230, 230, 255), false);
            } else if (const auto* slider = dynamic_cast<const engine::Slider*>(c)) {
                const float mid = (b.lo.y + b.hi.y) * 0.5f;
                fills.add({b.lo.x, mid - 3}, {b.hi.x, mid + 3}, IM_COL32(120, 120, 120, 255));
                const float x = b.lo.x + (b.hi.x - b.lo.x) * slider->normalized_value();
                fills.add({b.lo.x, mid - 3}, {x, mid + 3}, IM_COL32(80, 160, 230, 255));
                dl.AddCircleFilled({x, mid}, 7.0f, slider->accepts_input() ? IM_COL32(240, 240, 240, 255) : IM_COL32(140, 140, 140, 255));
            } else if (const auto* dd = dynamic_cast<const engine::Dropdown*>(c)) {
                fills.add(b.lo, b.hi, IM_COL32(235, 235, 235, 255), 2.0f);
                const int index = dd->value();
                const std::string label = index < static_cast<int>(dd->options.size()) ? dd->options[static_cast<std::size_t>(index)] : "";
                if (!dd->caption_text) draw_label(dl, item.rect, label + "  v", IM_COL32(20, 20, 20, 255), false);
            } else if (const auto* field = dynamic_cast<const engine::InputField*>(c)) {
                const bool focused = m.focused.get() == field;
                fills.add(b.lo, b.hi, IM_COL32(250, 250, 250, 255), 2.0f);
                fills.outline(b.lo, b.hi, focused ? IM_COL32(60, 120, 220, 255) : IM_COL32(120, 120, 120, 255), 2.0f);
                draw_label(dl, item.rect, field->text + (focused ? "|" : ""), IM_COL32(20, 20, 20, 255), false);
            } else if (const auto* text = dynamic_cast<const engine::Text*>(c)) {
                const float size = std::max(9.0f, static_cast<float>(text->font_size) * text_scale * 1.4f);
                draw_runs(dl, parse_rich_text(text->text, text->color), item.rect, item.automatic ? 13.0f : size, text->drawn_alpha(), !item.automatic);
            }
        }
    }
    // an open drop-down's list, over everything
    if (engine::Dropdown* dd = m.open_dropdown.get()) {
        for (const UiItem& item : layout_.items)
            if (item.object == &dd->game_object())
                for (std::size_t i = 0; i < dd->options.size(); ++i) {
                    const UiRect row = dropdown_row(item.rect, i);
                    Box b(row);
                    ImDrawList& top = *ImGui::GetForegroundDrawList();
                    top.AddRectFilled(b.lo, b.hi, row.contains(m.pointer) ? IM_COL32(190, 210, 240, 255) : IM_COL32(245, 245, 245, 255));
                    const std::string shown = engine::printable(dd->options[i]);
                    top.AddText({b.lo.x + 4, b.lo.y + 6}, IM_COL32(20, 20, 20, 255), shown.c_str());
                }
    }
    // the message line
    if (const auto* player = rt.find_object_of_type<platform::PlayerCharacter>()) {
        if (const std::string message = player->message(); !message.empty()) {
            const UiRect line{{0.0f, static_cast<float>(options_.height) - 40.0f}, {static_cast<float>(options_.width), 28.0f}};
            fills.add(v(line.min), v(line.max()), IM_COL32(0, 0, 0, 170));
            draw_label(dl, line, message, IM_COL32(255, 240, 200, 255));
        }
    }
    if (!host_.banner().empty()) {
        // Over everything, the UI's labels included.
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        top.AddRectFilled({0.0f, 0.0f}, {static_cast<float>(options_.width), 28.0f}, IM_COL32(200, 30, 30, 255));
        const std::string shown = engine::printable(host_.banner());
        top.AddText({8.0f, 7.0f}, IM_COL32(255, 255, 255, 255), shown.c_str());
    }
    if (options_.designer) draw_designer();

    ImGui::Render();
    fills.draw(m.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    m.pointer_on_panels = io.WantCaptureMouse;
    if (!options_.headless) SDL_RenderPresent(m.renderer);
    last_frame_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// One registered field in the inspector: a computed view as text; the others as an editor whose
// change (Enter for typed values) becomes a `set` line.
void GameWindow::inspect_field(const engine::Component& component, const std::string& type, const engine::FieldInfo& field) {
    const nlohmann::json value = field.write(&component);
    const std::string label = field.name + "##" + field.name;
    if (!field.read) {
        std::string shown = value.dump();
        if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
        ImGui::Text("%s = %s", field.name.c_str(), engine::printable(shown).c_str());
        return;
    }
    ImGui::SetNextItemWidth(150.0f);
    if (value.is_boolean()) {
        bool on = value.get<bool>();
        if (ImGui::Checkbox(label.c_str(), &on)) edit_field(type, field.name, on);
    } else if (value.is_number_integer()) {
        int n = value.get<int>();
        if (ImGui::InputInt(label.c_str(), &n, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue)) edit_field(type, field.name, n);
    } else if (value.is_number()) {
        float f = value.get<float>();
        if (ImGui::InputFloat(label.c_str(), &f, 0.0f, 0.0f, "%.3f", ImGuiInputTextFlags_EnterReturnsTrue)) edit_field(type, field.name, f);
    } else {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        char buffer[256];
        if (text.size() >= sizeof buffer) {
            ImGui::Text("%s = %s...", field.name.c_str(), engine::printable(text.substr(0, 57)).c_str());
            return;
        }
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = 0;
        if (!ImGui::InputText(label.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) return;
        // A list or record takes JSON; a text or a reference (null until set) takes the text typed.
        nlohmann::json typed = nlohmann::json::parse(buffer, nullptr, false);
        if (value.is_structured() && (typed.is_discarded() || !typed.is_structured())) {
            command_error_ = "inspector: " + field.name + " takes JSON like " + value.dump().substr(0, 40);
            return;
        }
        edit_field(type, field.name, value.is_structured() || typed.is_structured() ? typed : nlohmann::json(std::string(buffer)));
    }
}

void GameWindow::draw_designer() {
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    const float w = static_cast<float>(options_.width), h = static_cast<float>(options_.height);
    ImGui::SetNextWindowPos({w - 300.0f, h - 10.0f}, ImGuiCond_Always, {0.0f, 1.0f});
    ImGui::SetNextWindowSize({290.0f, 0.0f});
    ImGui::Begin("Designer", nullptr, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::Text("%s", engine::printable(rt.scenes().active_scene()).c_str());
    ImGui::TextUnformatted(stats_line().c_str());
    if (ImGui::Button(paused_ ? "Run (F5)" : "Pause (F5)")) paused_ = !paused_;
    ImGui::SameLine();
    if (ImGui::Button("Step (F6)")) pending_step_ = true;
    ImGui::SliderInt("steps/s", &speed_index_, 0, static_cast<int>(std::size(speeds)) - 1, std::to_string(steps_per_second()).c_str());
    ImGui::Checkbox("follow (F9)", &camera_.follow);
    ImGui::SameLine();
    if (ImGui::Button("fit (F10)")) {
        camera_.fit(rt, options_.width, options_.height);
        camera_.follow = false;
    }
    ImGui::Checkbox("colliders", &designer_.colliders);
    ImGui::SameLine();
    ImGui::Checkbox("nav mesh", &designer_.nav_mesh);
    ImGui::SameLine();
    ImGui::Checkbox("rays", &designer_.rays);
    ImGui::Checkbox("click to move", &designer_.click_to_move);
    ImGui::SameLine();
    ImGui::Checkbox("drag to rotate", &designer_.drag_to_rotate);
    ImGui::SameLine();
    ImGui::Checkbox("minimap", &designer_.minimap);
    if (engine::GameObject* weather = weather_root(rt); weather && ImGui::CollapsingHeader("weather")) {
        for (engine::GameObject* child : weather->children()) {
            if (!child->alive()) continue;
            bool shown = child->active_self();
            const std::string label = engine::printable(child->name());
            if (ImGui::Checkbox(label.c_str(), &shown)) set_weather(child->name(), shown);
        }
    }
    if (rt.find_component("Dil") && ImGui::CollapsingHeader("language")) {
        // The language screen's operations, beside the Localizer's name for each (Urdu is carried as Unknown).
        static constexpr const char* shown_as[] = {"Turkish", "English", "Arabic", "Russian", "Spanish", "Unknown", "Swedish", "German"};
        static constexpr const char* labels[] = {"Turkish", "English", "Arabic", "Russian", "Spanish", "Urdu", "Swedish", "German"};
        const std::string current = engine::language_name(platform::Localizer::current_language());
        const auto at = std::find(std::begin(shown_as), std::end(shown_as), current);
        if (ImGui::BeginCombo("##language", at == std::end(shown_as) ? current.c_str() : labels[at - std::begin(shown_as)])) {
            for (std::size_t i = 0; i < std::size(language_ops); ++i)
                if (ImGui::Selectable(labels[i], at - std::begin(shown_as) == static_cast<std::ptrdiff_t>(i))) choose_language(language_ops[i]);
            ImGui::EndCombo();
        }
    }
    if (!command_error_.empty()) ImGui::TextWrapped("%s", engine::printable(command_error_).c_str());
    if (ImGui::CollapsingHeader("legend")) {
        for (int k = 0; k < engine::top_down_kind_count; ++k) {
            ImGui::ColorButton(kind_names[k], ImColor(rgba_to_imgui(engine::top_down_color(static_cast<engine::TopDownKind>(k)))), ImGuiColorEditFlags_NoTooltip, {12, 12});
            ImGui::SameLine();
            ImGui::TextUnformatted(kind_names[k]);
        }
    }
    ImGui::End();

    if (engine::GameObject* o = m.selected.get()) {
        ImGui::SetNextWindowPos({10.0f, h - 10.0f}, ImGuiCond_Always, {0.0f, 1.0f});
        ImGui::SetNextWindowSizeConstraints({260.0f, 0.0f}, {420.0f, h * 0.6f});
        bool open = true;
        ImGui::Begin("Inspector", &open, ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::TextUnformatted(engine::printable(o->path()).c_str());
        const glm::vec3 p = o->transform().position();
        ImGui::Text("at %.2f %.2f %.2f  tag %s", p.x, p.y, p.z, engine::printable(o->tag()).c_str());
        for (const engine::Component* c : o->components()) {
            const engine::TypeInfo* type = c->type_info();
            if (!type || !c->alive()) continue;
            if (!ImGui::TreeNodeEx(c, ImGuiTreeNodeFlags_DefaultOpen, "%s", type->name.c_str())) continue;
            ImGui::PushID(c);
            for (const engine::TypeInfo* t = type; t; t = t->base)
                for (const engine::FieldInfo& field : t->fields) inspect_field(*c, type->name, field);
            ImGui::PopID();
            ImGui::TreePop();
        }
        ImGui::End();
        if (!open) m.selected.reset();
    }

    // the name of what lies under the pointer
    if (!m.pointer_on_panels && m.pointer.x >= 0 && !layout_.hit(m.pointer, [](const UiItem&) { return true; })) {
        std::string name;
        float best = 12.0f;
        for (engine::GameObject* root : rt.roots()) {
            std::vector<engine::GameObject*> stack{root};
            while (!stack.empty()) {
                engine::GameObject* o = stack.back();
                stack.pop_back();
                if (!o->alive() || !o->active_in_hierarchy()) continue;
                for (engine::GameObject* c : o->children()) stack.push_back(c);
                if (o->get_component<engine::RectTransform>() || o->components().empty()) continue;
                const glm::vec3 p = o->transform().position();
                const float d = glm::distance(camera_.to_pixel({p.x, p.z}, options_.width, options_.height), m.pointer);
                if (d < best) {
                    best = d;
                    name = o->path();
                }
            }
        }
        if (!name.empty()) ImGui::SetTooltip("%s", engine::printable(name).c_str());
    }
}

std::string GameWindow::selected_path() const {
    const engine::GameObject* o = impl_->selected.get();
    return o ? o->path() : std::string();
}

std::string GameWindow::stats_line() const {
    engine::Runtime& rt = host_.runtime();
    std::size_t objects = 0;
    std::vector<engine::GameObject*> stack = rt.roots();
    while (!stack.empty()) {
        engine::GameObject* o = stack.back();
        stack.pop_back();
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        ++objects;
        for (engine::GameObject* c : o->children()) stack.push_back(c);
    }
    const std::size_t agents = rt.find_objects_of_type<platform::NavAgent>().size();
    char line[96];
    std::snprintf(line, sizeof line, "frame %.2f ms, %zu objects, %zu agents", last_frame_ms_, objects, agents);
    return line;
}

engine::Picture GameWindow::pixels() const {
    engine::Picture p;
    p.width = options_.width;
    p.height = options_.height;
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) != 0) return {};
    return p;
}

bool display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace steppe::window
