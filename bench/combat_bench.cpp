// A story level's fight: the player in "Level110" with its 32 soldiers all gathered round it,
// striking on their cooldowns while the player swings a strong attack every second. Reports the
// frame cost of a 1/60 s step (mean and p99, thread CPU time) and the allocations per frame,
// beside the same level stepped with its soldiers gone, so the per-soldier cost shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "AllocCounter.hpp"
#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MeleeAI.hpp"

namespace {

using bench::thread_seconds;

struct Fight {
    engine::Runtime rt;
    std::vector<platform::MeleeAI*> soldiers;
    platform::CombatInput* input = nullptr;

    explicit Fight(bool with_soldiers) : rt([] {
        engine::RuntimeOptions options;
        options.content_dir = std::filesystem::path(STEPPE_SOURCE_DIR) / "content";
        return options;
    }()) {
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
    std::vector<double> times;
    std::uint64_t allocations = 0;
    int i = 0;
    for (auto _ : state) {
        const std::uint64_t a0 = bench::allocations();
        const double t0 = thread_seconds();
        fight.frame(i++);
        times.push_back(thread_seconds() - t0);
        allocations += bench::allocations() - a0;
    }
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (double t : times) sum += t;
    const double n = static_cast<double>(times.size());
    state.counters["mean_us"] = sum / n * 1e6;
    state.counters["p99_us"] = times[static_cast<std::size_t>(0.99 * (n - 1))] * 1e6;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["soldiers"] = with_soldiers ? static_cast<double>(fight.soldiers.size()) : 0.0;
}

void BM_StoryLevelFight(benchmark::State& state) { run(state, true); }
void BM_StoryLevelWithoutSoldiers(benchmark::State& state) { run(state, false); }

}  // namespace

BENCHMARK(BM_StoryLevelFight)->Iterations(1800)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoryLevelWithoutSoldiers)->Iterations(1800)->Unit(benchmark::kMicrosecond);
