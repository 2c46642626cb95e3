// The open world crowded: "OpenWorld" with N creatures made from templates (allied and enemy
// soldiers, wolves, deer and eagles, in the busy frame's proportions) spread over twelve skirmish
// sites, four of them within 40 m of the hero, with a visitor standing in each of the four capture
// zones so all of them fill and spawn. Soldiers fight, deer flee, and the creatures made here never
// die (health out of reach, no hit effects), so after the warm-up the frames are a crowded world's.
// The measured frames begin while the zones still fill and send their waves (the last zone is
// captured 30 s after its visitor arrives), so a wave's spawning, and what it allocates, is part
// of what is measured here; the soldiers the zones send may fall.
//
// The baseline runs in the same frames: DetourCrowd's own update of a bare crowd on the same mesh,
// holding the same agents as the navigation's crowd, every one with the full detail (avoidance
// included) that all agents had before the far ones were told apart, and the move targets the
// game gives them (mirrored before each timed update, outside the timing). The whole world frame (AI, physics, navigation, everything) is timed
// against that update alone.
//
// Args: creatures, as a growth series (125, 250, 500, 1,000), and 200, the busy frame's count.
// Counters: mean_us and p99_us of the world frame; crowd_mean_us, the bare crowd's update;
// x_crowd (world mean / crowd mean); per_creature_us; near_hero (creatures within 40 m of the hero
// at the end); allocs_per_frame. Times are the thread's CPU time.
// Goals: 1,000 creatures: mean <= 1000 us, p99 <= 2000 us. 200 creatures: x_crowd <= 1.3.
// 0 allocations per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include "FrameTimes.hpp"
#include "Immortal.hpp"
#include "OpenWorld.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/world/Bot.hpp"
#include "game/world/CaptureSystem.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"

namespace {

struct Share {
    const char* template_name;
    int per_200;  // how many of every 200 creatures
};
const std::vector<Share> mix = {
    {"AllySoldier", 60}, {"EnemySoldier", 80}, {"Wolf", 20}, {"Deer", 25}, {"Eagle", 15},
};

// Skirmish sites on the open ground; the first four lie within 40 m of the hero at the origin.
const std::vector<glm::vec3> crowd_sites = {
    {0, 0, 0},    {20, 0, 5},  {-30, 0, 12}, {-12, 0, 32}, {-45, 0, -40}, {-15, 0, -42},
    {12, 0, -45}, {-48, 0, 0}, {45, 0, 5},   {-45, 0, 40}, {10, 0, 40},   {45, 0, 45},
};

constexpr double frame_seconds = 1.0 / 60;
constexpr int warm_up = 1200;  // 20 s: fights joined, the scheduler's wheel turned once
constexpr int measured = 1800;


struct CrowdedWorld {
    engine::Runtime rt;
    int made = 0;

    explicit CrowdedWorld(int count) : rt(bench::shipped_content()) {
        rt.scenes().load_now("OpenWorld");
        rt.step(frame_seconds);
        if (engine::GameObject* hero = rt.find_path("Hero")) bench::make_immortal(*hero);
        spawn(count);
        for (CaptureSystem* zone : rt.find_objects_of_type<CaptureSystem>()) {
            engine::GameObject* visitor = rt.create_object("Visitor");
            visitor->set_tag("Player");
            visitor->add_component<engine::BoxCollider>();
            visitor->add_component<engine::Rigidbody>()->is_kinematic = true;
            visitor->transform().set_position(zone->transform().position() + glm::vec3(0, 1, 0));
        }
    }

    // Round robin over the kinds; the n-th creature goes to site n mod 12, on a sunflower spiral
    // round it, so the crowd keeps the same density however many come.
    void spawn(int count) {
        std::vector<int> left;
        for (const Share& s : mix) left.push_back(s.per_200 * count / 200);
        for (int n = 0, placed = 1; placed > 0;) {
            placed = 0;
            for (std::size_t k = 0; k < mix.size(); ++k) {
                if (left[k] == 0) continue;
                --left[k];
                ++placed;
                place(mix[k].template_name, n++);
            }
        }
    }

    void place(const char* template_name, int n) {
        const std::size_t site = static_cast<std::size_t>(n) % crowd_sites.size();
        const float m = static_cast<float>(static_cast<std::size_t>(n) / crowd_sites.size());
        const float turn = 2.39996f * m;
        const float reach = 1.5f + 1.2f * std::sqrt(m);
        const glm::vec3 at = crowd_sites[site] + glm::vec3(std::cos(turn) * reach, 0.0f, std::sin(turn) * reach);
        if (engine::GameObject* o = rt.instantiate(template_name, at)) {
            bench::make_immortal(*o);
            ++made;
        }
    }

