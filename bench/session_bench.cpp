// The long session's memory: "OpenWorld" played for an hour of game time (216,000 frames of
// 1/60 s), the hero walked by the joystick from capture zone to capture zone and round the
// skirmish grounds between them, with the resident memory of the process sampled along the way.
// Baseline: the resident memory after loading and a warm-up minute, measured in the same run;
// the session should keep it flat.
//
// A hero held up by a wall for 30 s is carried to the point it was walking to.
// Counters: rss_start_mb (after the warm-up), rss_middle_mb (half an hour in), rss_end_mb,
// rss_peak_mb (the largest sample), x_start (end / start; goal 1.0) and waypoints (how many of
// the route's points the hero walked to), carried (the times it was carried) and km_walked.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

#include "OpenWorld.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Transform.hpp"

namespace {

constexpr double frame_seconds = 1.0 / 60;
constexpr int frames_per_hour = 60 * 60 * 60;
constexpr int sample_every = 60 * 60;  // a sample per minute of game time

// The process's resident memory in MB, from /proc/self/statm; 0 where it cannot be read.
double resident_mb() {
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0.0;
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    if (read != 2) return 0.0;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The four capture zones with the open ground between them, walked in a ring.
const std::vector<glm::vec3> route = {
    {-30, 0, 45}, {-12, 0, 32},  {10, 0, 40},   {45, 0, 15}, {20, 0, 5},   {5, 0, -48},
    {12, 0, -45}, {-15, 0, -42}, {-45, 0, -15}, {-48, 0, 0}, {-30, 0, 12}, {0, 0, 0},
};

// Steers the hero at `to` with the joystick; true once it stands within 3 m.
bool steer(engine::Runtime& rt, const engine::GameObject& hero, const glm::vec3& to) {
    glm::vec3 d = to - hero.transform().position();
    d.y = 0.0f;
    const float distance = glm::length(d);
    if (distance < 3.0f) return true;
    rt.input().set_axis("Horizontal", d.x / distance);
    rt.input().set_axis("Vertical", d.z / distance);
    return false;
}

void BM_OpenWorldHourMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto rt = bench::open_world();
        engine::GameObject* hero = rt ? rt->find("Hero") : nullptr;
        if (!hero) {
            state.SkipWithError("OpenWorld did not load, or has no Hero");
            return;
        }
        for (int f = 0; f < 60 * 60; ++f) rt->step(frame_seconds);  // the warm-up minute
        std::vector<double> samples{resident_mb()};
        std::size_t point = 0;
        int on_point = 0, reached = 0, carried = 0;
        double walked = 0.0;
        glm::vec3 last = hero->transform().position();
        for (int f = 1; f <= frames_per_hour; ++f) {
            const bool there = steer(*rt, *hero, route[point]);
            if (!there && ++on_point > 30 * 60) {  // held up by a wall: carried to the point
                hero->transform().set_position(route[point] + glm::vec3(0.0f, 0.1f, 0.0f));
                last = hero->transform().position();
                ++carried;
            }
            if (there || on_point > 30 * 60) {
                reached += there;
                point = (point + 1) % route.size();
                on_point = 0;
            }
            rt->step(frame_seconds);
            walked += glm::length(hero->transform().position() - last);
            last = hero->transform().position();
            if (f % sample_every == 0) samples.push_back(resident_mb());
        }
        state.counters["rss_start_mb"] = samples.front();
        state.counters["rss_middle_mb"] = samples[samples.size() / 2];
        state.counters["rss_end_mb"] = samples.back();
        state.counters["rss_peak_mb"] = *std::max_element(samples.begin(), samples.end());
        state.counters["x_start"] = samples.back() / samples.front();  // goal 1.0: flat
        state.counters["waypoints"] = reached;
        state.counters["km_walked"] = walked / 1000.0;
        state.counters["carried"] = carried;
    }
}
BENCHMARK(BM_OpenWorldHourMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
