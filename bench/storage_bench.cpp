// The progress store's costs, each against a bare baseline measured in the same run:
// - a save committing 100 changed keys vs. appending the same payload bytes to a log file and
//   fdatasync-ing it, which is what the store's write-ahead log does for a save, done plainly
//   (counter ratio_vs_fsync; goal <= 2), with the raw append + fdatasync latency (write_fsync_us)
//   and the CPU time (user + kernel) of a save and of the raw append (cpu_us_per_save,
//   cpu_us_per_write_fsync) beside it; the run is long enough for the log to wrap; the same at
//   100, 200, 400 and 800 keys (BM_SaveGrowth: 1×, 2×, 4×, 8×), with the cost per key;
// - a read of a stored key vs. a lookup in a bare hash map of the same keys (counter ns_per_read;
//   goal <= 50 ns; ratio_vs_bare_map).
#include "ThreadTime.hpp"
#include "engine/storage/Storage.hpp"
#include "game/base/Prefs.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchDir {
public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "steppe-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct TransparentHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double cpu_seconds() { return bench::thread_seconds(); }

// A save of `plain` changed plain keys and the three guarded counters, against appending the same
// payload to a log and fdatasync-ing it.
void save_vs_append(benchmark::State& state, int plain) {
    BenchDir dir;
    auto store = engine::Storage::open_file(dir.path() / "save.db");
    std::vector<std::string> plain_keys;
    for (int i = 0; i < plain; ++i) plain_keys.push_back("Level" + std::to_string(i + 1));
    const std::vector<std::string> guarded_keys = {"CurrentMoney", "CurrentSilver", "CurrentArrow"};

    std::size_t payload = 0;  // what the save carries: each key's name and its 4-byte value
    for (const auto& k : plain_keys) payload += k.size() + sizeof(std::int32_t);
    for (const auto& k : guarded_keys) payload += k.size() + sizeof(std::int32_t);
    const std::vector<char> bytes(payload, 'x');
    const int fd =
        ::open((dir.path() / "baseline.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the baseline file");
        return;
    }

    double save_seconds = 0;
    double fsync_seconds = 0;
    double cpu = 0, baseline_cpu = 0;
    std::int32_t round = 0;
    for (auto _ : state) {
        ++round;
        for (const auto& k : plain_keys) store->set_int(k, round);
        for (const auto& k : guarded_keys) store->guarded_set_int(k, round);
        const double cpu_start = cpu_seconds();
        auto start = Clock::now();
        if (!store->save()) state.SkipWithError("save failed");
        const double save_time = seconds_since(start);
        cpu += cpu_seconds() - cpu_start;

        const double baseline_cpu_start = cpu_seconds();
        start = Clock::now();
        if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fdatasync(fd) != 0)
            state.SkipWithError("baseline write failed");
        const double fsync_time = seconds_since(start);
        baseline_cpu += cpu_seconds() - baseline_cpu_start;

        save_seconds += save_time;
        fsync_seconds += fsync_time;
        state.SetIterationTime(save_time);
    }
    ::close(fd);
    const double n = static_cast<double>(state.iterations());
    state.counters["save_us"] = save_seconds / n * 1e6;
    state.counters["write_fsync_us"] = fsync_seconds / n * 1e6;
    state.counters["ratio_vs_fsync"] = save_seconds / fsync_seconds;
    state.counters["cpu_us_per_save"] = cpu / n * 1e6;
    state.counters["cpu_us_per_write_fsync"] = baseline_cpu / n * 1e6;
    state.counters["payload_bytes"] = static_cast<double>(payload);
    state.counters["cpu_ns_per_key"] = cpu / n / (plain + 3) * 1e9;
}

// The game's save: 97 plain keys and the three guarded counters changed, then one save.
void BM_SaveHundredKeysVsFsync(benchmark::State& state) { save_vs_append(state, 97); }
BENCHMARK(BM_SaveHundredKeysVsFsync)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The growth series: 100, 200, 400 and 800 keys (the guarded three among them).
void BM_SaveGrowth(benchmark::State& state) { save_vs_append(state, static_cast<int>(state.range(0)) - 3); }
BENCHMARK(BM_SaveGrowth)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A catalogue-sized store (the level flags, equipment and settings), read by key.
void BM_ReadStoredKey(benchmark::State& state) {
    auto store = engine::Storage::open_memory();
    std::unordered_map<std::string, std::int32_t, TransparentHash, std::equal_to<>> bare;
    std::vector<std::string> keys;
    for (int i = 0; i <= 110; ++i) keys.push_back("Level" + std::to_string(i));
    for (int i = 1; i <= 8; ++i) keys.push_back("Kilic" + std::to_string(i) + "Acik");
    for (const char* k : {"Turkce", "English", "DinamikJoystikAcik", "QualityLevel", "selectedBoatID", "PlayCount"})
        keys.emplace_back(k);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        store->set_int(keys[i], static_cast<std::int32_t>(i));
        bare.emplace(keys[i], static_cast<std::int32_t>(i));
    }
    engine::set_current_storage(store.get());
    const std::vector<std::string_view> probes = {"Level57", "DinamikJoystikAcik", "Kilic3Acik", "Level110"};
    constexpr int batch = 1000;

    double store_seconds = 0, bare_seconds = 0, facade_seconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(store->get_int(probes[i & 3]));
        const double store_time = seconds_since(start);

        start = Clock::now();
        for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(Prefs::get_int(probes[i & 3]));
        facade_seconds += seconds_since(start);

        start = Clock::now();
        for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(bare.find(probes[i & 3])->second);
        bare_seconds += seconds_since(start);

        store_seconds += store_time;
        state.SetIterationTime(store_time);  // one iteration is a batch; the counters are per read
    }
    engine::set_current_storage(nullptr);
    const double reads = static_cast<double>(state.iterations()) * batch;
    state.counters["ns_per_read"] = store_seconds / reads * 1e9;
    state.counters["ns_per_facade_read"] = facade_seconds / reads * 1e9;
    state.counters["ns_per_bare_map_read"] = bare_seconds / reads * 1e9;
    state.counters["ratio_vs_bare_map"] = store_seconds / bare_seconds;
}
BENCHMARK(BM_ReadStoredKey)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
