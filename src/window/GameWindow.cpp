#include "window/GameWindow.hpp"

#include "window/SystemFont.hpp"

#include "window/GameWindowParts.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

namespace steppe::window {

using namespace parts;

namespace {

// The font's glyph ranges: Latin with its extensions (Turkish, Spanish, Swedish, German), Greek,
// Cyrillic, Arabic with Urdu's letters and the joined presentation forms the texts are shaped into
// (Bidi.hpp), and general punctuation.
const ImWchar font_ranges[] = {0x0020, 0x00FF, 0x0100, 0x024F, 0x0370, 0x03FF, 0x0400, 0x052F, 0x0600, 0x06FF,
                               0x0750, 0x077F, 0x2000, 0x206F, 0xFB50, 0xFDFF, 0xFE70, 0xFEFF, 0};

// Whether the bytes open as a TrueType or OpenType font (the font builder asserts on others).
bool looks_like_font(const std::vector<char>& bytes) {
    if (bytes.size() < 12) return false;
    const std::string_view tag(bytes.data(), 4);
    return tag == std::string_view("\0\1\0\0", 4) || tag == "true" || tag == "OTTO";
}

// Letters the font lacks (Urdu's joined forms, say) from the installed fonts that have them,
// merged into it: the atlas owns their bytes. A fallback that cannot be read is passed over.
void merge_fallbacks(const std::filesystem::path& file, ImFontConfig config) {
    CharRanges wanted;
    for (const ImWchar* r = font_ranges; r[0] != 0; r += 2) wanted.emplace_back(r[0], r[1]);
    config.MergeMode = true;  // a letter the font has keeps its own glyph
    config.FontDataOwnedByAtlas = true;
    for (const std::filesystem::path& extra : fallback_font_files(file, wanted)) {
        std::ifstream in(extra, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!looks_like_font(bytes)) continue;
        void* owned = IM_ALLOC(bytes.size());
        std::memcpy(owned, bytes.data(), bytes.size());
        ImGui::GetIO().Fonts->AddFontFromMemoryTTF(owned, static_cast<int>(bytes.size()), 15.0f, &config, font_ranges);
    }
}

}  // namespace

void load_font(const std::filesystem::path& file, std::vector<char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw WindowError("the font file " + file.string() + ": cannot be read");
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!looks_like_font(bytes))
        throw WindowError("the font file " + file.string() + ": expected a TrueType or OpenType font");
    ImFontConfig config;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = config.OversampleV = 1;  // a quick atlas; the text is drawn at its own size
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), 15.0f, &config, font_ranges);
    merge_fallbacks(file, config);
    if (!atlas.Build()) {
        atlas.Clear();
        throw WindowError("the font file " + file.string() + ": its glyphs could not be read");
    }
}

std::filesystem::path default_font_file() { return system_font_file(); }

GameWindow::GameWindow(host::Host& host, const WindowOptions& options)
    : impl_(std::make_unique<Impl>()), host_(host), options_(options), designer_shown_(options.designer) {
    if (options_.width <= 0 || options_.height <= 0) throw WindowError("the window needs a positive width and height");
    if (!options_.headless && !display_available())
        throw WindowError("no window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    if (options_.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    else SDL_ResetHint(SDL_HINT_VIDEODRIVER);       // a headless window before must not hide a missing display
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive as touches only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw WindowError(std::string("no window: ") + SDL_GetError());
    impl_->sdl_started = true;
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options_.headless && (driver == "dummy" || driver == "offscreen"))
        throw WindowError("no window: SDL found no display, only its '" + driver + "' video driver");
    Uint32 flags =
        options_.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen && !options_.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl_->window = SDL_CreateWindow("steppe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                                     options_.height, flags);
    if (!impl_->window) throw WindowError(std::string("no window: ") + SDL_GetError());
    if (!options_.headless)
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!impl_->renderer) impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->renderer) throw WindowError(std::string("no renderer for the window: ") + SDL_GetError());
    // Drawn at the renderer's own pixels: sharp on a high-density display and when full screen.
    int out_w = options_.width, out_h = options_.height;
    if (!options_.headless && SDL_GetRendererOutputSize(impl_->renderer, &out_w, &out_h) == 0 && out_w > 0 &&
        out_h > 0) {
        options_.width = out_w;
        options_.height = out_h;
    }
    make_world_texture();
    impl_->imgui = ImGui::CreateContext();
    ImGui::SetCurrentContext(impl_->imgui);
    ImGui::GetIO().IniFilename = nullptr;  // no layout file beside the game
    ImGui::GetIO().LogFilename = nullptr;
    ImGui::StyleColorsDark();
    if (!options_.font_file.empty()) load_font(options_.font_file, impl_->font_bytes);
    impl_->imgui_platform = ImGui_ImplSDL2_InitForSDLRenderer(impl_->window);
    impl_->imgui_renderer = impl_->imgui_platform && ImGui_ImplSDLRenderer_Init(impl_->renderer);
    if (!impl_->imgui_renderer) throw WindowError("the UI toolkit could not start on the renderer");
    impl_->icons.load(impl_->renderer, host_.runtime().content_dir() / "sprites");
    camera_.fit(host_.runtime(), options_.width, options_.height);
    if (!options_.designer) {  // the player's view: on the player, near enough that a fight fills it
        camera_.follow = true;
        camera_.units_across = fight_units;
    }
    camera_.turns = !designer_shown_;
    camera_.update(host_.runtime());
    layout_ = layout_ui(host_.runtime(), options_.width, options_.height);
    impl_->audio = std::make_unique<AudioPlayer>(host_.runtime(), options_.headless);
}

