// The open world's wildlife: "OpenWorld" with its two wolves, bear, herd and eagles going about
// their 0.1 s decisions (the deer kept bolting and fleeing, so their bursts of refreshes stay
// queued), beside the same scene with the Wildlife group emptied, so the creatures' own cost
// shows. Reports the frame cost of a 1/60 s step (mean and p99, thread CPU time) and the
// allocations per frame. Then the wolf's enemy search over many tagged enemies, beside a bare loop
// over the same positions.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include <glm/glm.hpp>

#include "AllocCounter.hpp"
#include "FrameTimes.hpp"
#include "OpenWorld.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/world/Geyik.hpp"
#include "game/world/Wolf.hpp"

namespace {


struct Wildlife {
    engine::Runtime rt{bench::shipped_content()};
    std::vector<Geyik*> herd;
    int frame_index = 0;

    explicit Wildlife(bool with_creatures) {
        rt.scenes().load_now("OpenWorld");
        rt.step(1.0 / 60);
        if (!with_creatures)
            for (engine::GameObject* creature : rt.find_path("Wildlife")->children()) rt.destroy(creature);
        rt.step(1.0 / 60);
        herd = rt.find_objects_of_type<Geyik>();
        for (int i = 0; i < 1200; ++i) frame();  // warm up past one turn of the scheduler's 16 s wheel
    }
    void frame() {
        // Every 2 s one deer is hurt and another bolts, so bursts of refreshes keep coming.
        if (!herd.empty() && frame_index % 120 == 0) {
            herd[static_cast<std::size_t>(frame_index / 120) % herd.size()]->HitedRun();
            herd[static_cast<std::size_t>(frame_index / 120 + 1) % herd.size()]->Sag();
        }
        ++frame_index;
        rt.step(1.0 / 60);
    }
};

void run(benchmark::State& state, bool with_creatures) {
    Wildlife world(with_creatures);
    bench::FrameTimes frames;
    for (auto _ : state) frames.time([&] { world.frame(); });
    state.counters["mean_us"] = frames.mean_us();
    state.counters["p99_us"] = frames.p99_us();
    state.counters["allocs_per_frame"] = frames.allocs_per_frame();
}

void BM_OpenWorldWildlife(benchmark::State& state) { run(state, true); }
void BM_OpenWorldWithoutWildlife(benchmark::State& state) { run(state, false); }

// 256 "Enemy" objects on a ring; the wolf at the centre searches them as its scheduled search does.
struct Crowd {
    engine::Runtime rt{bench::shipped_content()};
    Wolf* wolf = nullptr;
    std::vector<glm::vec3> positions;

    Crowd() {
        wolf = rt.create_object("Wolf")->add_component<Wolf>();
        for (int i = 0; i < 256; ++i) {
            engine::GameObject* o = rt.create_object("Enemy");
            o->set_tag("Enemy");
            const float a = 6.2831853f * static_cast<float>(i) / 256.0f;
            o->transform().set_position({30 * std::cos(a), 0, 30 * std::sin(a) + 0.001f * static_cast<float>(i)});
            positions.push_back(o->transform().position());
        }
        rt.step(1.0 / 60);
    }
};

void BM_WolfSearch256(benchmark::State& state) {
    Crowd crowd;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t a0 = bench::allocations();
        benchmark::DoNotOptimize(crowd.wolf->FindClosestEnemy());
        allocations += bench::allocations() - a0;
    }
    state.counters["allocs_per_search"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

// The baseline: the nearest of the same 256 positions in a plain vector.
void BM_BareNearest256(benchmark::State& state) {
    Crowd crowd;
    const glm::vec3 here = crowd.wolf->transform().position();
    for (auto _ : state) {
        std::size_t best = 0;
        float best_squared = 0;
        for (std::size_t i = 0; i < crowd.positions.size(); ++i) {
            const glm::vec3 d = crowd.positions[i] - here;
            const float squared = glm::dot(d, d);
            if (i == 0 || squared < best_squared) {
                best = i;
                best_squared = squared;
            }
        }
        benchmark::DoNotOptimize(best);
    }
}

}  // namespace

BENCHMARK(BM_OpenWorldWildlife)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenWorldWithoutWildlife)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WolfSearch256)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_BareNearest256)->Unit(benchmark::kNanosecond);
