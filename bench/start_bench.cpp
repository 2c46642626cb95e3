// The start of the program `steppe` from outside, against a bare program started the same way.
// Each iteration spawns (posix_spawn, then wait4) the real `steppe` of this build tree doing one
// headless command, then the baseline: the bare program (bench/start/bare_main.cpp, a `main` that
// returns 0, linked against exactly the shared libraries `steppe` links, checked here), which pays
// the same loading and relocation of those libraries and the C++ runtime's start, and nothing
// else. Both run alternately in the same run, so a busy machine slows both. Counters: the mean
// wall time of each (steppe_ms, bare_ms) and their ratio x_bare (goal for the one-line run: <= 2),
// and the same in the children's CPU time, user and kernel (steppe_cpu_ms, bare_cpu_ms,
// x_bare_cpu). Run it pinned (`taskset -c N`): the children inherit the core.
// - BM_HeadlessStart: `steppe run SCRIPT`, the script one line (`quit`): the settings, the content's
//   catalogue, the start scene, its save (a throwaway one, made only by a save with writes: none
//   here), and the end.
// - BM_HeadlessHelp: `steppe help`, the command list.
// - BM_HeadlessPrefsList: `steppe prefs list --save FILE` on an existing save (read-only).
#include <benchmark/benchmark.h>

#include <elf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using StartClock = std::chrono::steady_clock;

class StartDir {
public:
    StartDir() {
        std::string pattern = (fs::temp_directory_path() / "steppe-start-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~StartDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    StartDir(const StartDir&) = delete;
    StartDir& operator=(const StartDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The shared libraries an ELF64 program names (its DT_NEEDED entries); empty when it cannot be
// read as one.
std::set<std::string> needed_libraries(const fs::path& program) {
    std::ifstream in(program, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto fits = [&](std::size_t offset, std::size_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    if (!fits(0, sizeof(Elf64_Ehdr))) return {};
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    std::vector<Elf64_Phdr> segments(header.e_phnum);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!fits(header.e_phoff + i * sizeof(Elf64_Phdr), sizeof(Elf64_Phdr))) return {};
        std::memcpy(&segments[i], bytes.data() + header.e_phoff + i * sizeof(Elf64_Phdr), sizeof(Elf64_Phdr));
    }
    const auto file_offset = [&](Elf64_Addr address) -> std::size_t {
        for (const Elf64_Phdr& s : segments)
            if (s.p_type == PT_LOAD && address >= s.p_vaddr && address < s.p_vaddr + s.p_filesz)
                return s.p_offset + (address - s.p_vaddr);
        return bytes.size();
    };
    std::vector<Elf64_Dyn> dynamic;
    for (const Elf64_Phdr& s : segments)
        for (std::size_t at = s.p_offset;
             s.p_type == PT_DYNAMIC && at + sizeof(Elf64_Dyn) <= s.p_offset + s.p_filesz && fits(at, sizeof(Elf64_Dyn));
             at += sizeof(Elf64_Dyn)) {
            dynamic.emplace_back();
            std::memcpy(&dynamic.back(), bytes.data() + at, sizeof(Elf64_Dyn));
        }
    std::size_t strings = bytes.size();
    for (const Elf64_Dyn& d : dynamic)
        if (d.d_tag == DT_STRTAB) strings = file_offset(d.d_un.d_ptr);
    std::set<std::string> out;
    for (const Elf64_Dyn& d : dynamic)
        if (d.d_tag == DT_NEEDED && fits(strings + d.d_un.d_val, 1))
            out.insert(std::string(bytes.c_str() + strings + d.d_un.d_val));
    return out;
}

// One start: its wall time from the spawn to the end, and the CPU time (user and kernel) the child
// used; `ok` false when it could not be started or did not exit with 0.
struct Start {
    bool ok = false;
    double wall = 0, cpu = 0;
};

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// Runs `args` (args[0] the program) with standard input, output and error on /dev/null.
Start spawn_once(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    const auto start = StartClock::now();
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {};
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR) return {};
    Start out;
    out.wall = std::chrono::duration<double>(StartClock::now() - start).count();
    out.cpu = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    out.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}

// `command` (after the program's name) against the bare program, alternately, once per iteration.
void start_vs_bare(benchmark::State& state, const std::vector<std::string>& command) {
    std::vector<std::string> steppe = {STEPPE_START_BINARY};
    steppe.insert(steppe.end(), command.begin(), command.end());
    const std::vector<std::string> bare = {STEPPE_BARE_BINARY};
    const std::set<std::string> libraries = needed_libraries(STEPPE_START_BINARY);
    if (libraries.empty() || libraries != needed_libraries(STEPPE_BARE_BINARY)) {
        state.SkipWithError("the bare program does not name the same shared libraries as steppe");
        return;
    }
    // One start of each before timing: the binaries' pages in the page cache, as for any start but
    // the first after a build.
    if (!spawn_once(steppe).ok || !spawn_once(bare).ok) {
        state.SkipWithError("steppe or the bare program did not start and exit with 0");
        return;
    }
    Start steppe_total, bare_total;
    for (auto _ : state) {
        const Start s = spawn_once(steppe);
        const Start b = spawn_once(bare);
        if (!s.ok || !b.ok) {
            state.SkipWithError("steppe or the bare program failed during the run");
            return;
        }
        steppe_total.wall += s.wall;
        steppe_total.cpu += s.cpu;
        bare_total.wall += b.wall;
        bare_total.cpu += b.cpu;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["steppe_ms"] = steppe_total.wall / n * 1e3;
    state.counters["bare_ms"] = bare_total.wall / n * 1e3;
    state.counters["x_bare"] = steppe_total.wall / bare_total.wall;
    // The same in CPU time, which waiting for a core on a shared machine does not inflate.
    state.counters["steppe_cpu_ms"] = steppe_total.cpu / n * 1e3;
    state.counters["bare_cpu_ms"] = bare_total.cpu / n * 1e3;
    state.counters["x_bare_cpu"] = steppe_total.cpu / bare_total.cpu;
}

void BM_HeadlessStart(benchmark::State& state) {
    StartDir dir;
    const fs::path script = dir.path() / "quit.steppe";
    std::ofstream(script) << "quit\n";
    start_vs_bare(state, {"run", script.string()});
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_HeadlessHelp(benchmark::State& state) { start_vs_bare(state, {"help"}); }
BENCHMARK(BM_HeadlessHelp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_HeadlessPrefsList(benchmark::State& state) {
    StartDir dir;
    const std::string save = (dir.path() / "save.db").string();
    // The save made once, with one key, before the timed reads.
    const std::vector<std::string> make = {STEPPE_START_BINARY, "prefs", "set", "Level1", "1", "--save", save};
    if (!spawn_once(make).ok) {
        state.SkipWithError("steppe prefs set could not make the save");
        return;
    }
    start_vs_bare(state, {"prefs", "list", "--save", save});
}
BENCHMARK(BM_HeadlessPrefsList)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
