// The window's frame of "OpenWorld" at 960x540, headless with the software renderer (goal: at
// most 4 ms). The figure is printed beside a bare baseline measured in the same run, the top-down
// picture alone for the same camera, and their ratio as "x_baseline". Times are the thread's
// CPU time; the game's own step is not counted (it is the same with or without a window).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "ThreadTime.hpp"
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

}  // namespace window_bench
