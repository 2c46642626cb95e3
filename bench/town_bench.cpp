// The town on the "OpenWorld" mesh: 200 walkers with their 0.35-second checks and 20 talking
// characters, and a screenshot of the scene. Each figure is printed beside a baseline, the same
// work done plainly, measured in the same run, and their ratio as "x_baseline". Report only: no
// goals are set.
// Times are the thread's CPU time.
#include <benchmark/benchmark.h>

#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "OpenWorld.hpp"
#include "AllocCounter.hpp"
#include "ThreadTime.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/ScreenCapture.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "platform/NavAgent.hpp"
#include "game/world/Halk.hpp"
#include "game/world/Talking.hpp"

namespace town_bench {

using bench::open_world;

constexpr int walkers = 200;
constexpr int talkers = 20;
constexpr double frame = 1.0 / 60.0;

// Walker i shuttles 12 m east and back, in a block west of the farm: short enough that they
// arrive and turn while the benchmark runs, so the checks do their whole work.
glm::vec3 start_of(int i) {
    return {-55.0f + static_cast<float>(i % 10) * 2.0f, 0.0f, -20.0f + static_cast<float>(i / 10) * 2.0f};
}
glm::vec3 goal_of(int i) { return start_of(i) + glm::vec3(12.0f, 0.0f, 0.0f); }

platform::NavAgent* add_walker(engine::Runtime& rt, int i) {
    engine::GameObject* o = rt.create_object("Walker" + std::to_string(i));
    o->transform().set_position(start_of(i));
    auto* agent = o->add_component<platform::NavAgent>();
    agent->speed = 3.0f;
    agent->radius = 0.4f;
    agent->stopping_distance = 0.2f;
    return agent;
}

// Talkers that say a three-sentence dialog, one sentence a second, and start it again when it ends.
std::vector<engine::Subscription> add_talkers(engine::Runtime& rt) {
    std::vector<engine::Subscription> subs;
    engine::GameObject* subtitle = rt.create_object("BenchSubtitle");
    auto* text = subtitle->add_component<engine::Text>();
    for (int i = 0; i < talkers; ++i) {
        auto* t = rt.create_object("Talker" + std::to_string(i))->add_component<Talking>();
        t->talkerName = "Aksakal";
        t->nameColorCode = "yellow";
        t->subtitleText = text;
        TalkText dialog;
        for (const char* s :
             {"Hos geldin yolcu.", "Kasabamiz kucuktur ama kalbi buyuktur.", "Demirciye ugramayi unutma."})
            dialog.sentences.push_back(Sentece{s, 1, ""});
        t->Tr = {dialog};
        t->Eng = {dialog};
        subs.push_back(t->Tr[0].TalkFinalEvent.add_listener([t] {
            t->dialogIndex = 0;
            t->Talk();
        }));
        t->Talk();
    }
    return subs;
}

// The town's frame (walkers with Halk and their checks, talkers) against the bare frame of the same
// scene with the same 200 agents shuttling between the same points, turned by the harness outside
// the timed frame, without checks or talkers.
void BM_TownFrame(benchmark::State& state) {
    auto bare = open_world();
    auto town = open_world();  // made last: the stores' facades read the town's runtime
    if (!bare || !town) {
        state.SkipWithError("OpenWorld did not load");
        return;
    }
    std::vector<platform::NavAgent*> bare_agents;
    for (int i = 0; i < walkers; ++i) {
        bare_agents.push_back(add_walker(*bare, i));
        bare_agents.back()->set_destination(goal_of(i));
        add_walker(*town, i)->game_object().add_component<Halk>()->Hedef = goal_of(i);
    }
    const std::vector<engine::Subscription> subs = add_talkers(*town);
    // Past the checks' first 10 s, so they run on their 0.35-second schedule.
    auto turn_bare = [&] {
        for (std::size_t i = 0; i < bare_agents.size(); ++i) {
            platform::NavAgent* a = bare_agents[i];
            if (!walker_stands(*a)) continue;
            const glm::vec3 to = a->destination_point().x == goal_of(static_cast<int>(i)).x
                                     ? start_of(static_cast<int>(i))
                                     : goal_of(static_cast<int>(i));
            a->set_destination(to);
        }
    };
    for (int i = 0; i < 12 * 60; ++i) {
        bare->step(frame);
        turn_bare();
        town->step(frame);
    }
    double ours = 0, base = 0;
    std::uint64_t n = 0, allocs = 0;
    for (auto _ : state) {
        const double t0 = bench::thread_seconds();
        bare->step(frame);
        const double t1 = bench::thread_seconds();
        turn_bare();  // untimed: the bare walkers' turns
        const double t1b = bench::thread_seconds();
        const std::uint64_t before = bench::allocations();
        bench::set_tracing(true);
        town->step(frame);
        bench::set_tracing(false);
        allocs += bench::allocations() - before;
        const double t2 = bench::thread_seconds();
        base += t1 - t0;
        ours += t2 - t1b;
        ++n;
    }
    int moving = 0;
    for (platform::NavAgent* a : town->find_objects_of_type<platform::NavAgent>())
        moving += glm::length(a->velocity()) > 0.1f;
    state.counters["us_per_frame"] = ours / n * 1e6;
    state.counters["baseline_us"] = base / n * 1e6;
    state.counters["x_baseline"] = ours / base;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
    state.counters["walking_at_end"] = moving;
}
BENCHMARK(BM_TownFrame)->Unit(benchmark::kMicrosecond);

// The baseline of the screenshot's encoding: the same PNG done plainly, libspng encoding the same
// pixels with the same filter and compression straight into the file (no buffer, no temporary
// file and rename). False when libspng fails.
bool plain_png(const engine::Picture& picture, const std::filesystem::path& file) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_png_file(ctx, out);
    spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, 3);
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
    spng_ihdr header{};
    header.width = static_cast<std::uint32_t>(picture.width);
    header.height = static_cast<std::uint32_t>(picture.height);
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    int status = spng_set_ihdr(ctx, &header);
    if (status == 0)
        status = spng_encode_image(ctx, picture.rgba.data(), picture.rgba.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
    spng_ctx_free(ctx);
    return std::fclose(out) == 0 && status == 0;
}

