// Animation and tween benchmarks: 200 animators and 1,000 tweens updated per frame. Each figure is
// per item and per frame, against a bare loop doing the same arithmetic on plain arrays in the
// same run ("x_baseline"), with the heap allocations made per frame (goal: 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "AllocCounter.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/Animator.hpp"
#include "platform/Tween.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

constexpr double frame_dt = 1.0 / 60.0;

// A creature's controller: three looping states reached from anywhere by their triggers, an
// attack with two events (bound to nothing, as most events are), and a hit state left at its end.
const char* const creature = R"({"format": 1, "animator": "Creature",
  "triggers": ["Idle", "Run", "Attack", "Hurt"],
  "layers": [{"name": "Base", "default": "Idle",
    "states": [{"name": "Idle", "length": 2, "loop": true},
               {"name": "Run", "length": 0.6, "loop": true, "speed": 1.2},
               {"name": "Attack", "length": 0.8, "loop": true,
                "events": [{"time": 0.1, "name": "Sound"}, {"time": 0.9, "name": "Hit"}]},
               {"name": "Hurt", "length": 0.3}],
    "transitions": [{"from": "*", "to": "Idle", "trigger": "Idle"}, {"from": "*", "to": "Run", "trigger": "Run"},
                    {"from": "*", "to": "Attack", "trigger": "Attack"}, {"from": "*", "to": "Hurt", "trigger": "Hurt"},
                    {"from": "Hurt", "to": "Idle", "exitTime": 1}]}]})";

struct ContentFolder {
    std::filesystem::path path;
    ContentFolder() {
        path = std::filesystem::temp_directory_path() / ("steppe-anim-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path / "animators");
        std::ofstream(path / "animators" / "Creature.json") << creature;
    }
    ~ContentFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

engine::RuntimeOptions options_for(const ContentFolder& folder) {
    engine::RuntimeOptions o;
    o.content_dir = folder.path;
    return o;
}

// 200 animators; each frame a tenth of them get a trigger, as creatures deciding every 0.1 s do.
// Baseline: the same count of plain (state, normalized time, rate) records advanced by dt, with a
// tenth of them switching state.
void BM_Animators200(benchmark::State& state) {
    ContentFolder folder;
    engine::Runtime rt(options_for(folder));
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = rt.create_object("Creature" + std::to_string(i));
        go->set_active(false);
        auto* a = go->add_component<engine::Animator>();
        a->controller = "Creature";
        go->set_active(true);
        animators.push_back(a);
    }
    rt.step(frame_dt);
    const std::string triggers[] = {"Idle", "Run", "Attack", "Hurt"};
    struct Plain {
        int state = 0;
        double normalized = 0;
        double rate = 0.5;
    };
    std::vector<Plain> plain(200);
    engine::Animation& animation = rt.system<engine::Animation>();

    double ours = 0, base = 0;
    std::uint64_t frames = 0, allocs = 0, turn = 0;
    for (auto _ : state) {
        const std::uint64_t allocs_before = bench::allocations();
        auto t0 = Clock::now();
        for (std::size_t i = turn % 10; i < animators.size(); i += 10)
            animators[i]->set_trigger(triggers[(i + turn) % 4]);
        animation.frame(frame_dt);
        ours += seconds_since(t0);
        allocs += bench::allocations() - allocs_before;

        auto t1 = Clock::now();
        for (std::size_t i = turn % 10; i < plain.size(); i += 10) {
            plain[i].state = static_cast<int>((i + turn) % 4);
            plain[i].normalized = 0;
        }
        for (Plain& p : plain) p.normalized += frame_dt * p.rate;
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        base += seconds_since(t1);
        ++frames;
        ++turn;
    }
    state.counters["ns_per_animator"] = ours / frames / 200 * 1e9;
    state.counters["baseline_ns"] = base / frames / 200 * 1e9;
    state.counters["x_baseline"] = ours / base;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;  // goal 0
}
BENCHMARK(BM_Animators200)->Unit(benchmark::kMicrosecond);

class Gauge : public engine::Component {
public:
    float value = 0.0f;
};

// 1,000 tweens on 250 component fields (four each, as a face's blend shapes), long enough not to
// end during the run. Baseline: the same eased steps on plain arrays.
void BM_Tweens1000(benchmark::State& state) {
    engine::Runtime rt;
    platform::Tween& tweens = platform::Tween::of(rt);
    std::vector<Gauge*> gauges;
    for (int i = 0; i < 250; ++i) gauges.push_back(rt.create_object("Gauge")->add_component<Gauge>());
    for (int i = 0; i < 1000; ++i) tweens.to(*gauges[static_cast<std::size_t>(i / 4)], &Gauge::value, 100.0f, 1e6f);
    rt.step(frame_dt);  // every tween has begun
    struct Plain {
        float from = 0, end = 100, duration = 1e6f;
        double elapsed = 0;
    };
    std::vector<Plain> plain(1000);
    std::vector<float> values(250);

    double ours = 0, base = 0;
    std::uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        const std::uint64_t allocs_before = bench::allocations();
        auto t0 = Clock::now();
        tweens.frame(frame_dt);
        ours += seconds_since(t0);
        allocs += bench::allocations() - allocs_before;

        auto t1 = Clock::now();
        for (std::size_t i = 0; i < plain.size(); ++i) {
            Plain& p = plain[i];
            p.elapsed += frame_dt;
            const float share = static_cast<float>(p.elapsed / p.duration);
            values[i / 4] = p.from + (p.end - p.from) * platform::ease(platform::Ease::OutQuad, share);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
        base += seconds_since(t1);
        ++frames;
    }
    state.counters["ns_per_tween"] = ours / frames / 1000 * 1e9;
    state.counters["baseline_ns"] = base / frames / 1000 * 1e9;
    state.counters["x_baseline"] = ours / base;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;  // goal 0
    state.counters["live_tweens"] = static_cast<double>(tweens.count());
}
BENCHMARK(BM_Tweens1000)->Unit(benchmark::kMicrosecond);

}  // namespace
