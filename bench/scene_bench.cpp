// Scene loading against a bare parse of the same file, both measured in the same run; the ratio
// is the "x_baseline" counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneLibrary.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

class BenchSceneMover : public engine::Component {
public:
    float speed = 0;
    int lane = 0;
    bool looping = false;
    glm::vec3 heading{0.0f};
};
STEPPE_COMPONENT(BenchSceneMover)
    .field("speed", &BenchSceneMover::speed)
    .field("lane", &BenchSceneMover::lane)
    .field("looping", &BenchSceneMover::looping)
    .field("heading", &BenchSceneMover::heading);

class BenchSceneLabel : public engine::Component {
public:
    std::string text;
    int size = 0;
    engine::Ref<engine::GameObject> anchor;
};
STEPPE_COMPONENT(BenchSceneLabel)
    .field("text", &BenchSceneLabel::text)
    .field("size", &BenchSceneLabel::size)
    .field("anchor", &BenchSceneLabel::anchor);

// 100 groups of a root and 99 children, 10,000 objects: each with a position and rotation and a
// mover; every other one also a label, whose anchor (one label in five) is its group's root.
std::string generated_scene() {
    std::ostringstream out;
    out << R"({"format": 1, "scene": "Big", "objects": [)";
    int n = 0;
    auto object = [&](const std::string& group) {
        out << R"({"name": "Object)" << n << R"(", "position": [)" << n % 17 << ", 0.5, " << n % 23
            << R"(], "rotation": [0, )" << n % 360 << R"(, 0], "components": [{"type": "BenchSceneMover", "speed": )"
            << (n % 7) * 0.25 << R"(, "lane": )" << n % 5 << R"(, "looping": )" << (n % 2 ? "true" : "false")
            << R"(, "heading": [0, 0, 1]})";
        if (n % 2 == 0) {
            out << R"(, {"type": "BenchSceneLabel", "text": "Label number )" << n << R"(", "size": 14)";
            if (n % 10 == 0) out << R"(, "anchor": ")" << group << '"';
            out << '}';
        }
        out << ']';
        ++n;
    };
    for (int g = 0; g < 100; ++g) {
        if (g) out << ',';
        const std::string group = "Object" + std::to_string(n);
        object(group);
        out << R"(, "children": [)";
        for (int c = 0; c < 99; ++c) {
            if (c) out << ',';
            object(group);
            out << '}';
        }
        out << "]}";
    }
    out << "]}";
    return out.str();
}

class SceneFile {
public:
    SceneFile() : dir_(std::filesystem::temp_directory_path() / ("steppe-scene-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_ / "scenes");
        text_ = generated_scene();
        std::ofstream(dir_ / "scenes" / "Big.json", std::ios::binary) << text_;
    }
    ~SceneFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }
    const std::string& text() const { return text_; }

private:
    std::filesystem::path dir_;
    std::string text_;
};

// Loading (read the file, read it with every check as a stream, composing the objects as it
// goes, build 10,000 unplaced objects with their components and fields, resolve the references)
// against nlohmann::json parsing the same text from memory into a document. Goal: ≤ 1.0×.
// "x_cached" is a second build of the scene (which parses the text the first one kept into a
// document, for later builds to compose from).
void BM_LoadScene10kObjects(benchmark::State& state) {
    const SceneFile file;
    double load = 0, parse = 0, cached = 0;
    std::size_t objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        engine::SceneLibrary library(file.dir());
        state.ResumeTiming();

        auto t0 = Clock::now();
        const std::vector<engine::GameObject*> roots = library.build_scene(*rt, "Big", 1);
        load += seconds_since(t0);

        auto t1 = Clock::now();
        const nlohmann::json doc = nlohmann::json::parse(file.text());
        parse += seconds_since(t1);
        benchmark::DoNotOptimize(doc.size());

        state.PauseTiming();
        objects = rt->objects().live_count();
        rt = std::make_unique<engine::Runtime>();
        state.ResumeTiming();
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(library.build_scene(*rt, "Big", 1).size());
        cached += seconds_since(t2);

        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(roots.size());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = load / n * 1e3;
    state.counters["parse_ms"] = parse / n * 1e3;
    state.counters["x_baseline"] = load / parse;  // goal <= 1
    state.counters["x_cached"] = cached / parse;
    state.counters["live_objects"] = static_cast<double>(objects);  // objects and components built
    state.counters["file_kb"] = static_cast<double>(file.text().size()) / 1024.0;
}
BENCHMARK(BM_LoadScene10kObjects)->Unit(benchmark::kMillisecond)->Iterations(10);

// One root with n children, each a label anchored to its next sibling by path ("Root/Child7").
std::string sibling_scene(int n) {
    std::ostringstream out;
    out << R"({"format": 1, "scene": "Siblings", "objects": [{"name": "Root", "children": [)";
    for (int i = 0; i < n; ++i) {
        if (i) out << ',';
        out << R"({"name": "Child)" << i << R"(", "components": [{"type": "BenchSceneLabel", "anchor": "Root/Child)"
            << (i + 1) % n << R"("}]})";
    }
    out << "]}]}";
    return out.str();
}

// Loading n siblings that reference a sibling by path, at three sizes, per object: a load linear
// in its work keeps "us_per_object" flat. Baseline: nlohmann::json parsing the same text.
void BM_LoadSiblingReferences(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("steppe-sibling-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    const std::string text = sibling_scene(n);
    std::ofstream(dir / "scenes" / "Siblings.json", std::ios::binary) << text;
    double load = 0, parse = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<engine::Runtime>();
        engine::SceneLibrary library(dir);
        state.ResumeTiming();
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(library.build_scene(*rt, "Siblings", 1).size());
        load += seconds_since(t0);
        auto t1 = Clock::now();
        const nlohmann::json doc = nlohmann::json::parse(text);
        parse += seconds_since(t1);
        benchmark::DoNotOptimize(doc.size());
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    const double objects = static_cast<double>(n) * static_cast<double>(state.iterations());
    state.counters["us_per_object"] = load / objects * 1e6;
    state.counters["parse_us_per_object"] = parse / objects * 1e6;
    state.counters["x_baseline"] = load / parse;
}
BENCHMARK(BM_LoadSiblingReferences)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);

}  // namespace
