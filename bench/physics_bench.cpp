// Physics benchmarks. Each compares against a bare baseline measured in the same run and reports
// the ratio as a counter ("x_baseline"); goals are in the comments beside the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <vector>

#include "AllocCounter.hpp"
#include "ThreadTime.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

using bench::thread_seconds;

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
                case 0:
                    c = o->add_component<engine::BoxCollider>();
                    static_cast<engine::BoxCollider*>(c)->size = {size(rng), size(rng), size(rng)};
                    break;
                case 1:
                    c = o->add_component<engine::SphereCollider>();
                    static_cast<engine::SphereCollider*>(c)->radius = size(rng) * 0.5f;
                    break;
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
    engine::Physics& physics = level.rt.system<engine::Physics>();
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
    // Goal 0: a step allocates nothing in a steady state, callbacks included.
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / steps;
}
BENCHMARK(BM_PhysicsStep2000Colliders)->Unit(benchmark::kMicrosecond);

// The busy frame of play: 200 moving bodies (spheres and capsules drifting back and forth, a fifth
// of them triggers) among 1,000 still scenery colliders (boxes, spheres and capsules, one in ten a
// trigger zone) over a 120 m square. One physics step per iteration, timed on its own; the mean
// and the 99th percentile are printed against the bare recomputation of every collider's world
// shape and bounds, which each step used to do first.
// Goals: mean_us <= 150 on the reference machine, allocs_per_step == 0.
struct BusyLevel {
    engine::Runtime rt;
    std::vector<engine::Collider*> colliders;
    std::vector<engine::Rigidbody*> bodies;

    BusyLevel() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-60.0f, 60.0f), y(0.0f, 4.0f), size(0.5f, 3.0f), speed(-4.0f, 4.0f);
        for (int i = 0; i < 1000; ++i) {
            engine::GameObject* o = rt.create_object("scenery");
            o->transform().set_position({x(rng), y(rng), x(rng)});
            engine::Collider* c = nullptr;
            switch (i % 3) {
                case 0:
                    c = o->add_component<engine::BoxCollider>();
                    static_cast<engine::BoxCollider*>(c)->size = {size(rng), size(rng), size(rng)};
                    break;
                case 1:
                    c = o->add_component<engine::SphereCollider>();
                    static_cast<engine::SphereCollider*>(c)->radius = size(rng) * 0.5f;
                    break;
                default: c = o->add_component<engine::CapsuleCollider>(); break;
            }
            c->is_trigger = i % 10 == 0;
            colliders.push_back(c);
        }
        for (int i = 0; i < 200; ++i) {
            engine::GameObject* o = rt.create_object("mover");
            o->transform().set_position({x(rng), 1.0f, x(rng)});
            engine::Collider* c = i % 2 ? static_cast<engine::Collider*>(o->add_component<engine::SphereCollider>())
                                        : o->add_component<engine::CapsuleCollider>();
            c->is_trigger = i % 5 == 0;
            auto* body = o->add_component<engine::Rigidbody>();
            body->use_gravity = false;
            body->velocity = {speed(rng), 0.0f, speed(rng)};
            colliders.push_back(c);
            bodies.push_back(body);
        }
    }
    // Every 100 steps the bodies turn back, so they keep crossing the same scenery.
    void turn_if_due(std::uint64_t step) {
        if (step % 100 != 0) return;
        for (engine::Rigidbody* b : bodies) b->velocity = -b->velocity;
    }
};

double percentile(std::vector<double>& samples, double share) {
    if (samples.empty()) return 0.0;
    const auto k = static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k), samples.end());
    return samples[k];
}

void BM_PhysicsBusyFrame(benchmark::State& state) {
    BusyLevel level;
    engine::Physics& physics = level.rt.system<engine::Physics>();
    for (int i = 0; i < 3; ++i) physics.step(engine::Runtime::fixed_delta);  // sorted, pairs known

    std::vector<double> ours, base;
    ours.reserve(1 << 20);
    base.reserve(1 << 20);
    std::vector<engine::Bounds> boxes(level.colliders.size());
    std::uint64_t steps = 0, allocs = 0;
    for (auto _ : state) {
        level.turn_if_due(steps);
        const std::uint64_t allocs_before = bench::allocations();
        const double t0 = thread_seconds();
        physics.step(engine::Runtime::fixed_delta);
        const double step_time = thread_seconds() - t0;
        allocs += bench::allocations() - allocs_before;

        const double t1 = thread_seconds();
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i] = level.colliders[i]->bounds();
        benchmark::DoNotOptimize(boxes.data());
        const double base_time = thread_seconds() - t1;
        if (ours.size() < ours.capacity()) {
            ours.push_back(step_time);
            base.push_back(base_time);
        }
        ++steps;
    }
    double ours_sum = 0, base_sum = 0;
    for (double t : ours) ours_sum += t;
    for (double t : base) base_sum += t;
    const double n = static_cast<double>(ours.size());
    state.counters["mean_us"] = ours_sum / n * 1e6;  // goal <= 150
    state.counters["p99_us"] = percentile(ours, 0.99) * 1e6;
    state.counters["baseline_mean_us"] = base_sum / n * 1e6;
    state.counters["baseline_p99_us"] = percentile(base, 0.99) * 1e6;
    state.counters["x_baseline"] = ours_sum / base_sum;
    state.counters["contacts"] = static_cast<double>(physics.contact_count());
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / static_cast<double>(steps);  // goal 0
}
BENCHMARK(BM_PhysicsBusyFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Destroying `count` objects with colliders in one frame (each a trigger overlapping a partner
// that stays, so every destruction also owes an exit), against destroying as many objects that
// carry a plain component instead, in the same kind of world. The per-object costs printed side
// by side at 1k, 10k and 30k show whether the cost grows with the count.
// Goal: us_per_collider about the same at the three sizes (linear), x_baseline small.
class Marker final : public engine::Component {};

double destroy_time(int count, bool with_colliders) {
    engine::Runtime rt;
    std::vector<engine::GameObject*> doomed;
    for (int i = 0; i < count; ++i) {
        const glm::vec3 at{static_cast<float>(i % 200) * 3.0f, 0.0f, static_cast<float>(i / 200) * 3.0f};
        engine::GameObject* partner = rt.create_object("partner");
        partner->transform().set_position(at);
        partner->add_component<engine::SphereCollider>();
        engine::GameObject* o = rt.create_object("doomed");
        o->transform().set_position(at + glm::vec3(0.3f, 0.0f, 0.0f));
        if (with_colliders) o->add_component<engine::BoxCollider>()->is_trigger = true;
        else o->add_component<Marker>();
        doomed.push_back(o);
    }
    rt.step(engine::Runtime::fixed_delta);  // one fixed step: the pairs begin
    auto t0 = Clock::now();
    for (engine::GameObject* o : doomed) rt.destroy(o);
    rt.step(0.0);  // the end of the frame frees them
    return seconds_since(t0);
}

void BM_PhysicsBulkDestroy(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    double ours = 0, base = 0;
    std::uint64_t runs = 0;
    for (auto _ : state) {
        ours += destroy_time(count, true);
        base += destroy_time(count, false);
        ++runs;
    }
    const double per = static_cast<double>(runs) * count;
    state.counters["us_per_collider"] = ours / per * 1e6;
    state.counters["baseline_us_per_object"] = base / per * 1e6;
    state.counters["x_baseline"] = ours / base;
}
BENCHMARK(BM_PhysicsBulkDestroy)->Arg(1000)->Arg(10000)->Arg(30000)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
