// Loading OpenWorld, and a change Menu → OpenWorld → Menu, against parsing the JSON those loads
// read. Times are the thread's CPU time; each ratio is the "x_baseline" counter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "ThreadTime.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/scene/SceneManager.hpp"

namespace {

namespace fs = std::filesystem;

fs::path content() { return fs::path(STEPPE_SOURCE_DIR) / "content"; }

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every template named anywhere in a document ("template": NAME), at any depth.
void templates_named(const nlohmann::json& value, std::set<std::string>& names) {
    if (value.is_object()) {
        for (const auto& [key, v] : value.items()) {
            if (key == "template" && v.is_string()) names.insert(v.get<std::string>());
            templates_named(v, names);
        }
    } else if (value.is_array()) {
        for (const auto& v : value) templates_named(v, names);
    }
}

// The texts of the files a load of `scene` reads: the scene, the scenes it extends and every
// template reached from them.
std::vector<std::string> files_of(const std::vector<std::string>& scenes) {
    std::vector<std::string> texts;
    std::set<std::string> seen_scenes, templates, read;
    std::vector<std::string> pending_scenes = scenes;
    while (!pending_scenes.empty()) {
        const std::string name = pending_scenes.back();
        pending_scenes.pop_back();
        if (!seen_scenes.insert(name).second) continue;
        texts.push_back(read_text(content() / "scenes" / (name + ".json")));
        const nlohmann::json doc = nlohmann::json::parse(texts.back());
        if (doc.contains("extends")) pending_scenes.push_back(doc["extends"].get<std::string>());
        templates_named(doc, templates);
    }
    while (!templates.empty()) {
        const std::string name = *templates.begin();
        templates.erase(templates.begin());
        if (!read.insert(name).second) continue;
        texts.push_back(read_text(content() / "templates" / (name + ".json")));
        std::set<std::string> more;
        templates_named(nlohmann::json::parse(texts.back()), more);
        for (const std::string& m : more)
            if (!read.contains(m)) templates.insert(m);
    }
    return texts;
}

// Baseline: nlohmann::json's DOM parse of those texts, from memory (the plain way to read them).
double parse_seconds(const std::vector<std::string>& texts) {
    const double t0 = bench::thread_seconds();
    for (const std::string& text : texts) {
        const nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc.size());
    }
    return bench::thread_seconds() - t0;
}

std::unique_ptr<engine::Runtime> content_runtime(engine::NavMeshCache* cache) {
    engine::RuntimeOptions options;
    options.content_dir = content();
    auto rt = std::make_unique<engine::Runtime>(std::move(options));
    rt->system<engine::Navigation>().cache = cache;
    return rt;
}

// Loading OpenWorld in a fresh runtime (read and parse its files, build, place, the navigation
// mesh) against parsing the files it reads. Goal: <= 3x with the mesh kept in memory (a later
// load in the program). "x_file_cache": the mesh read from its cache file (a later start);
// "x_no_cache": built every time.
void BM_OpenWorldLoad(benchmark::State& state) {
    const std::vector<std::string> texts = files_of({"OpenWorld"});
    const fs::path folder = fs::temp_directory_path() / ("steppe-nav-bench-" + std::to_string(::getpid()));
    engine::NavMeshCache memory;
    engine::NavMeshCache file_only(0);
    file_only.set_folder(folder);
    for (engine::NavMeshCache* warm : {&memory, &file_only}) {
        auto rt = content_runtime(warm);
        if (!rt->scenes().load_now("OpenWorld")) {
            state.SkipWithError("OpenWorld did not load");
            return;
        }
    }
    double load = 0, from_file = 0, uncached = 0, parse = 0;
    for (auto _ : state) {
        for (engine::NavMeshCache* cache : {&memory, &file_only, static_cast<engine::NavMeshCache*>(nullptr)}) {
            state.PauseTiming();
            auto rt = content_runtime(cache);
            state.ResumeTiming();
            const double t0 = bench::thread_seconds();
            benchmark::DoNotOptimize(rt->scenes().load_now("OpenWorld"));
            const double took = bench::thread_seconds() - t0;
            (cache == &memory ? load : cache ? from_file : uncached) += took;
            state.PauseTiming();
            rt.reset();
            state.ResumeTiming();
        }
        parse += parse_seconds(texts);
    }
    std::error_code ec;
    fs::remove_all(folder, ec);
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    state.counters["parse_ms"] = parse / n * 1e3;
    state.counters["files"] = static_cast<double>(texts.size());
    state.counters["x_baseline"] = load / parse;  // goal <= 3
    state.counters["x_file_cache"] = from_file / parse;
    state.counters["x_no_cache"] = uncached / parse;
}
BENCHMARK(BM_OpenWorldLoad)->Unit(benchmark::kMillisecond)->Iterations(20);

// A scene change Menu → OpenWorld → Menu in one runtime (its files already read once, as in a
// game that went there before), against parsing the files both scenes read. "builds" counts the
// navigation meshes built during the timed changes: 0, the world's mesh is kept.
void BM_SceneChangeMenuOpenWorldMenu(benchmark::State& state) {
    const std::vector<std::string> texts = files_of({"Menu", "OpenWorld"});
    engine::NavMeshCache cache;
    auto rt = content_runtime(&cache);
    engine::SceneManager& scenes = rt->scenes();
    if (!scenes.load_now("Menu") || !scenes.load_now("OpenWorld") || !scenes.load_now("Menu")) {
        state.SkipWithError("the scenes did not load");
        return;
    }
    const std::uint64_t builds = rt->system<engine::Navigation>().builds();
    double change = 0, parse = 0;
    for (auto _ : state) {
        const double t0 = bench::thread_seconds();
        benchmark::DoNotOptimize(scenes.load_now("OpenWorld"));
        benchmark::DoNotOptimize(scenes.load_now("Menu"));
        change += bench::thread_seconds() - t0;
        parse += parse_seconds(texts);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["change_ms"] = change / n * 1e3;
    state.counters["parse_ms"] = parse / n * 1e3;
    state.counters["x_baseline"] = change / parse;
    state.counters["builds"] = static_cast<double>(rt->system<engine::Navigation>().builds() - builds);
}
BENCHMARK(BM_SceneChangeMenuOpenWorldMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
