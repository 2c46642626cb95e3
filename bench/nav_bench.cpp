// Navigation benchmarks on the "OpenWorld" mesh. Each figure is printed beside a bare baseline
// measured in the same run, and their ratio as "x_baseline"; goals are beside the counters.
// Times are the thread's CPU time, so a busy machine that preempts the run inflates neither side.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "OpenWorld.hpp"
#include "AllocCounter.hpp"
#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/NavAgent.hpp"

namespace {

struct Clock {
    using time_point = double;
    static double now() { return bench::thread_seconds(); }
};

double seconds_since(Clock::time_point t) { return Clock::now() - t; }

using bench::open_world;

// 200 walkers in a block west of the farm, each sent 90 m east across the field, round the
// buildings, the wall and the lake: start and goal of walker i.
glm::vec3 start_of(int i) {
    return {-55.0f + static_cast<float>(i % 10) * 2.0f, 0.0f, -20.0f + static_cast<float>(i / 10) * 2.0f};
}
glm::vec3 goal_of(int i) { return start_of(i) + glm::vec3(90.0f, 0.0f, 0.0f); }
constexpr int walkers = 200;
constexpr float walk_speed = 2.0f;  // slow enough that nobody arrives while the benchmark runs
constexpr float frame = 1.0f / 60.0f;

// Building the OpenWorld mesh (Recast, then Detour's packing) against loading the whole scene
// (parse, build objects, place them; its mesh comes from the program's cache after the first
// load). Report only.
void BM_NavBuildOpenWorld(benchmark::State& state) {
    double build = 0, load = 0;
    std::uint64_t n = 0;
    engine::NavMeshStats stats;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto rt = open_world();
        load += seconds_since(t0);
        if (!rt) {
            state.SkipWithError("OpenWorld did not load");
            return;
        }
        engine::Navigation& nav = rt->system<engine::Navigation>();
        nav.cache = nullptr;  // a build, not the mesh kept from the load
        auto t1 = Clock::now();
        const bool built = nav.rebuild();
        build += seconds_since(t1);
        benchmark::DoNotOptimize(built);
        stats = nav.mesh_stats();
        ++n;
    }
    state.counters["build_ms"] = build / n * 1e3;
    state.counters["scene_load_ms"] = load / n * 1e3;
    state.counters["x_baseline"] = build / load;  // the share of the load the mesh takes
    state.counters["polygons"] = stats.polygons;
    state.counters["cells"] = static_cast<double>(stats.cells_x) * stats.cells_z;
    state.counters["kbytes"] = static_cast<double>(stats.bytes) / 1024.0;
}
BENCHMARK(BM_NavBuildOpenWorld)->Unit(benchmark::kMillisecond);

// One path query between random points of the field: Navigation::find_path (each end placed on
// the nearest walkable point, then on its polygon, the polygon search, the straight path, the
// corners copied out), against the same queries made plainly on Detour for the same pairs: the
// same nearest-polygon searches (close by, with the navigation's reach), the same polygon search,
// the same end moved onto the last polygon of a partial path, and the same corridor straightening
// into a plain array. Goal: x_baseline <= 1.1.
void BM_NavPathQuery(benchmark::State& state) {
    auto rt = open_world();
    if (!rt) {
        state.SkipWithError("OpenWorld did not load");
        return;
    }
    engine::Navigation& nav = rt->system<engine::Navigation>();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-58.0f, 58.0f);
    struct Pair {
        glm::vec3 from, to;
    };
    dtNavMeshQuery* raw = dtAllocNavMeshQuery();
    raw->init(nav.mesh(), 8192);
    dtQueryFilter filter;
    std::vector<Pair> pairs;
    while (pairs.size() < 256) {
        Pair p{{coord(rng), 0, coord(rng)}, {coord(rng), 0, coord(rng)}};
        // Points on the walkable ground, so the first, close search finds each end on both sides.
        if (nav.nearest_point(p.from, p.from) && nav.nearest_point(p.to, p.to)) pairs.push_back(p);
    }
    // The plain query: what find_path asks of Detour, in the same order.
    std::vector<dtPolyRef> polys(256);
    std::vector<float> straight(256 * 3);
    auto plain = [&](const Pair& p) {
        const float reach[3] = {2.0f, 4.0f, 2.0f};
        const float tiny[3] = {0.01f, 0.5f, 0.01f};
        dtPolyRef ref = 0, start_ref = 0, end_ref = 0;
        float start[3], end[3], at[3];
        raw->findNearestPoly(&p.from.x, reach, &filter, &ref, start);
        raw->findNearestPoly(&p.to.x, reach, &filter, &ref, end);
        raw->findNearestPoly(start, tiny, &filter, &start_ref, at);
        raw->findNearestPoly(end, tiny, &filter, &end_ref, at);
        int count = 0;
        raw->findPath(start_ref, end_ref, start, end, &filter, polys.data(), &count, 256);
        if (count == 0) return 0;
        float goal[3] = {end[0], end[1], end[2]};
        if (polys[static_cast<std::size_t>(count - 1)] != end_ref)
            raw->closestPointOnPoly(polys[static_cast<std::size_t>(count - 1)], end, goal, nullptr);
        int corners = 0;
        raw->findStraightPath(start, goal, polys.data(), count, straight.data(), nullptr, nullptr, &corners, 256);
        return corners;
    };
    std::vector<glm::vec3> corners;
    corners.reserve(256);
    double ours = 0, base = 0;
    std::uint64_t n = 0, allocs = 0, differ = 0;
    std::size_t k = 0;
    for (auto _ : state) {
        const Pair& p = pairs[k++ % pairs.size()];
        // Each side goes first in every other query, so neither always finds the other's data cached.
        int count = 0;
        auto run_plain = [&] {
            auto t1 = Clock::now();
            count = plain(p);
            base += seconds_since(t1);
        };
        if (n % 2 == 1) run_plain();
        const std::uint64_t before = bench::allocations();
        auto t0 = Clock::now();
        nav.find_path(p.from, p.to, corners);
        ours += seconds_since(t0);
        allocs += bench::allocations() - before;
        if (n % 2 == 0) run_plain();
        differ += static_cast<std::size_t>(count) != corners.size();
        ++n;
    }
    dtFreeNavMeshQuery(raw);
    state.counters["us_per_query"] = ours / n * 1e6;
    state.counters["baseline_us"] = base / n * 1e6;
    state.counters["x_baseline"] = ours / base;  // goal <= 1.1
    state.counters["allocs_per_query"] = static_cast<double>(allocs) / n;
    state.counters["corner_counts_differing"] = static_cast<double>(differ);  // 0: the same work
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

