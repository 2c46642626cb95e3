// The window's frame of "OpenWorld" at 960x540, headless with the software renderer (goal: at
// most 4 ms). The figure is printed beside a bare baseline measured in the same run, the top-down
// picture alone for the same camera, and their ratio as "x_baseline". Times are the thread's
// CPU time; the game's own step is not counted (it is the same with or without a window).
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/TopDown.hpp"
#include "host/Host.hpp"
#include "window/GameWindow.hpp"

namespace window_bench {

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
    const engine::TopDownWindow view = window.camera().window(window.width(), window.height());
    window.draw();  // the fonts' texture is made in the first frame
    double ours = 0, base = 0, step = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        const double t0 = bench::thread_seconds();
        window.advance(1);
        const double t1 = bench::thread_seconds();
        window.draw();
        const double t2 = bench::thread_seconds();
        benchmark::DoNotOptimize(engine::draw_top_down(host.runtime(), window.width(), window.height(), view));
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
// shows the whole map (arg 1), and those near the hero in the player's view (arg 0). Beside it
// the same bare baseline: the top-down picture alone for the same camera. This build's headless
// window has only the software renderer; an accelerated one needs a display.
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
    }
    window.advance(60);  // the fight under way: blows, bars, numbers
    window.draw();
    double ours = 0, base = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        window.advance(1);
        const engine::TopDownWindow view = window.camera().window(window.width(), window.height());
        const double t1 = bench::thread_seconds();
        window.draw();
        const double t2 = bench::thread_seconds();
        benchmark::DoNotOptimize(engine::draw_top_down(host.runtime(), window.width(), window.height(), view));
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
