// The water's benchmark: a boat driven full ahead with the rudder over, and 50 floating bodies
// drifting at up to 6 m/s, on a 60 m lake whose 40 m accessible volume keeps pulling them back.
// Each iteration steps 60 simulated seconds in frames of 1/60 s. Printed: the frame cost (mean
// and p99 of thread CPU time) beside a baseline stepped in the same run that does the same work
// plainly: the same bodies, colliders and water volumes under the same physics, with the
// buoyancy, the pull back into the volume and the boat's drive computed by one plain loop over
// plain arrays each physics step instead of by the components; then the ratio, the allocations
// per frame (goal 0), and how often the boundary pulled and the boat's top speed (never above
// its maxSpeed, 10).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "FrameTimes.hpp"
#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Buoyancy.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "game/water/BoatDis.hpp"
#include "game/water/BoatUc.hpp"
#include "game/water/ForceToAcessibleVolume.hpp"
#include "game/water/Move.hpp"

namespace {

using bench::thread_seconds;

constexpr int floaters = 50;
constexpr int frames_per_iteration = 60 * 60;

// The water's maths done plainly for every floating body at once, from plain arrays: the lift of
// a body below the surface (as Buoyancy), the pull of a body outside the accessible volume back
// towards it (the distance to the volume's box, as ForceToAcessibleVolume), and the boat's forward
// push, turn and speed cap (as Move).
class PlainWater : public engine::Component {
public:
    std::vector<engine::Rigidbody*> bodies;  // bodies.back() is the boat
    float surface = 0.0f;                    // the water box's top
    glm::vec3 volume_min{0.0f}, volume_max{0.0f};

protected:
    void fixed_update() override {
        const std::size_t n = bodies.size();
        y_.resize(n);
        vy_.resize(n);
        position_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            position_[i] = bodies[i]->transform().position();
            y_[i] = position_[i].y;
            vy_[i] = bodies[i]->velocity.y;
        }
        const float g = 9.81f, draft = 0.3f, max_lift = 2.0f, damping = 6.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const float depth = surface - y_[i];
            if (depth > 0.0f) {
                const float lift = g * std::min(depth / draft, max_lift) - damping * vy_[i];
                bodies[i]->add_force({0.0f, lift, 0.0f}, engine::ForceMode::Acceleration);
            }
            const glm::vec3 d = position_[i] - glm::clamp(position_[i], volume_min, volume_max);
            const float distance = glm::length(d);
            if (distance < 1e-6f) continue;
            const float pull = std::min(std::pow(distance, 2.0f), 4.0f);
            bodies[i]->add_force(-d / distance * pull);
            ++pulls;
        }
        engine::Rigidbody& boat = *bodies.back();
        const engine::Transform& t = boat.transform();
        boat.add_force(t.forward() * 0.7f);
        boat.rotate(t.up(), 2.5f * static_cast<float>(runtime().delta_time()));
        const float speed = boat.speed();
        if (speed > 10.0f) boat.velocity = boat.velocity / speed * 10.0f;
        boat.max_speed = 10.0f;
    }

public:
    std::uint64_t pulls = 0;

private:
    std::vector<float> y_, vy_;
    std::vector<glm::vec3> position_;
};

struct Lake {
    engine::Runtime rt;
    std::vector<ForceToAcessibleVolume*> boundaries;
    engine::Rigidbody* boat = nullptr;

    // With `components` the water is felt through the components; without, one PlainWater does
    // the same maths.
    explicit Lake(bool components) {
        build_water();
        PlainWater* plain = components ? nullptr : rt.create_object("PlainWater")->add_component<PlainWater>();
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> place(-15.0f, 15.0f), speed(-6.0f, 6.0f);
        for (int i = 0; i < floaters; ++i) {
            engine::GameObject* o = rt.create_object("Float");
            o->transform().set_position({place(rng), -0.3f, place(rng)});
            o->add_component<engine::SphereCollider>()->radius = 0.3f;
            auto* body = o->add_component<engine::Rigidbody>();
            body->drag = 0.1f;
            body->velocity = {speed(rng), 0.0f, speed(rng)};
            if (components) afloat(*o);
            else plain->bodies.push_back(body);
        }
        build_boat(components);
        if (plain) {
            plain->bodies.push_back(boat);
            plain->surface = 0.0f;
            plain->volume_min = {-20, -5, -20};
            plain->volume_max = {20, 5, 20};
        }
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
    void build_boat(bool components) {
        engine::GameObject* o = rt.create_object("Boat");
        o->transform().set_position({0, -0.25f, 0});
        o->add_component<engine::BoxCollider>()->size = {1.2f, 0.6f, 3.0f};
        boat = o->add_component<engine::Rigidbody>();
        boat->mass = 0.1f;
        boat->drag = 0.3f;
        engine::GameObject* uc = probe(*o, "Uc", -0.35f);
        engine::GameObject* dis = probe(*o, "Dis", 0.7f);
        if (!components) return;
        afloat(*o);
        o->add_component<Move>();
        uc->add_component<BoatUc>();
        dis->add_component<BoatDis>();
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
    bench::FrameTimes frames;
    std::uint64_t pulls = 0;
    float top_speed = 0.0f;
};

void sixty_seconds(Lake& lake, Tally& tally) {
    for (int i = 0; i < frames_per_iteration; ++i) {
        tally.frames.time([&] { lake.rt.step(1.0 / 60); });
        for (const ForceToAcessibleVolume* b : lake.boundaries) tally.pulls += b->pull() > 0.0f;
        tally.top_speed = std::max(tally.top_speed, lake.boat->speed());
    }
}

void BM_LakeWithBoatAnd50Floaters(benchmark::State& state) {
    Lake water(true), bare(false);
    Tally ours, base;
    ours.frames.reserve(frames_per_iteration * 64);
    base.frames.reserve(frames_per_iteration * 64);
    for (auto _ : state) {
        sixty_seconds(water, ours);
        sixty_seconds(bare, base);
    }
    const double frames = static_cast<double>(ours.frames.frames());
    state.counters["mean_us"] = ours.frames.mean_us();
    state.counters["p99_us"] = ours.frames.p99_us();
    state.counters["baseline_mean_us"] = base.frames.mean_us();
    state.counters["baseline_p99_us"] = base.frames.p99_us();
    state.counters["x_baseline"] = ours.frames.mean_us() / base.frames.mean_us();
    state.counters["allocs_per_frame"] = ours.frames.allocs_per_frame();  // goal 0
    state.counters["pulls_per_frame"] = static_cast<double>(ours.pulls) / frames;
    state.counters["baseline_pulls_per_step"] = static_cast<double>(bare.rt.find_object_of_type<PlainWater>()->pulls) /
                                                (frames * (1.0 / 60) / engine::Runtime::fixed_delta);
    state.counters["boat_top_speed"] = ours.top_speed;  // at most 10
}

}  // namespace

BENCHMARK(BM_LakeWithBoatAnd50Floaters)->Iterations(3)->Unit(benchmark::kMillisecond);
