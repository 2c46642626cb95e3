// Physics benchmarks. Each compares against a bare baseline measured in the same run and reports
// the ratio as a counter ("x_baseline"); goals are in the comments beside the counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "AllocCounter.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// 2,000 colliders spread over a level (boxes, spheres, capsules; a tenth are triggers, a tenth
// ride moving bodies), so most are far apart and a few hundred touch, as in play.
struct Level {
    engine::Runtime rt;
    std::vector<engine::Collider*> colliders;

    explicit Level(int count) {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> x(-100.0f, 100.0f), y(0.0f, 10.0f), size(0.5f, 3.0f), speed(-3.0f, 3.0f);
        for (int i = 0; i < count; ++i) {
            engine::GameObject* o = rt.create_object("c");
            o->transform().set_position({x(rng), y(rng), x(rng)});
            engine::Collider* c = nullptr;
            switch (i % 3) {
                case 0: c = o->add_component<engine::BoxCollider>(); static_cast<engine::BoxCollider*>(c)->size = {size(rng), size(rng), size(rng)}; break;
                case 1: c = o->add_component<engine::SphereCollider>(); static_cast<engine::SphereCollider*>(c)->radius = size(rng) * 0.5f; break;
                default: c = o->add_component<engine::CapsuleCollider>(); break;
            }
            c->is_trigger = i % 10 == 0;
            if (i % 10 == 5) {
                auto* body = o->add_component<engine::Rigidbody>();
                body->use_gravity = false;
                body->velocity = {speed(rng), 0.0f, speed(rng)};
            }
            colliders.push_back(c);
        }
    }
};

// One physics step (integrate, sort and sweep, narrow phase, report) of 2,000 colliders, against
// the bare brute-force test of every pair's bounds (n² / 2 overlap checks, bounds included).
// Goal: the whole step well under the brute force's bounds tests alone (x_baseline < 0.5).
void BM_PhysicsStep2000Colliders(benchmark::State& state) {
    Level level(2000);
    engine::Physics& physics = level.rt.physics();
    for (int i = 0; i < 3; ++i) physics.step(engine::Runtime::fixed_delta);  // sorted, pairs known

    std::vector<engine::Bounds> boxes(level.colliders.size());
    double ours = 0, base = 0;
    std::uint64_t steps = 0, base_pairs = 0, allocs = 0;
    for (auto _ : state) {
        const std::uint64_t allocs_before = bench::allocations();
        auto t0 = Clock::now();
        physics.step(engine::Runtime::fixed_delta);
        ours += seconds_since(t0);
        allocs += bench::allocations() - allocs_before;

        auto t1 = Clock::now();
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = level.colliders[i]->bounds();
        std::uint64_t pairs = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) pairs += boxes[i].intersects(boxes[j]);
        benchmark::DoNotOptimize(pairs);
        base += seconds_since(t1);
        base_pairs = pairs;
        ++steps;
    }
    state.counters["us_per_step"] = ours / steps * 1e6;
    state.counters["baseline_us"] = base / steps * 1e6;
    state.counters["x_baseline"] = ours / base;  // goal < 0.5
    state.counters["touching_bounds"] = static_cast<double>(base_pairs);
    state.counters["contacts"] = static_cast<double>(physics.contact_count());
    // Only trigger callbacks allocate (each copies its object's component list).
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / steps;
}
BENCHMARK(BM_PhysicsStep2000Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