// A screenshot of "OpenWorld" at twice a 1920 x 1080 screen: drawn, encoded and written. The
// encoding and writing are against the same PNG encoding done plainly (plain_png) of the same
// picture; the ratio "x_baseline" is theirs. The drawing is printed on its own ("draw_ms"): it
// is TopDown's picture, for which there is no plainer way.
void BM_TownScreenshot(benchmark::State& state) {
    auto rt = open_world();
    if (!rt) {
        state.SkipWithError("OpenWorld did not load");
        return;
    }
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::filesystem::path png = dir / "steppe-town-bench.png", plain = dir / "steppe-town-bench-plain.png";
    double ours = 0, base = 0, draw = 0, shot = 0;
    std::uint64_t n = 0, bytes = 0;
    for (auto _ : state) {
        const double t0 = bench::thread_seconds();
        const engine::Picture picture = engine::screen_picture(*rt, 2);
        const double t1 = bench::thread_seconds();
        std::string error;
        if (!engine::write_png(picture, png, error)) state.SkipWithError(error.c_str());
        const double t2 = bench::thread_seconds();
        if (!plain_png(picture, plain)) state.SkipWithError("libspng could not encode the picture");
        const double t3 = bench::thread_seconds();
        draw += t1 - t0;
        shot += t2 - t0;
        ours += t2 - t1;
        base += t3 - t2;
        bytes = std::filesystem::file_size(png);
        ++n;
    }
    std::filesystem::remove(png);
    std::filesystem::remove(plain);
    state.counters["ms_per_shot"] = shot / n * 1e3;
    state.counters["draw_ms"] = draw / n * 1e3;
    state.counters["encode_ms"] = ours / n * 1e3;
    state.counters["baseline_ms"] = base / n * 1e3;
    state.counters["x_baseline"] = ours / base;
    state.counters["png_kbytes"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_TownScreenshot)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace town_bench
