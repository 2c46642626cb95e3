// What the designer's frame-time graph costs the frames it times: "OpenWorld" stepped with no
// profile (Arg 0), and with a profile attached and emptied every 300 frames as the window's graph
// does (Arg 1), the hero walking about, after a 20 s warm-up. Counters: frame_us (mean) and
// allocs_per_frame; compare the two rows for what the timing adds.
#include <benchmark/benchmark.h>

#include "FrameTimes.hpp"
#include "OpenWorld.hpp"
#include "engine/Frame.hpp"
#include "engine/FrameProfile.hpp"
#include "engine/Input.hpp"

namespace {

void BM_FrameGraphProfile(benchmark::State& state) {
    const bool profiled = state.range(0) != 0;
    auto rt = bench::open_world();
    if (!rt) {
        state.SkipWithError("OpenWorld does not load");
        return;
    }
    engine::FrameProfile profile;
    if (profiled) rt->frame().set_profile(&profile);
    bench::FrameTimes times;
    int f = 0;
    auto frame = [&](auto&& step) {
        rt->input().set_axis("Vertical", (f / 120) % 2 ? 1.0f : 0.0f);
        rt->input().set_axis("Horizontal", (f / 180) % 2 ? 1.0f : -1.0f);
        step();
        if (profiled && profile.frames().size() >= 300) profile.clear();
        ++f;
    };
    // Warmed up past one turn of the scheduler's 16 s wheel, so the start's work (first starts,
    // first contacts, the wheel's rooms) stays out of the measured frames.
    for (int i = 0; i < 1200; ++i) frame([&] { rt->step(1.0 / 60.0); });
    times.reserve(6000);
    for (auto _ : state) frame([&] { times.time([&] { rt->step(1.0 / 60.0); }); });
    rt->frame().set_profile(nullptr);
    state.counters["frame_us"] = times.mean_us();
    state.counters["allocs_per_frame"] = times.allocs_per_frame();
}
BENCHMARK(BM_FrameGraphProfile)->Arg(0)->Arg(1)->Iterations(6000);

}  // namespace
