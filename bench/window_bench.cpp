// The window's frame of "OpenWorld" at 960x540, headless with the software renderer (goal: at
// most 4 ms). The figure is printed beside a baseline measured in the same run, the same frame
// drawn plainly (PlainFrame below), and their ratio as "x_baseline". Times are the thread's CPU
// time; the game's own step is not counted (it is the same with or without a window).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/TopDown.hpp"
#include "engine/ui/Text.hpp"
#include "host/Host.hpp"
#include "platform/HealthComponent.hpp"
#include "window/GameWindow.hpp"

namespace window_bench {

// The baseline: the same frame drawn plainly, by a straight loop into a hidden window and software
// renderer of the same size. It draws the same content the window shows, keeping only what the
// window keeps too (the picture buffers, the minimap's texture): the top-down picture for the same
// camera (turned with its heading) without what is drawn over it (characters, markers, triggers),
// uploaded; the minimap's whole-scene picture redrawn as often as the window redraws its own, copied every frame; a
// filled rectangle for every widget the window laid out in this frame (the layout itself is not
// redone here), with its text (ImGui's font, as the window's); a dot for every character and a bar
// over the damaged; then ImGui's shapes rendered and the frame presented. The designer's panels
// (arg 1 of the first benchmark) have no plainer form than ImGui's own windows and are not drawn
// here: that ratio includes them.
class PlainFrame {
public:
    PlainFrame(int width, int height) : width_(width), height_(height) {
        // SDL's video is up: the GameWindow made before this one started it (headless).
        window_ = SDL_CreateWindow("plain", 0, 0, width, height, SDL_WINDOW_HIDDEN);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        world_ = renderer_
                     ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height)
                     : nullptr;
        ImGuiContext* before = ImGui::GetCurrentContext();
        imgui_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(imgui_);
        ImGui::GetIO().IniFilename = nullptr;
        ok_ = world_ && ImGui_ImplSDLRenderer_Init(renderer_);
        ImGui::SetCurrentContext(before);
    }
    ~PlainFrame() {
        ImGui::SetCurrentContext(imgui_);
        if (ok_) ImGui_ImplSDLRenderer_Shutdown();
        ImGui::DestroyContext(imgui_);
        if (map_) SDL_DestroyTexture(map_);
        if (world_) SDL_DestroyTexture(world_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    PlainFrame(const PlainFrame&) = delete;
    PlainFrame& operator=(const PlainFrame&) = delete;
    bool ok() const { return ok_; }

    void draw(steppe::window::GameWindow& window, engine::Runtime& rt) {
        ImGuiContext* before = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(imgui_);
        const engine::TopDownWindow view = window.camera().window(width_, height_);
        engine::TopDownLayers layers;
        layers.leave_out = [](const engine::GameObject& o) { return o.get_component<platform::HealthComponent>(); };
        layers.markers = false;
        layers.triggers = false;
        engine::draw_top_down(rt, width_, height_, view, world_picture_, layers);
        SDL_UpdateTexture(world_, nullptr, world_picture_.rgba.data(), width_ * 4);
        SDL_RenderCopy(renderer_, world_, nullptr, nullptr);
        draw_minimap(window.minimap_rect(), rt);
        ImGui_ImplSDLRenderer_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
        io.DeltaTime = 1.0f / 60.0f;
        ImGui::NewFrame();
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        draw_characters(window, rt, dl);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const steppe::window::UiItem& item : window.layout().items) {
            const SDL_FRect r{item.rect.min.x, item.rect.min.y, item.rect.size.x, item.rect.size.y};
            SDL_SetRenderDrawColor(renderer_, 40, 60, 110, 160);
            SDL_RenderFillRectF(renderer_, &r);
            if (const auto* text = item.object->get_component<engine::Text>(); text && !text->text.empty())
                dl.AddText({item.rect.min.x + 2.0f, item.rect.min.y + 2.0f}, IM_COL32_WHITE, text->text.c_str());
        }
        ImGui::Render();
        ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
        SDL_RenderPresent(renderer_);
        ImGui::SetCurrentContext(before);
    }

private:
    void draw_minimap(const steppe::window::UiRect& r, engine::Runtime& rt) {
        const int w = static_cast<int>(r.size.x), h = static_cast<int>(r.size.y);
        if (w <= 0 || h <= 0) return;
        if (!map_ || map_size_ != glm::ivec2(w, h) || ++map_age_ >= steppe::window::GameWindow::minimap_refresh) {
            map_age_ = 0;
            if (map_ && map_size_ != glm::ivec2(w, h)) SDL_DestroyTexture(std::exchange(map_, nullptr));
            if (!map_) map_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
            map_size_ = {w, h};
            engine::draw_top_down(rt, w, h, engine::top_down_window(rt, w, h), map_picture_);
            SDL_UpdateTexture(map_, nullptr, map_picture_.rgba.data(), w * 4);
        }
        const SDL_Rect dst{static_cast<int>(r.min.x), static_cast<int>(r.min.y), w, h};
        SDL_RenderCopy(renderer_, map_, nullptr, &dst);
    }
    void draw_characters(steppe::window::GameWindow& window, engine::Runtime& rt, ImDrawList& dl) {
        for (const platform::HealthComponent* health : rt.find_objects_of_type<platform::HealthComponent>()) {
            const glm::vec3 p = health->game_object().transform().position();
            const glm::vec2 at = window.camera().to_pixel({p.x, p.z}, width_, height_);
            dl.AddCircleFilled({at.x, at.y}, 6.0f, IM_COL32(220, 200, 160, 255));
            if (!health->full())
                dl.AddRectFilled({at.x - 10.0f, at.y - 14.0f},
                                 {at.x - 10.0f + 20.0f * health->health_fraction(), at.y - 11.0f},
                                 IM_COL32(224, 48, 48, 255));
        }
    }

    int width_, height_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* world_ = nullptr;
    SDL_Texture* map_ = nullptr;
    engine::Picture world_picture_, map_picture_;
    glm::ivec2 map_size_{0};
    int map_age_ = 0;
    ImGuiContext* imgui_ = nullptr;
    bool ok_ = false;
};

void BM_WindowFrameOpenWorld(benchmark::State& state) {
    std::ostringstream out, err;
    steppe::host::Output output(out, err, false);
    steppe::host::HostOptions options;
    options.content_dir = std::filesystem::path(STEPPE_SOURCE_DIR) / "content";
    options.scene = "OpenWorld";
    steppe::host::Host host(options, output);
    steppe::window::WindowOptions window_options;
    window_options.headless = true;
    window_options.designer = state.range(0) != 0;
    steppe::window::GameWindow window(host, window_options);
    window.camera().follow = false;
    window.camera().fit(host.runtime(), window.width(), window.height());
    PlainFrame plain(window.width(), window.height());
    if (!plain.ok()) state.SkipWithError("no renderer for the plain frame");
    window.draw();  // the fonts' texture is made in the first frame
    plain.draw(window, host.runtime());
    double ours = 0, base = 0, step = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        const double t0 = bench::thread_seconds();
        window.advance(1);
        const double t1 = bench::thread_seconds();
        window.draw();
        const double t2 = bench::thread_seconds();
        plain.draw(window, host.runtime());  // the layout the window just drew
        const double t3 = bench::thread_seconds();
        step += t1 - t0;
        ours += t2 - t1;
        base += t3 - t2;
        ++n;
    }
    state.counters["draw_ms"] = ours / n * 1e3;
    state.counters["baseline_ms"] = base / n * 1e3;
    state.counters["x_baseline"] = ours / base;
    state.counters["game_step_ms"] = step / n * 1e3;
    state.counters["widgets"] = static_cast<double>(window.layout().items.size());
}
// Arg 0: the player's view; arg 1: with the designer's panels.
BENCHMARK(BM_WindowFrameOpenWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The busiest open world at 1280x720 (goal: at most 4 ms a frame with the software renderer):
// "OpenWorld" with 200 creatures from the templates (allied and enemy soldiers, wolves, deer and
// eagles) spread over the skirmish sites, every one of them a figure on screen when the camera
// shows the whole map north-up (arg 1), and those near the hero in the player's view, turned with
// the camera's heading (arg 0). Beside it the same baseline: the same frame drawn plainly
// (PlainFrame: the same turned picture, as it asks the window's camera for its window and pixels). This build's headless window has
// only the software renderer; an accelerated one needs a display.
void BM_WindowFrameBusyOpenWorld1280(benchmark::State& state) {
    std::ostringstream out, err;
    steppe::host::Output output(out, err, false);
    steppe::host::HostOptions options;
    options.content_dir = std::filesystem::path(STEPPE_SOURCE_DIR) / "content";
    options.scene = "OpenWorld";
    steppe::host::Host host(options, output);
    struct Kind {
        const char* template_name;
        int count;
    };
    const Kind kinds[] = {{"AllySoldier", 60}, {"EnemySoldier", 80}, {"Wolf", 20}, {"Deer", 25}, {"Eagle", 15}};
    const glm::vec3 sites[] = {{-45, 0, -40}, {-15, 0, -42}, {12, 0, -45}, {-48, 0, 0},  {-30, 0, 12}, {0, 0, 0},
                               {20, 0, 5},    {45, 0, 5},    {-45, 0, 40}, {-12, 0, 32}, {10, 0, 40},  {45, 0, 45}};
    int made = 0;
    for (const Kind& kind : kinds)
        for (int i = 0; i < kind.count; ++i, ++made) {
            const glm::vec3 site = sites[static_cast<std::size_t>(made) % std::size(sites)];
            const float a = static_cast<float>(made) * 2.4f;
            if (!host.runtime().instantiate(kind.template_name, site + glm::vec3(std::cos(a), 0.0f, std::sin(a)) *
                                                                           (2.0f + static_cast<float>(made % 5))))
                state.SkipWithError("a creature's template did not load");
        }
    steppe::window::WindowOptions window_options;
    window_options.headless = true;
    window_options.width = 1280;
    window_options.height = 720;
    window_options.designer = false;
    steppe::window::GameWindow window(host, window_options);
    if (state.range(0) != 0) {
        window.camera().follow = false;
        window.camera().fit(host.runtime(), window.width(), window.height());
    } else if (engine::Camera* camera = engine::Camera::main(host.runtime())) {
        camera->transform().set_euler_angles({0.0f, 35.0f, 0.0f});  // the player's view turned with the camera
    }
    window.advance(60);  // the fight under way: blows, bars, numbers
    PlainFrame plain(window.width(), window.height());
    if (!plain.ok()) state.SkipWithError("no renderer for the plain frame");
    window.draw();
    plain.draw(window, host.runtime());
    double ours = 0, base = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        window.advance(1);
        const double t1 = bench::thread_seconds();
        window.draw();
        const double t2 = bench::thread_seconds();
        plain.draw(window, host.runtime());
        const double t3 = bench::thread_seconds();
        ours += t2 - t1;
        base += t3 - t2;
        ++n;
    }
    state.counters["draw_ms"] = ours / n * 1e3;
    state.counters["baseline_ms"] = base / n * 1e3;
    state.counters["x_baseline"] = ours / base;
    state.counters["creatures"] = made;
}
// Arg 0: the player's view (the hero's surroundings); arg 1: the whole map, every creature drawn.
BENCHMARK(BM_WindowFrameBusyOpenWorld1280)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace window_bench
