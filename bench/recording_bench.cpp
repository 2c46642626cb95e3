// Recording a session of "OpenWorld": the frames of the host with a recorder watching (the state
// hash, the changed slots and the file written every frame), against the same frames unwatched,
// both measured in the same run: the baseline is the very same frames with no observer. Counters:
// frame_us and bare_us (means), x_bare (recorded over bare frames; goal <= 2), bytes_per_frame (the
// recording's size).
// Replaying such a session: the heap's high-water mark while `replay` plays it, against the same
// frames played bare, for one and for ten minutes of play. Counters: replay_mb and bare_mb (the
// most bytes held above what was held before), x_bare, file_mb (the recording's size): replay_mb
// stays near bare_mb whatever file_mb.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "AllocCounter.hpp"
#include "FrameTimes.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "host/Host.hpp"
#include "host/Recording.hpp"

namespace {

namespace fs = std::filesystem;

// Walks the hero about for `frames` frames; returns the frames' mean time in microseconds.
double walk(steppe::host::FrameObserver* observer, int frames) {
    std::ostringstream out, err;
    steppe::host::Output output(out, err, false);
    steppe::host::HostOptions options;
    options.content_dir = fs::path(STEPPE_SOURCE_DIR) / "content";
    options.scene = "OpenWorld";
    options.observer = observer;
    steppe::host::Host host(options, output);
    bench::FrameTimes times;
    times.reserve(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        engine::Input& input = host.runtime().input();
        input.set_axis("Vertical", (f / 120) % 2 ? 1.0f : 0.0f);
        input.set_axis("Horizontal", (f / 180) % 2 ? 1.0f : -1.0f);
        times.time([&] { host.step_frames(1); });
    }
    host.finish();
    return times.mean_us();
}

void BM_RecordOpenWorld(benchmark::State& state) {
    const int frames = 1200;
    std::string dir_pattern = (fs::temp_directory_path() / "steppe-bench-XXXXXX").string();
    if (!mkdtemp(dir_pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path file = fs::path(dir_pattern) / "walk.rec";
    for (auto _ : state) {
        const double bare = walk(nullptr, frames);
        steppe::host::RecordingOptions r;
        r.file = file;
        r.content_dir = fs::path(STEPPE_SOURCE_DIR) / "content";
        steppe::host::Recorder recorder(r);
        const double recorded = walk(&recorder, frames);
        std::string error;
        recorder.close(error);
        state.counters["bare_us"] = bare;
        state.counters["frame_us"] = recorded;
        state.counters["x_bare"] = recorded / bare;
        state.counters["bytes_per_frame"] = static_cast<double>(fs::file_size(file)) / frames;
    }
    fs::remove_all(dir_pattern);
}
BENCHMARK(BM_RecordOpenWorld)->Unit(benchmark::kMillisecond)->Iterations(1);

// The heap's high-water mark above its level before `work`, in megabytes.
template <class Work> double heap_peak_mb(Work&& work) {
    const std::uint64_t before = bench::live_bytes();
    bench::reset_peak();
    work();
    return static_cast<double>(bench::peak_bytes() - before) / (1024.0 * 1024.0);
}

void BM_ReplayHeap(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    std::string dir_pattern = (fs::temp_directory_path() / "steppe-bench-XXXXXX").string();
    if (!mkdtemp(dir_pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path file = fs::path(dir_pattern) / "walk.rec";
    const fs::path content = fs::path(STEPPE_SOURCE_DIR) / "content";
    {
        steppe::host::RecordingOptions r;
        r.file = file;
        r.content_dir = content;
        steppe::host::Recorder recorder(r);
        walk(&recorder, frames);
        std::string error;
        if (!recorder.close(error)) state.SkipWithError(error.c_str());
    }
    for (auto _ : state) {
        const double bare = heap_peak_mb([&] { walk(nullptr, frames); });
        int status = -1;
        const double replayed = heap_peak_mb([&] {
            std::ostringstream out, err;
            steppe::host::Output output(out, err, false);
            steppe::host::ReplayOptions options;
            options.file = file;
            options.content_dir = content;
            status = steppe::host::replay(options, output);
        });
        if (status != 0) state.SkipWithError("the replay differed");
        state.counters["bare_mb"] = bare;
        state.counters["replay_mb"] = replayed;
        state.counters["x_bare"] = replayed / bare;
        state.counters["file_mb"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    }
    fs::remove_all(dir_pattern);
}
BENCHMARK(BM_ReplayHeap)->Arg(3600)->Arg(36000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