// 200 agents walking across the OpenWorld mesh: the navigation's whole frame (fields, moved
// transforms, DetourCrowd's update, the push apart, transforms and turns written back) against
// DetourCrowd's own update alone, on its own crowd of the same 200 agents on the same mesh with
// the same settings. Goals: x_baseline <= 1.3; our frame under 0.25 ms; 0 allocations per frame.
void BM_NavCrowd200OpenWorld(benchmark::State& state) {
    auto rt = open_world();
    if (!rt) {
        state.SkipWithError("OpenWorld did not load");
        return;
    }
    engine::Navigation& nav = rt->system<engine::Navigation>();
    std::vector<platform::NavAgent*> agents;
    for (int i = 0; i < walkers; ++i) {
        engine::GameObject* o = rt->create_object("Walker");
        o->transform().set_position(start_of(i));
        auto* a = o->add_component<platform::NavAgent>();
        a->speed = walk_speed;
        a->radius = 0.4f;
        a->set_destination(goal_of(i));
        agents.push_back(a);
    }

    // The bare crowd: the same agents, the same parameters, the same goals.
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(engine::Navigation::max_agents, engine::Navigation::max_agent_radius,
                const_cast<dtNavMesh*>(nav.mesh()));
    engine::Navigation::configure_crowd(*crowd);
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    for (int i = 0; i < walkers; ++i) {
        const dtCrowdAgentParams p = engine::Navigation::crowd_params(*agents[static_cast<std::size_t>(i)], false);
        const glm::vec3 start = agents[static_cast<std::size_t>(i)]->transform().position();
        const int idx = crowd->addAgent(&start.x, &p);
        dtPolyRef ref = 0;
        float at[3];
        const glm::vec3 goal = goal_of(i);
        crowd->getNavMeshQuery()->findNearestPoly(&goal.x, extents, crowd->getFilter(0), &ref, at);
        crowd->requestMoveTarget(idx, ref, at);
    }
    // Warm up both: paths planned (the bare crowd's queue takes many frames), the crowds under way.
    for (int i = 0; i < 120; ++i) {
        nav.frame(frame);
        crowd->update(frame, nullptr);
    }

    double ours = 0, base = 0;
    std::uint64_t n = 0, allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::allocations();
        auto t0 = Clock::now();
        nav.frame(frame);
        ours += seconds_since(t0);
        allocs += bench::allocations() - before;
        auto t1 = Clock::now();
        crowd->update(frame, nullptr);
        base += seconds_since(t1);
        ++n;
    }
    int moving = 0;
    for (auto* a : agents) moving += glm::length(a->velocity()) > 0.1f;
    dtFreeCrowd(crowd);
    state.counters["us_per_frame"] = ours / n * 1e6;
    state.counters["crowd_update_us"] = base / n * 1e6;
    state.counters["x_baseline"] = ours / base;                            // goal <= 1.3
    state.counters["x_250us"] = ours / n / 250e-6;                         // goal <= 1
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;  // goal 0
    state.counters["moving_at_end"] = moving;
}
BENCHMARK(BM_NavCrowd200OpenWorld)->Unit(benchmark::kMicrosecond);

}  // namespace
