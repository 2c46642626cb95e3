// The state hash of a whole runtime per frame, against XXH3 over the same bytes already laid out
// in one buffer (the bare cost of the hash function), both measured in the same run. Counters:
//   x_baseline       our hash over the bare XXH3 of its bytes (goal <= 3)
//   frame_budget_pct our hash as a share of a 16.7 ms frame (goal <= 1 %)
// The *Calls variants hash through every field's registered hash function (StateHasher::Walk::Calls)
// for comparison with the fast walk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <xxhash.h>

#include "OpenWorld.hpp"
#include "ThreadTime.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/StateHash.hpp"
#include "engine/scene/SceneManager.hpp"

namespace {

class BenchHashMover : public engine::Component {
public:
    float speed = 0;
    int lane = 0;
    bool looping = false;
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    std::string label;
    engine::Ref<engine::GameObject> anchor;
};
STEPPE_COMPONENT(BenchHashMover)
    .field("speed", &BenchHashMover::speed)
    .field("lane", &BenchHashMover::lane)
    .field("looping", &BenchHashMover::looping)
    .field("heading", &BenchHashMover::heading)
    .field("label", &BenchHashMover::label)
    .field("anchor", &BenchHashMover::anchor);

// OpenWorld after ten frames, its start-up calls run.
std::unique_ptr<engine::Runtime> stepped_open_world() {
    auto rt = bench::open_world();
    if (rt)
        for (int i = 0; i < 10; ++i) rt->step(1.0 / 60);
    return rt;
}

// Groups of a root and 99 children, each with a mover; one in ten anchored to its root.
std::unique_ptr<engine::Runtime> movers(int groups) {
    auto rt = std::make_unique<engine::Runtime>();
    for (int g = 0; g < groups; ++g) {
        engine::GameObject* root = rt->create_object("Group" + std::to_string(g));
        for (int c = 0; c < 100; ++c) {
            engine::GameObject* o = c == 0 ? root : rt->create_object("Object" + std::to_string(c), root);
            o->transform().set_local_position({static_cast<float>(c % 17), 0.5f, static_cast<float>(c % 23)});
            auto* m = o->add_component<BenchHashMover>();
            m->speed = static_cast<float>(c % 7) * 0.25f;
            m->lane = c % 5;
            m->looping = c % 2;
            m->label = "Label number " + std::to_string(c);
            if (c % 10 == 0) m->anchor = root;
        }
    }
    rt->step(1.0 / 60);
    return rt;
}

void measure(benchmark::State& state, engine::Runtime& rt, engine::StateHasher::Walk walk) {
    engine::StateHasher hasher(walk);
    std::uint64_t sink = hasher.hash(rt).total;  // warm: the buffers reach their size
    std::vector<unsigned char> all;
    for (int i = 0; i < engine::StateHash::part_count; ++i)
        all.insert(all.end(), hasher.bytes(i).begin(), hasher.bytes(i).end());
    const int rounds = 20;
    double ours = 0, base = 0;
    for (auto _ : state) {
        double t = bench::thread_seconds();
        for (int r = 0; r < rounds; ++r) sink += hasher.hash(rt).total;
        ours += bench::thread_seconds() - t;
        t = bench::thread_seconds();
        for (int r = 0; r < rounds; ++r) sink += XXH3_64bits(all.data(), all.size());
        base += bench::thread_seconds() - t;
    }
    benchmark::DoNotOptimize(sink);
    const double n = static_cast<double>(state.iterations()) * rounds;
    state.counters["bytes"] = static_cast<double>(all.size());
    state.counters["objects"] = static_cast<double>(rt.objects().live_count());
    state.counters["us_per_hash"] = ours / n * 1e6;
    state.counters["baseline_us_per_hash"] = base / n * 1e6;
    state.counters["x_baseline"] = ours / base;                        // goal <= 3
    state.counters["frame_budget_pct"] = ours / n / (1.0 / 60) * 100;  // goal <= 1
}

void open_world_bench(benchmark::State& state, engine::StateHasher::Walk walk) {
    auto rt = stepped_open_world();
    if (!rt) {
        state.SkipWithError("OpenWorld did not load");
        return;
    }
    measure(state, *rt, walk);
}
void BM_StateHashOpenWorld(benchmark::State& state) { open_world_bench(state, engine::StateHasher::Walk::Fast); }
void BM_StateHashOpenWorldCalls(benchmark::State& state) { open_world_bench(state, engine::StateHasher::Walk::Calls); }
BENCHMARK(BM_StateHashOpenWorld)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StateHashOpenWorldCalls)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StateHash10000Objects(benchmark::State& state) {
    auto rt = movers(100);
    measure(state, *rt, engine::StateHasher::Walk::Fast);
}
void BM_StateHash10000ObjectsCalls(benchmark::State& state) {
    auto rt = movers(100);
    measure(state, *rt, engine::StateHasher::Walk::Calls);
}
BENCHMARK(BM_StateHash10000Objects)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StateHash10000ObjectsCalls)->Unit(benchmark::kMillisecond)->Iterations(10);

// The growth series: 1,000, 2,000, 4,000 and 8,000 objects (1×, 2×, 4×, 8×) with their movers,
// each against XXH3 over its own bytes; ns_per_object shows whether the cost per object stays flat.
void BM_StateHashGrowth(benchmark::State& state) {
    const int objects = static_cast<int>(state.range(0));
    auto rt = movers(objects / 100);
    measure(state, *rt, engine::StateHasher::Walk::Fast);
    state.counters["ns_per_object"] = state.counters["us_per_hash"].value * 1000.0 / objects;
}
BENCHMARK(BM_StateHashGrowth)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
