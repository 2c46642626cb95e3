// Animation and tween benchmarks: 200 animators and 1,000 tweens updated per frame. Each figure is
// per item and per frame, against the same work done plainly (the same state machines or tweens as
// plain structs, stepped by a plain loop) in the same run ("x_baseline"), with the heap
// allocations made per frame (goal: 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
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

// The creature controller again, as plain structs: the same states, triggers and transitions
// (any-state ones first, then each state's), for the baseline below.
struct PlainState {
    float length, speed;
    bool loop;
};
struct PlainTransition {
    int from, to, trigger;  // from -1: any state; trigger -1: none
    float exit_time;        // < 0: none
};
struct PlainController {
    std::vector<std::string> triggers{"Idle", "Run", "Attack", "Hurt"};
    std::vector<PlainState> states{{2.0f, 1.0f, true}, {0.6f, 1.2f, true}, {0.8f, 1.0f, true}, {0.3f, 1.0f, false}};
    std::vector<PlainTransition> any{{-1, 0, 0, -1.0f}, {-1, 1, 1, -1.0f}, {-1, 2, 2, -1.0f}, {-1, 3, 3, -1.0f}};
    std::vector<std::vector<PlainTransition>> from{{}, {}, {}, {{3, 0, -1, 1.0f}}};
    int trigger_index(std::string_view name) const {
        for (std::size_t i = 0; i < triggers.size(); ++i)
            if (triggers[i] == name) return static_cast<int>(i);
        return -1;
    }
};
struct PlainAnimator {
    int state = 0;
    double normalized = 0;
    bool fresh = true;
    std::array<char, 4> triggers{};
};

// One frame of one plain animator: the same walk as the component's (ready transitions first,
// at most 16 hops, time advanced up to the next exit); no event is bound, so none is fired.
void step_plain(const PlainController& c, PlainAnimator& a, double dt) {
    auto armed = [&a](const PlainTransition& t) { return t.trigger < 0 || a.triggers[t.trigger] != 0; };
    for (int hop = 0; hop < 16; ++hop) {
        const PlainTransition* ready = nullptr;
        for (const PlainTransition& t : c.any)
            if (!ready && armed(t)) ready = &t;
        for (const PlainTransition& t : c.from[static_cast<std::size_t>(a.state)])
            if (!ready && armed(t) && (t.exit_time < 0 || a.normalized >= t.exit_time)) ready = &t;
        if (ready) {
            if (ready->trigger >= 0) a.triggers[ready->trigger] = 0;
            if (!(ready->from < 0 && ready->to == a.state)) a = PlainAnimator{ready->to, 0.0, true, a.triggers};
            continue;
        }
        const PlainState& s = c.states[static_cast<std::size_t>(a.state)];
        const double rate = s.speed / s.length;
        double hi = a.normalized + dt * rate;
        if (!s.loop) hi = std::min(hi, 1.0);
        hi = std::max(hi, a.normalized);
        const PlainTransition* exit = nullptr;
        for (const PlainTransition& t : c.from[static_cast<std::size_t>(a.state)]) {
            if (t.exit_time < 0 || !armed(t) || t.exit_time <= a.normalized || t.exit_time > hi) continue;
            if (!exit || t.exit_time < exit->exit_time) exit = &t;
        }
        const double stop = exit ? static_cast<double>(exit->exit_time) : hi;
        const double lo = a.normalized;
        a.normalized = stop;
        a.fresh = false;
        if (!exit) return;
        dt = rate > 0.0 ? std::max(0.0, dt - (stop - lo) / rate) : 0.0;
    }
}

// 200 animators; each frame a tenth of them get a trigger by name, as creatures deciding every
// 0.1 s do. Baseline: the same work done plainly: the same controller as plain structs, 200 plain
// animator records triggered by the same names and stepped through the same state machine by a
// plain loop.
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
    const PlainController controller;
    std::vector<PlainAnimator> plain(200);
    for (PlainAnimator& p : plain) step_plain(controller, p, frame_dt);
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
            const int trigger = controller.trigger_index(triggers[(i + turn) % 4]);
            if (trigger >= 0) plain[i].triggers[static_cast<std::size_t>(trigger)] = 1;
        }
        for (PlainAnimator& p : plain) step_plain(controller, p, frame_dt);
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
        base += seconds_since(t1);
        ++frames;
        ++turn;
    }
    for (std::size_t i = 0; i < plain.size(); ++i)  // the same machines: they end in the same states
        if (animators[i]->state_name(0) != controller.triggers[static_cast<std::size_t>(plain[i].state)])
            state.SkipWithError("the plain baseline's animators went another way");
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

// A tween as plain data: the value it writes, whether its target still lives, and the same timing.
struct PlainTween {
    float* value;
    const bool* target_alive;
    double elapsed = 0;
    float from = 0, end = 100, duration = 1e6f;
    platform::Ease curve = platform::Ease::OutQuad;
    bool started = false, done = false;
};

// One frame of the plain tweens: the same steps as the system's (target checked, start value read
// at the first advance, the share with its microsecond of slack, the same easing, the end value
// written exactly when done).
void advance_plain(std::vector<PlainTween>& tweens, double dt) {
    for (PlainTween& t : tweens) {
        if (t.done || !*t.target_alive) continue;
        t.elapsed += dt;
        const double share = t.elapsed + 1e-6 >= t.duration ? 1.0 : t.elapsed / t.duration;
        if (!t.started) {
            t.started = true;
            t.from = *t.value;
        }
        const bool last = share >= 1.0;
        *t.value = last ? t.end : t.from + (t.end - t.from) * platform::ease(t.curve, static_cast<float>(share));
        t.done = last;
    }
}

// 1,000 tweens on 250 component fields (four each, as a face's blend shapes), long enough not to
// end during the run. Baseline: the same work done plainly: 1,000 plain tween records over 250
// plain floats, advanced by a plain loop with the same timing and the same easing.
void BM_Tweens1000(benchmark::State& state) {
    engine::Runtime rt;
    platform::Tween& tweens = platform::Tween::of(rt);
    std::vector<Gauge*> gauges;
    for (int i = 0; i < 250; ++i) gauges.push_back(rt.create_object("Gauge")->add_component<Gauge>());
    for (int i = 0; i < 1000; ++i) tweens.to(*gauges[static_cast<std::size_t>(i / 4)], &Gauge::value, 100.0f, 1e6f);
    rt.step(frame_dt);  // every tween has begun
    std::vector<float> values(250);
    const bool alive = true;
    std::vector<PlainTween> plain;
    for (std::size_t i = 0; i < 1000; ++i) plain.push_back(PlainTween{&values[i / 4], &alive});

    double ours = 0, base = 0;
    std::uint64_t frames = 0, allocs = 0;
    for (auto _ : state) {
        const std::uint64_t allocs_before = bench::allocations();
        auto t0 = Clock::now();
        tweens.frame(frame_dt);
        ours += seconds_since(t0);
        allocs += bench::allocations() - allocs_before;

        auto t1 = Clock::now();
        advance_plain(plain, frame_dt);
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
