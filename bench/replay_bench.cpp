// Re-simulating a recorded "OpenWorld" session headless, as a jump on the replay's timeline does:
// a ReplaySession started on the recording and played to its end (every recorded hash compared),
// against the same frames played by a plain host with the same input and no one watching, both
// measured in the same run. Counters: resim_fps and bare_fps (frames a second, the scene's load
// left out), x_bare (re-simulated frame time over bare), start_ms (a session's start: the
// recording read, the save copied, the scene loaded), ten_minutes_s (what a jump to the end of a
// ten-minute session takes at that rate, start included).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "host/Host.hpp"
#include "host/ReplaySession.hpp"

namespace {

namespace fs = std::filesystem;
using seconds_clock = std::chrono::steady_clock;

double seconds_since(seconds_clock::time_point t0) {
    return std::chrono::duration<double>(seconds_clock::now() - t0).count();
}

// Walks the hero about for `frames` frames, turning now and then; returns the frames' seconds.
double walk_about(steppe::host::FrameObserver* observer, int frames) {
    std::ostringstream out, err;
    steppe::host::Output output(out, err, false);
    steppe::host::HostOptions options;
    options.content_dir = fs::path(STEPPE_SOURCE_DIR) / "content";
    options.scene = "OpenWorld";
    options.observer = observer;
    steppe::host::Host host(options, output);
    const auto t0 = seconds_clock::now();
    for (int f = 0; f < frames; ++f) {
        engine::Input& input = host.runtime().input();
        input.set_axis("Vertical", (f / 120) % 2 ? 1.0f : 0.0f);
        input.set_axis("Horizontal", (f / 180) % 2 ? 1.0f : -1.0f);
        host.step_frames(1);
    }
    const double spent = seconds_since(t0);
    host.finish();
    return spent;
}

void BM_ResimulateOpenWorld(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    std::string dir_pattern = (fs::temp_directory_path() / "steppe-bench-XXXXXX").string();
    if (!mkdtemp(dir_pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const fs::path content = fs::path(STEPPE_SOURCE_DIR) / "content";
    steppe::host::ReplayOptions options;
    options.file = fs::path(dir_pattern) / "walk.rec";
    options.content_dir = content;
    {
        steppe::host::RecordingOptions r;
        r.file = options.file;
        r.content_dir = content;
        steppe::host::Recorder recorder(r);
        walk_about(&recorder, frames);
        std::string error;
        if (!recorder.close(error)) state.SkipWithError(error.c_str());
    }
    for (auto _ : state) {
        const double bare = walk_about(nullptr, frames);
        std::ostringstream out, err;
        steppe::host::Output output(out, err, false);
        auto t0 = seconds_clock::now();
        steppe::host::ReplaySession session(options, output, output);
        const double start = seconds_since(t0);
        t0 = seconds_clock::now();
        session.seek(session.length());
        const double resim = seconds_since(t0);
        if (session.difference() || session.position() != static_cast<std::uint64_t>(frames))
            state.SkipWithError("the re-simulation differed from the recording");
        state.counters["bare_fps"] = frames / bare;
        state.counters["resim_fps"] = frames / resim;
        state.counters["x_bare"] = resim / bare;
        state.counters["start_ms"] = start * 1000.0;
        state.counters["ten_minutes_s"] = start + 36000.0 * resim / frames;
    }
    fs::remove_all(dir_pattern);
}
BENCHMARK(BM_ResimulateOpenWorld)->Arg(3600)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
