// A busy open-world frame: "OpenWorld" with 200 creatures made from templates (allied soldiers,
// enemy soldiers, companion wolves, deer and eagles, in skirmishes spread over the map, among its
// buildings, walls, trees and lake), stepped in 1/60 s frames for 60 simulated seconds. Each figure is printed beside the
// bare baseline measured in the same run: the same scene stepped as long without the creatures.
// Times are the thread's CPU time.
//
// Counters: mean_us and p99_us of the busy frame; bare_mean_us and bare_p99_us; x_baseline
// (busy mean / bare mean); per_creature_us ((busy mean - bare mean) / creatures); allocs_per_frame;
// soldiers_at_end (allied and enemy soldiers still standing after the minute).
// Both worlds are warmed up for 20 s before the minute is measured.
// Goals: mean <= 500 us, p99 <= 1000 us, 0 allocations per frame outside spawning.
//
// BM_OpenWorldSkirmishes keeps every creature alive (health out of reach) and makes no hit
// effects, so its frames spawn nothing: its allocations are the steady state's. BM_OpenWorldBattle
// plays the same fight with the templates' own health and effects: creatures bleed, die and are
// removed, so its frames include that spawning and removal; and a visitor stands in each of the
// four capture zones for the whole minute, so all four fill their bars and spawn their soldiers.
//
// Another kind of creature joins with one row of `creatures` (its template and how many); its
// members are spread over the same skirmish sites, in turn with the others.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "FrameTimes.hpp"
#include "Immortal.hpp"
#include "OpenWorld.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"
#include "platform/MeleeAI.hpp"
#include "game/world/Bot.hpp"
#include "game/world/CaptureSystem.hpp"

namespace {

struct Kind {
    const char* template_name;
    int count;
};

// The creatures of the busy frame: one row per kind.
const std::vector<Kind> creatures = {
    {"AllySoldier", 60}, {"EnemySoldier", 80}, {"Wolf", 20}, {"Deer", 25}, {"Eagle", 15},
};

// Skirmish sites on the open ground of "OpenWorld", away from the lake and the buildings.
const std::vector<glm::vec3> sites = {
    {-45, 0, -40}, {-15, 0, -42}, {12, 0, -45}, {-48, 0, 0},  {-30, 0, 12}, {0, 0, 0},
    {20, 0, 5},    {45, 0, 5},    {-45, 0, 40}, {-12, 0, 32}, {10, 0, 40},  {45, 0, 45},
};

constexpr double frame_seconds = 1.0 / 60;
constexpr int frames_per_run = 3600;  // 60 simulated seconds
constexpr int warm_up_frames = 3600;  // 60 simulated seconds

struct World {
    engine::Runtime rt;
    int made = 0;

    World(bool with_creatures, bool immortal) : rt(bench::shipped_content()) {
        rt.scenes().load_now("OpenWorld");
        rt.step(frame_seconds);
        // The hero is out of reach in both runs: its death would stop the game's clock (game
        // over), and the frames after it would measure nothing.
        if (engine::GameObject* hero = rt.find_path("Hero")) {
            if (auto* h = hero->get_component<platform::HealthComponent>()) {
                h->max_health = 1'000'000'000;
                h->set_health(1e9f);
            }
        }
        if (with_creatures) spawn(immortal);
        // Warm up: schedules begun, fights joined, and every slot of the scheduler's 16 s timing
        // wheel used once (each grows its list the first time it holds calls).
        for (int i = 0; i < warm_up_frames; ++i) rt.step(frame_seconds);
    }

    void spawn(bool immortal) {
        std::size_t total = 0;
        for (const Kind& k : creatures) total += static_cast<std::size_t>(k.count);
        std::vector<int> left;
        for (const Kind& k : creatures) left.push_back(k.count);
        // Round robin over the kinds, so each site holds some of every kind.
        for (std::size_t n = 0; n < total;) {
            for (std::size_t r = 0; r < creatures.size(); ++r) {
                if (left[r] == 0) continue;
                --left[r];
                place(creatures[r].template_name, n++, immortal);
            }
        }
    }

    void place(const char* template_name, std::size_t n, bool immortal) {
        const glm::vec3 site = sites[n % sites.size()];
        const float turn = 2.39996f * static_cast<float>(n);
        const float reach = 1.5f + static_cast<float>((n / sites.size()) % 6);
        const glm::vec3 at = site + glm::vec3(std::cos(turn) * reach, 0.0f, std::sin(turn) * reach);
        engine::GameObject* o = rt.instantiate(template_name, at);
        if (!o) return;
        ++made;
        if (immortal) bench::make_immortal(*o);
    }

    // A player-tagged body in the middle of every capture zone: each starts filling and spawning.
    void visit_zones() {
        for (CaptureSystem* zone : rt.find_objects_of_type<CaptureSystem>()) {
            engine::GameObject* visitor = rt.create_object("Visitor");
            visitor->set_tag("Player");
            visitor->add_component<engine::BoxCollider>();
            visitor->add_component<engine::Rigidbody>()->is_kinematic = true;
            visitor->transform().set_position(zone->transform().position() + glm::vec3(0, 1, 0));
        }
    }
};

bench::FrameTimes step_for_a_minute(World& w) {
    bench::FrameTimes frames;
    frames.reserve(frames_per_run);
    for (int i = 0; i < frames_per_run; ++i) frames.time([&] { w.rt.step(frame_seconds); });
    return frames;
}

void run(benchmark::State& state, bool immortal) {
    bench::FrameTimes busy, bare;
    int made = 0;
    std::size_t alive = 0;
    for (auto _ : state) {
        World without(false, immortal);
        bare = step_for_a_minute(without);
        World with(true, immortal);
        if (!immortal) with.visit_zones();
        made = with.made;
        busy = step_for_a_minute(with);
        alive = with.rt.find_objects_of_type<Bot>().size() + with.rt.find_objects_of_type<platform::MeleeAI>().size();
    }
    state.counters["creatures"] = made;
    state.counters["soldiers_at_end"] = static_cast<double>(alive);
    state.counters["mean_us"] = busy.mean_us();
    state.counters["p99_us"] = busy.p99_us();
    state.counters["allocs_per_frame"] = busy.allocs_per_frame();
    state.counters["bare_mean_us"] = bare.mean_us();
    state.counters["bare_p99_us"] = bare.p99_us();
    state.counters["bare_allocs_per_frame"] = bare.allocs_per_frame();
    state.counters["x_baseline"] = bare.mean_us() > 0 ? busy.mean_us() / bare.mean_us() : 0;
    state.counters["per_creature_us"] = made > 0 ? (busy.mean_us() - bare.mean_us()) / made : 0;
}

void BM_OpenWorldSkirmishes(benchmark::State& state) { run(state, true); }
void BM_OpenWorldBattle(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_OpenWorldSkirmishes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWorldBattle)->Iterations(1)->Unit(benchmark::kMillisecond);
