// Bulk lifecycle paths at three sizes, each reported per item so growth shows in one run: a cost
// that is linear in its work keeps "ns_per_item" flat from 1k to 30k. Each is measured against a
// bare baseline in the same run: making and freeing the same number of plain heap objects through
// a vector of unique_ptr ("baseline_ns_per_item"); "x_baseline" is the ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class BenchLifeProbe : public engine::Component {
public:
    int hits = 0;
    void on_destroy() override { ++hits; }
};
STEPPE_COMPONENT(BenchLifeProbe);

struct Plain {
    virtual ~Plain() = default;
    int hits = 0;
};

// Makes and frees n plain objects: what any runtime pays at the least for n items.
double bare_seconds(std::size_t n) {
    const auto t0 = Clock::now();
    std::vector<std::unique_ptr<Plain>> items;
    items.reserve(n);
    for (std::size_t i = 0; i < n; ++i) items.push_back(std::make_unique<Plain>());
    benchmark::DoNotOptimize(items.data());
    items.clear();
    return seconds_since(t0);
}

void report(benchmark::State& state, double ours, double base) {
    const double items = static_cast<double>(state.range(0)) * static_cast<double>(state.iterations());
    state.counters["ns_per_item"] = ours / items * 1e9;
    state.counters["baseline_ns_per_item"] = base / items * 1e9;
    state.counters["x_baseline"] = ours / base;
}

// n objects with two components each; the frame destroys one component of every object (the
// objects stay). Measured: the frame that runs the on_destroy hooks and frees the components.
void BM_DestroyComponents(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    double ours = 0, base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        std::vector<BenchLifeProbe*> doomed;
        for (std::size_t i = 0; i < n; ++i) {
            engine::GameObject* o = rt->create_object("o" + std::to_string(i));
            o->add_component<BenchLifeProbe>();
            doomed.push_back(o->add_component<BenchLifeProbe>());
        }
        rt->step(1.0 / 60);
        state.ResumeTiming();
        auto t0 = Clock::now();
        for (BenchLifeProbe* c : doomed) rt->destroy(c);
        rt->step(1.0 / 60);
        ours += seconds_since(t0);
        base += bare_seconds(n);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    report(state, ours, base);
}
BENCHMARK(BM_DestroyComponents)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// n unplaced objects with a component each, among n placed ones, then discarded (what a failed
// scene load does with what it made).
void BM_DiscardObjects(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    double ours = 0, base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        for (std::size_t i = 0; i < n; ++i) rt->create_object("kept")->add_component<BenchLifeProbe>();
        std::vector<engine::GameObject*> roots;
        for (std::size_t i = 0; i < n; ++i) {
            engine::GameObject* o = rt->make_unplaced("o" + std::to_string(i), nullptr, 1);
            o->set_tag("Enemy");
            o->add_component<BenchLifeProbe>();
            roots.push_back(o);
        }
        state.ResumeTiming();
        auto t0 = Clock::now();
        rt->discard(roots);
        ours += seconds_since(t0);
        base += bare_seconds(n);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    report(state, ours, base);
}
BENCHMARK(BM_DiscardObjects)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

// A scene of n tagged objects (half of them children of one parent) is unloaded: every hook runs
// and every object is freed.
void BM_UnloadScene(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    double ours = 0, base = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        const int scene = rt->scenes().active_handle();
        engine::GameObject* parent = rt->create_object("Parent");
        for (std::size_t i = 0; i < n; ++i) {
            engine::GameObject* o = rt->create_object("o" + std::to_string(i), i % 2 ? parent : nullptr);
            o->set_tag("Enemy");
            o->add_component<BenchLifeProbe>();
        }
        rt->step(1.0 / 60);
        state.ResumeTiming();
        auto t0 = Clock::now();
        rt->unload_scene_objects(scene);
        ours += seconds_since(t0);
        base += bare_seconds(n);
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    report(state, ours, base);
}
BENCHMARK(BM_UnloadScene)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
