// The water's benchmark: a boat driven full ahead with the rudder over, and 50 floating bodies
// drifting at up to 6 m/s, on a 60 m lake whose 40 m accessible volume keeps pulling them back.
// Each iteration steps 60 simulated seconds in frames of 1/60 s. Printed: the frame cost (mean
// and p99 of thread CPU time) beside a bare baseline stepped in the same run (the same bodies and
// colliders drifting without water, buoyancy, probes, driving or boundary), the ratio, the
// allocations per frame (goal 0), and how often the boundary pulled and the boat's top speed
// (never above its maxSpeed, 10).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "AllocCounter.hpp"
#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Buoyancy.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "water/BoatDis.hpp"
#include "water/BoatUc.hpp"
#include "water/ForceToAcessibleVolume.hpp"
#include "water/Move.hpp"

namespace {

using bench::thread_seconds;

constexpr int floaters = 50;
constexpr int frames_per_iteration = 60 * 60;

struct Lake {
    engine::Runtime rt;
    std::vector<ForceToAcessibleVolume*> boundaries;
    engine::Rigidbody* boat = nullptr;

    explicit Lake(bool water) {
        if (water) build_water();
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> place(-15.0f, 15.0f), speed(-6.0f, 6.0f);
        for (int i = 0; i < floaters; ++i) {
            engine::GameObject* o = rt.create_object("Float");
            o->transform().set_position({place(rng), -0.3f, place(rng)});
            o->add_component<engine::SphereCollider>()->radius = 0.3f;
            auto* body = o->add_component<engine::Rigidbody>();
            body->drag = 0.1f;
            body->velocity = {speed(rng), 0.0f, speed(rng)};
            body->use_gravity = water;
            if (water) afloat(*o);
        }
        build_boat(water);
        rt.input().set_axis("Vertical", 1.0f);
        rt.input().set_axis("Horizontal", 1.0f);
        for (int i = 0; i < 120; ++i) rt.step(1.0 / 60);  // settled on the water, contacts known
    }
    void build_water() {
        engine::GameObject* water = rt.create_object("Water");
        water->transform().set_position({0, -2, 0});
        auto* box = water->add_component<engine::BoxCollider>();
        box->size = {60, 4, 60};
        box->is_trigger = true;
        engine::GameObject* area = rt.create_object("BoatArea");
        area->set_layer(engine::Layers::accessible_volume);
        auto* volume = area->add_component<engine::BoxCollider>();
        volume->size = {40, 10, 40};
        volume->is_trigger = true;
    }
    void afloat(engine::GameObject& o) {
        o.add_component<engine::Buoyancy>();
        auto* boundary = o.add_component<ForceToAcessibleVolume>();
        boundary->maxForce = 4.0f;
        boundary->distanceExponent = 2.0f;
        boundary->accesibleVolumeLayer = engine::Layers::accessible_volume;
        boundaries.push_back(boundary);
    }
    void build_boat(bool water) {
        engine::GameObject* o = rt.create_object("Boat");
        o->transform().set_position({0, -0.25f, 0});
        o->add_component<engine::BoxCollider>()->size = {1.2f, 0.6f, 3.0f};
        boat = o->add_component<engine::Rigidbody>();
        boat->mass = 0.1f;
        boat->drag = 0.3f;
        boat->use_gravity = water;
        if (!water) return;
        afloat(*o);
        o->add_component<Move>();
        probe(*o, "Uc", -0.35f)->add_component<BoatUc>();
        probe(*o, "Dis", 0.7f)->add_component<BoatDis>();
    }
    engine::GameObject* probe(engine::GameObject& boat_object, const char* name, float height) {
        engine::GameObject* p = rt.create_object(name, &boat_object);
        p->transform().set_local_position({0, height, 0});
        auto* sphere = p->add_component<engine::SphereCollider>();
        sphere->radius = 0.1f;
        sphere->is_trigger = true;
        p->add_component<engine::Rigidbody>()->is_kinematic = true;
        return p;
    }
};

struct Tally {
    std::vector<double> times;
    std::uint64_t allocations = 0;
    std::uint64_t pulls = 0;
    float top_speed = 0.0f;
};

void sixty_seconds(Lake& lake, Tally& tally) {
    for (int i = 0; i < frames_per_iteration; ++i) {
        const std::uint64_t a0 = bench::allocations();
        const double t0 = thread_seconds();
        lake.rt.step(1.0 / 60);
        tally.times.push_back(thread_seconds() - t0);
        tally.allocations += bench::allocations() - a0;
        for (const ForceToAcessibleVolume* b : lake.boundaries) tally.pulls += b->pull() > 0.0f;
        tally.top_speed = std::max(tally.top_speed, lake.boat->speed());
    }
}

double mean(const std::vector<double>& v) {
    double sum = 0;
    for (double t : v) sum += t;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

double p99(std::vector<double> v) {
    if (v.empty()) return 0.0;
    const auto k = static_cast<std::ptrdiff_t>(0.99 * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + k, v.end());
    return v[static_cast<std::size_t>(k)];
}

void BM_LakeWithBoatAnd50Floaters(benchmark::State& state) {
    Lake water(true), bare(false);
    Tally ours, base;
    ours.times.reserve(frames_per_iteration * 64);
    base.times.reserve(frames_per_iteration * 64);
    for (auto _ : state) {
        sixty_seconds(water, ours);
        sixty_seconds(bare, base);
    }
    const double frames = static_cast<double>(ours.times.size());
    state.counters["mean_us"] = mean(ours.times) * 1e6;
    state.counters["p99_us"] = p99(ours.times) * 1e6;
    state.counters["baseline_mean_us"] = mean(base.times) * 1e6;
    state.counters["baseline_p99_us"] = p99(base.times) * 1e6;
    state.counters["x_baseline"] = mean(ours.times) / mean(base.times);
    state.counters["allocs_per_frame"] = static_cast<double>(ours.allocations) / frames;  // goal 0
    state.counters["pulls_per_frame"] = static_cast<double>(ours.pulls) / frames;
    state.counters["boat_top_speed"] = ours.top_speed;  // at most 10
}

}  // namespace

BENCHMARK(BM_LakeWithBoatAnd50Floaters)->Iterations(3)->Unit(benchmark::kMillisecond);