GameWindow::~GameWindow() {
    engine::Frame& frame = host_.runtime().frame();
    if (frame.profile() == &impl_->profile) frame.set_profile(nullptr);
}

void GameWindow::make_world_texture() {
    if (impl_->world) SDL_DestroyTexture(impl_->world);
    impl_->world = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     options_.width, options_.height);
    if (!impl_->world) throw WindowError(std::string("no texture for the world: ") + SDL_GetError());
    SDL_SetTextureBlendMode(impl_->world, SDL_BLENDMODE_NONE);  // the picture is opaque: a plain copy
}

float GameWindow::pixel_ratio() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return w > 0 ? static_cast<float>(options_.width) / static_cast<float>(w) : 1.0f;
}

void GameWindow::resize(int width, int height) {
    if (width < 1 || height < 1 || (width == options_.width && height == options_.height)) return;
    options_.width = width;
    options_.height = height;
    if (options_.headless) SDL_SetWindowSize(impl_->window, width, height);  // a real one was resized by its frame
    make_world_texture();
    layout_ = layout_ui(host_.runtime(), options_.width, options_.height);
}

glm::vec2 GameWindow::to_device(glm::vec2 pixel) const {
    const glm::vec2 screen = ui_screen(host_.runtime(), options_.width, options_.height);
    return {pixel.x * screen.x / static_cast<float>(options_.width),
            (static_cast<float>(options_.height) - pixel.y) * screen.y / static_cast<float>(options_.height)};
}

void GameWindow::advance(int steps) {
    if (steps <= 0) return;
    host_.step_frames(steps);
    frames_ran();
}

void GameWindow::frames_ran() {
    impl_->audio->poll();
    camera_.turns = !designer_shown_;
    camera_.update(host_.runtime());
    layout_ = {};  // its objects may be gone: the next draw lays the UI out again
}

void GameWindow::host_replacing() { impl_->audio.reset(); }

void GameWindow::host_replaced() {
    Impl& m = *impl_;
    if (!m.audio) m.audio = std::make_unique<AudioPlayer>(host_.runtime(), options_.headless);
    m.selected.reset();
    m.dragging.reset();
    m.open_dropdown.reset();
    m.focused.reset();
    m.walk_to.reset();
    m.finger_down = m.rotating = false;
    m.characters.clear();
    m.blows.clear();
    m.things.clear();
    m.drawn_over.clear();
    m.door_leaves.clear();
    m.door_scene.clear();
    m.minimap_age = minimap_refresh;
    m.minimap_scene.clear();
    reloads_seen_ = host_.reloads();  // the new host's count: no notice of the old one's reloads
    frames_ran();
}

void GameWindow::set_bottom_strip(float height, std::function<void()> draw) {
    strip_height_ = draw ? std::max(0.0f, height) : 0.0f;
    strip_ = std::move(draw);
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
        impl_->audio->poll();  // a setting may have moved the music's volume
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


engine::Picture GameWindow::pixels() const {
    engine::Picture p;
    p.width = options_.width;
    p.height = options_.height;
    p.rgba.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    if (SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, p.rgba.data(), p.width * 4) != 0)
        return {};
    return p;
}

bool display_available() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace steppe::window
