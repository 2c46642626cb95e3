// A story level's fight: the player in "Level110" with its 32 soldiers all gathered round it,
// striking on their cooldowns while the player swings a strong attack every second. Reports the
// frame cost of a 1/60 s step (mean and p99, thread CPU time) and the allocations per frame,
// beside the same level stepped with its soldiers gone, so the per-soldier cost shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "FrameTimes.hpp"
#include "OpenWorld.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MeleeAI.hpp"

namespace {


struct Fight {
    engine::Runtime rt;
    std::vector<platform::MeleeAI*> soldiers;
    platform::CombatInput* input = nullptr;

    explicit Fight(bool with_soldiers) : rt(bench::shipped_content()) {
        rt.scenes().load_now("Level110");
        rt.step(1.0 / 60);
        auto* player = rt.find_object_of_type<platform::HealthComponent>();
        for (auto* h : rt.find_objects_of_type<platform::HealthComponent>())
            if (h->game_object().compare_tag("Player")) player = h;
        player->max_health = 1'000'000'000;
        player->set_health(1e9f);
        player->transform().set_position({0, 0, 0});
        input = player->get_component<platform::CombatInput>();
        soldiers = rt.find_objects_of_type<platform::MeleeAI>();
        for (std::size_t i = 0; i < soldiers.size(); ++i) {
            engine::GameObject& o = soldiers[i]->game_object();
            if (!with_soldiers) {
                rt.destroy(&o);
                continue;
            }
            o.get_component<platform::HealthComponent>()->max_health = 1'000'000'000;
            o.get_component<platform::HealthComponent>()->set_health(1e9f);
            const double a = 6.2831853 * static_cast<double>(i) / static_cast<double>(soldiers.size());
            o.transform().set_position({static_cast<float>(4 * std::cos(a)), 0, static_cast<float>(4 * std::sin(a))});
        }
        for (int i = 0; i < 120; ++i) frame(i);  // warm up: every soldier engaged
    }
    void frame(int i) {
        if (i % 60 == 0 && input) input->StrongAttack();
        rt.step(1.0 / 60);
    }
};

void run(benchmark::State& state, bool with_soldiers) {
    Fight fight(with_soldiers);
    bench::FrameTimes frames;
    int i = 0;
    for (auto _ : state) frames.time([&] { fight.frame(i++); });
    state.counters["mean_us"] = frames.mean_us();
    state.counters["p99_us"] = frames.p99_us();
    state.counters["allocs_per_frame"] = frames.allocs_per_frame();
    state.counters["soldiers"] = with_soldiers ? static_cast<double>(fight.soldiers.size()) : 0.0;
}

void BM_StoryLevelFight(benchmark::State& state) { run(state, true); }
void BM_StoryLevelWithoutSoldiers(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_StoryLevelFight)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryLevelWithoutSoldiers)->Iterations(1800)->Unit(benchmark::kMicrosecond);
