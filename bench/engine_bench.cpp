// Runtime benchmarks. Each compares against a bare baseline measured in the same run and reports
// the ratio as a counter ("x_baseline"); goals are in the counter names' comments below.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocCounter.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class Adder : public engine::Component {
public:
    double sum = 0;
    [[gnu::noinline]] void update() override { sum += 1.0; }
    void Fire() { sum += 1.0; }
};
STEPPE_COMPONENT(Adder).op("Fire", &Adder::Fire);

// One frame of 10,000 enabled components whose update adds a number, against a plain loop of
// virtual calls over a vector of the same objects. Goal: ≤ 2× and 0 allocations per frame.
void BM_Frame10kComponents(benchmark::State& state) {
    engine::Runtime rt;
    std::vector<engine::Component*> plain;
    for (int i = 0; i < 10000; ++i) plain.push_back(rt.create_object("o")->add_component<Adder>());
    for (int i = 0; i < 3; ++i) rt.step(1.0 / 60);  // start, warm

    double ours = 0, base = 0;
    std::uint64_t frames = 0;
    const std::uint64_t allocs_before = bench::allocations();
    for (auto _ : state) {
        auto t0 = Clock::now();
        rt.step(1.0 / 60);
        ours += seconds_since(t0);
        auto t1 = Clock::now();
        for (auto& p : plain) p->update();
        benchmark::ClobberMemory();
        base += seconds_since(t1);
        ++frames;
    }
    const std::uint64_t allocs = bench::allocations() - allocs_before;
    state.counters["ns_per_frame"] = ours / frames * 1e9;
    state.counters["baseline_ns"] = base / frames * 1e9;
    state.counters["x_baseline"] = ours / base;                                 // goal <= 2
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;  // goal 0
}
BENCHMARK(BM_Frame10kComponents)->Unit(benchmark::kMicrosecond);

// Scheduled calls and routines: bench/schedule_bench.cpp.

}  // namespace
