// Physics benchmarks. Each compares against a baseline measured in the same run and reports the
// ratio as a counter ("x_baseline"); goals are in the comments beside the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <random>
#include <variant>
#include <vector>

#include "AllocCounter.hpp"
#include "ThreadTime.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/Shapes.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

using bench::thread_seconds;

// The baseline of the step benchmarks: the same work done plainly over plain arrays. Each step
// moves the bodies' shapes by velocity × dt, recomputes every collider's bounds, sorts all of them
// by min x afresh, sweeps on x with the y and z tests, and runs the same narrow phase
// (geom::overlap, with a contact for solid pairs) on every pair with a trigger or a moving side,
// as the physics does; no caches, no kept order, no contact bookkeeping, no callbacks.
class PlainSweep {
public:
    explicit PlainSweep(const std::vector<engine::Collider*>& colliders) {
        for (engine::Collider* c : colliders) {
            shapes_.push_back(c->world_shape());
            const engine::Rigidbody* body = c->attached_rigidbody();
            velocity_.push_back(body ? body->velocity : glm::vec3(0.0f));
            moving_.push_back(body != nullptr);
            trigger_.push_back(c->is_trigger);
        }
        bounds_.resize(shapes_.size());
        order_.resize(shapes_.size());
    }
    // Every 100 steps the benchmark turns its bodies back; so does this.
    void turn_back() {
        for (glm::vec3& v : velocity_) v = -v;
    }
    std::size_t step(float dt) {
        const std::size_t n = shapes_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (moving_[i]) std::visit([&](auto& shape) { move(shape, velocity_[i] * dt); }, shapes_[i]);
            bounds_[i] = engine::geom::bounds(shapes_[i]);
            order_[i] = static_cast<std::uint32_t>(i);
        }
        std::sort(order_.begin(), order_.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return bounds_[a].min.x < bounds_[b].min.x; });
        std::size_t touching = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t a = order_[i];
            for (std::size_t j = i + 1; j < n && bounds_[order_[j]].min.x <= bounds_[a].max.x; ++j) {
                const std::uint32_t b = order_[j];
                const bool trigger = trigger_[a] || trigger_[b];
                if (!trigger && !moving_[a] && !moving_[b]) continue;  // two still solids never pair
                const engine::Bounds& p = bounds_[a];
                const engine::Bounds& q = bounds_[b];
                if (p.min.y > q.max.y || q.min.y > p.max.y || p.min.z > q.max.z || q.min.z > p.max.z) continue;
                engine::geom::Contact contact;
                touching += engine::geom::overlap(shapes_[a], shapes_[b], trigger ? nullptr : &contact);
            }
        }
        return touching;
    }

private:
    static void move(engine::geom::Sphere& s, const glm::vec3& by) { s.center += by; }
    static void move(engine::geom::Box& b, const glm::vec3& by) { b.center += by; }
    static void move(engine::geom::Capsule& c, const glm::vec3& by) {
        c.a += by;
        c.b += by;
    }

    std::vector<engine::geom::Shape> shapes_;
    std::vector<glm::vec3> velocity_;
    std::vector<bool> moving_, trigger_;
    std::vector<engine::Bounds> bounds_;
    std::vector<std::uint32_t> order_;
};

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
// the same step done plainly (PlainSweep: a fresh sort and sweep and the same narrow phase over
// plain arrays). Goal: x_baseline <= 1 (the kept order and the still shapes pay for the
// bookkeeping).
void BM_PhysicsStep2000Colliders(benchmark::State& state) {
    Level level(2000);
    engine::Physics& physics = level.rt.system<engine::Physics>();
    for (int i = 0; i < 3; ++i) physics.step(engine::Runtime::fixed_delta);  // sorted, pairs known
    PlainSweep plain(level.colliders);

    double ours = 0, base = 0;
    std::uint64_t steps = 0, base_pairs = 0, allocs = 0;
    for (auto _ : state) {
        const std::uint64_t allocs_before = bench::allocations();
        const double t0 = thread_seconds();
        physics.step(engine::Runtime::fixed_delta);
        ours += thread_seconds() - t0;
        allocs += bench::allocations() - allocs_before;

        const double t1 = thread_seconds();
        base_pairs = plain.step(static_cast<float>(engine::Runtime::fixed_delta));
        benchmark::DoNotOptimize(base_pairs);
        base += thread_seconds() - t1;
        ++steps;
    }
    state.counters["us_per_step"] = ours / steps * 1e6;
    state.counters["baseline_us"] = base / steps * 1e6;
    state.counters["x_baseline"] = ours / base;  // goal <= 1
    state.counters["baseline_touching"] = static_cast<double>(base_pairs);
    state.counters["contacts"] = static_cast<double>(physics.contact_count());
    // Goal 0: a step allocates nothing in a steady state, callbacks included.
    state.counters["allocs_per_step"] = static_cast<double>(allocs) / steps;
}
BENCHMARK(BM_PhysicsStep2000Colliders)->Unit(benchmark::kMicrosecond);

// The busy frame of play: 200 moving bodies (spheres and capsules drifting back and forth, a fifth
// of them triggers) among 1,000 still scenery colliders (boxes, spheres and capsules, one in ten a
// trigger zone) over a 120 m square. One physics step per iteration, timed on its own; the mean
// and the 99th percentile are printed against the same step done plainly (PlainSweep: a fresh
// sort and sweep and the same narrow phase over plain arrays), timed the same way.
// Goals: mean_us <= 150 on the reference machine, x_baseline <= 1, allocs_per_step == 0.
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

    PlainSweep plain(level.colliders);
    std::vector<double> ours, base;
    ours.reserve(1 << 20);
    base.reserve(1 << 20);
    std::uint64_t steps = 0, allocs = 0;
    std::size_t base_pairs = 0;
    for (auto _ : state) {
        level.turn_if_due(steps);
        if (steps % 100 == 0) plain.turn_back();
        const std::uint64_t allocs_before = bench::allocations();
        const double t0 = thread_seconds();
        physics.step(engine::Runtime::fixed_delta);
        const double step_time = thread_seconds() - t0;
        allocs += bench::allocations() - allocs_before;

        const double t1 = thread_seconds();
        base_pairs = plain.step(static_cast<float>(engine::Runtime::fixed_delta));
        benchmark::DoNotOptimize(base_pairs);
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
    state.counters["x_baseline"] = ours_sum / base_sum;  // goal <= 1
    state.counters["contacts"] = static_cast<double>(physics.contact_count());
    state.counters["baseline_touching"] = static_cast<double>(base_pairs);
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