    int near_hero(float reach) {
        engine::GameObject* hero = rt.find_path("Hero");
        if (!hero) return 0;
        const glm::vec3 here = hero->transform().position();
        int near = 0;
        for (const char* tag : {"Ally", "Enemy", "Wolf", "Deer", "Eagle"})
            for (engine::GameObject* o : rt.find_objects_with_tag(tag))
                near += glm::distance(o->transform().position(), here) <= reach;
        return near;
    }
};

// A bare DetourCrowd beside the navigation's: agent for agent, the same sizes, speeds and move
// targets, copied from the navigation's crowd before each update, every agent in full detail.
class BareCrowd {
public:
    explicit BareCrowd(const engine::Navigation& nav) : source_(const_cast<dtCrowd*>(nav.crowd())) {
        crowd_ = dtAllocCrowd();
        crowd_->init(engine::Navigation::max_agents, engine::Navigation::max_agent_radius,
                     const_cast<dtNavMesh*>(nav.mesh()));
        engine::Navigation::configure_crowd(*crowd_);
        mirror_.assign(static_cast<std::size_t>(engine::Navigation::max_agents), Mirror{});
    }
    ~BareCrowd() { dtFreeCrowd(crowd_); }
    BareCrowd(const BareCrowd&) = delete;
    BareCrowd& operator=(const BareCrowd&) = delete;

    // Agents joined or left, parameters and targets changed since the last call: the same here.
    void follow() {
        for (int i = 0; i < engine::Navigation::max_agents; ++i) {
            const dtCrowdAgent* ours = source_->getAgent(i);
            Mirror& m = mirror_[static_cast<std::size_t>(i)];
            if (!ours->active) {
                if (m.index >= 0) crowd_->removeAgent(m.index);
                m = Mirror{};
                continue;
            }
            // The parameters every agent walked with before agents were told apart (full detail
            // everywhere, avoidance for all): the agent's size, speed and acceleration as they are.
            engine::NavAgentFields fields;
            fields.radius = ours->params.radius;
            fields.height = ours->params.height;
            fields.acceleration = ours->params.maxAcceleration;
            fields.speed = ours->params.maxSpeed;
            const dtCrowdAgentParams params = engine::Navigation::crowd_params(fields, false);
            if (m.index < 0) {
                m.index = crowd_->addAgent(ours->npos, &params);
                m.target_ref = 0;
            } else {
                crowd_->updateAgentParameters(m.index, &params);
            }
            if (m.index < 0) continue;
            const bool moving = ours->targetState == DT_CROWDAGENT_TARGET_VALID;
            if (moving && (ours->targetRef != m.target_ref || !same(ours->targetPos, m.target))) {
                crowd_->requestMoveTarget(m.index, ours->targetRef, ours->targetPos);
                m.target_ref = ours->targetRef;
                dtVcopy(m.target, ours->targetPos);
            } else if (!moving && m.target_ref != 0) {
                crowd_->resetMoveTarget(m.index);
                m.target_ref = 0;
            }
        }
    }
    void update(float dt) { crowd_->update(dt, nullptr); }

private:
    struct Mirror {
        int index = -1;
        dtPolyRef target_ref = 0;
        float target[3] = {};
    };
    static bool same(const float* a, const float* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

    dtCrowd* source_;  // read only (Detour reads agents through non-const calls)
    dtCrowd* crowd_ = nullptr;
    std::vector<Mirror> mirror_;
};

void BM_OpenWorldCreatures(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    bench::FrameTimes world, crowd;
    int made = 0, near = 0;
    for (auto _ : state) {
        CrowdedWorld w(count);
        made = w.made;
        for (int i = 0; i < warm_up; ++i) w.rt.step(frame_seconds);
        engine::Navigation& nav = w.rt.system<engine::Navigation>();
        if (!nav.crowd()) {
            state.SkipWithError("OpenWorld has no navigation mesh");
            return;
        }
        BareCrowd bare(nav);
        bare.follow();
        for (int i = 0; i < 120; ++i) bare.update(static_cast<float>(frame_seconds));  // its paths planned
        world = crowd = bench::FrameTimes{};
        world.reserve(measured);
        crowd.reserve(measured);
        for (int i = 0; i < measured; ++i) {
            world.time([&] { w.rt.step(frame_seconds); });
            bare.follow();
            crowd.time([&] { bare.update(static_cast<float>(frame_seconds)); });
        }
        near = w.near_hero(40.0f);
    }
    state.counters["creatures"] = made;
    state.counters["near_hero"] = near;
    state.counters["mean_us"] = world.mean_us();
    state.counters["p99_us"] = world.p99_us();
    state.counters["crowd_mean_us"] = crowd.mean_us();
    state.counters["x_crowd"] = crowd.mean_us() > 0 ? world.mean_us() / crowd.mean_us() : 0;
    state.counters["per_creature_us"] = made > 0 ? world.mean_us() / made : 0;
    state.counters["allocs_per_frame"] = world.allocs_per_frame();
}

}  // namespace

BENCHMARK(BM_OpenWorldCreatures)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(200)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
