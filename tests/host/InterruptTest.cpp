// Signals to a running steppe: SIGINT and SIGTERM end `run` and a piped console as a normal end
// (saved, 130 / 143); Ctrl-C at a terminal stops a long `wait`, drops a typed line, and ends the
// console, saved, only when pressed twice at an empty prompt. While it runs headless, no window
// library is in the process.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "host/HostTestSupport.hpp"

namespace {

using host_test::contains;
using host_test::run_steppe;
using host_test::Scratch;

// A steppe started without waiting for it, its standard output read as it comes.
struct LiveSteppe {
    pid_t pid = -1;
    int out = -1;  // standard output (and, under a terminal, everything the terminal shows)
    int in = -1;   // standard input
    std::string seen;

    LiveSteppe() = default;
    LiveSteppe(LiveSteppe&& other) noexcept
        : pid(other.pid), out(other.out), in(other.in), seen(std::move(other.seen)) {
        other.pid = other.out = other.in = -1;
    }
    LiveSteppe& operator=(LiveSteppe&&) = delete;

    // Reads until `part` has appeared at or after `from` in what was seen (true) or `patience`
    // has passed (false).
    bool wait_for(const std::string& part, std::size_t from = 0,
                  std::chrono::milliseconds patience = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (seen.find(part, from) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd fd{out, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0) return false;
            seen.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    // Types `keys` and waits until `shown` appears after them (the echo, or an answer).
    bool type_and_see(const std::string& keys, const std::string& shown) {
        const std::size_t from = seen.size();
        type(keys);
        return wait_for(shown, from);
    }
    ~LiveSteppe() {
        // A test that stopped early leaves no steppe behind.
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0) ::close(out);
        if (in >= 0 && in != out) ::close(in);
    }
    void type(const std::string& keys) const {
        ASSERT_EQ(::write(in, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // The exit status (128 + signal for a death by signal).
    int finish() {
        while (wait_for("\x01never", seen.size())) {}  // drain what is left until the output closes
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;  // reaped
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // The lines of /proc/PID/maps that name a window library.
    std::string window_libraries() const {
        std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
        std::string found;
        for (std::string line; std::getline(maps, line);)
            for (const char* library : {"SDL", "steppe-window", "imgui", "X11", "wayland", "pulse"})
                if (contains(line, library)) found += line + "\n";
        return found;
    }
};

std::vector<char*> argv_of(std::vector<std::string>& all) {
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// steppe ARGS with standard input and output on pipes (standard error to /dev/null).
LiveSteppe start_piped(std::vector<std::string> args) {
    int in_pipe[2], out_pipe[2];
    if (::pipe(in_pipe) || ::pipe(out_pipe)) throw std::runtime_error("pipe failed");
    args.insert(args.begin(), STEPPE_BINARY);
    LiveSteppe live;
    live.pid = ::fork();
    if (live.pid == 0) {
        ::dup2(in_pipe[0], 0);
        ::dup2(out_pipe[1], 1);
        std::freopen("/dev/null", "w", stderr);
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1]}) ::close(fd);
        ::execv(STEPPE_BINARY, argv_of(args).data());
        ::_exit(127);
    }
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    live.in = in_pipe[1];
    live.out = out_pipe[0];
    return live;
}

// steppe ARGS on a terminal of its own (standard input, output and error).
LiveSteppe start_on_terminal(std::vector<std::string> args) {
    args.insert(args.begin(), STEPPE_BINARY);
    LiveSteppe live;
    int terminal = -1;
    live.pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (live.pid == 0) {
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::execv(STEPPE_BINARY, argv_of(args).data());
        ::_exit(127);
    }
    if (live.pid < 0) throw std::runtime_error("forkpty failed");
    live.in = live.out = terminal;
    return live;
}

std::string probe_of(const Scratch& scratch, const std::filesystem::path& save) {
    return run_steppe({"prefs", "--content", scratch.content.string(), "--save", save.string(), "get", "Probe"}).out;
}

TEST(HostInterrupt, ASignalEndsARunAsItsNormalEndWithoutAWindowLibrary) {
    const struct {
        int signal;
        int status;
    } rows[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.signal);
        Scratch scratch;
        const auto save = scratch.dir / "save.db";
        const auto script = scratch.write("long.steppe", "prefs set Probe 7\nscene\nwait 86400\nprefs set Probe 8\n");
        LiveSteppe live =
            start_piped({"run", script.string(), "--content", scratch.content.string(), "--save", save.string()});
        ASSERT_TRUE(live.wait_for("Start\n")) << live.seen;
        EXPECT_EQ(live.window_libraries(), "");
        ::kill(live.pid, row.signal);
        EXPECT_EQ(live.finish(), row.status) << live.seen;
        EXPECT_EQ(probe_of(scratch, save), "7\n");  // saved, and the rest of the script did not run
    }
}

TEST(HostInterrupt, ASignalEndsAPipedConsoleSaved) {
    Scratch scratch;
    const auto save = scratch.dir / "save.db";
    LiveSteppe live =
        start_piped({"play", "--console", "--content", scratch.content.string(), "--save", save.string()});
    live.type("prefs set Probe 7\nscene\nwait 86400\n");
    ASSERT_TRUE(live.wait_for("Start\n")) << live.seen;
    EXPECT_EQ(live.window_libraries(), "");
    ::kill(live.pid, SIGINT);
    EXPECT_EQ(live.finish(), 130) << live.seen;
    EXPECT_EQ(probe_of(scratch, save), "7\n");
}

TEST(HostInterrupt, CtrlCAtATerminalStopsTheCommandClearsTheLineAndEndsOnlyTwiceAtAnEmptyPrompt) {
    Scratch scratch;
    const auto save = scratch.dir / "save.db";
    LiveSteppe live =
        start_on_terminal({"play", "--console", "--content", scratch.content.string(), "--save", save.string()});
    ASSERT_TRUE(live.wait_for("steppe> ")) << live.seen;
    ASSERT_TRUE(live.type_and_see("prefs set Probe 7\r", "steppe> ")) << live.seen;
    // Once the line is taken (its end echoed), the long wait runs until Ctrl-C.
    ASSERT_TRUE(live.type_and_see("wait 86400\r", "86400\r\n")) << live.seen;
    // Ctrl-C, as the terminal sends it; again if the wait had not begun yet when it came.
    bool interrupted = false;
    for (int tries = 0; tries < 5 && !interrupted; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t from = live.seen.size();
        live.type("\x03");
        interrupted = live.wait_for("interrupted at frame", from, std::chrono::seconds(2)) ||
                      contains(live.seen, "interrupted at frame");
    }
    ASSERT_TRUE(interrupted) << live.seen;
    ASSERT_TRUE(live.type_and_see("scene\r", "\nStart\r\n")) << live.seen;
    // Keys typed before the prompt shows reach the terminal, not the line (a Ctrl-C drops them).
    ASSERT_TRUE(live.wait_for("steppe> ", live.seen.rfind("Start"))) << live.seen;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the line editor takes the terminal
    // Typed (the echo seen), then dropped by Ctrl-C: it never runs, and a fresh prompt shows.
    ASSERT_TRUE(live.type_and_see("prefs set Probe 8", "Probe 8")) << live.seen;
    ASSERT_TRUE(live.type_and_see("\x03", "steppe> ")) << live.seen;
    EXPECT_FALSE(contains(live.seen, "again")) << live.seen;
    // The first at an empty prompt only says how to end.
    ASSERT_TRUE(live.type_and_see("\x03", "Ctrl-C again")) << live.seen;
    EXPECT_EQ(live.window_libraries(), "");
    live.type("\x03");
    EXPECT_EQ(live.finish(), 0) << live.seen;
    EXPECT_EQ(probe_of(scratch, save), "7\n");
}

TEST(HostInterrupt, SigtermEndsATerminalConsoleSaved) {
    Scratch scratch;
    const auto save = scratch.dir / "save.db";
    LiveSteppe live =
        start_on_terminal({"play", "--console", "--content", scratch.content.string(), "--save", save.string()});
    ASSERT_TRUE(live.wait_for("steppe> ")) << live.seen;
    ASSERT_TRUE(live.type_and_see("prefs set Probe 7\r", "steppe> ")) << live.seen;
    ::kill(live.pid, SIGTERM);  // at the prompt
    EXPECT_EQ(live.finish(), 143) << live.seen;
    EXPECT_EQ(probe_of(scratch, save), "7\n");
}

TEST(HostInterrupt, TheProgramNeedsNoWindowLibrary) {
    // What `help` and `prefs` load is what the program needs: no window library among it.
    FILE* pipe = ::popen(("readelf -d '" + std::string(STEPPE_BINARY) + "'").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string needed;
    char line[512];
    while (std::fgets(line, sizeof line, pipe))
        if (contains(line, "(NEEDED)")) needed += line;
    ::pclose(pipe);
    ASSERT_TRUE(contains(needed, "libc.so")) << needed;
    EXPECT_FALSE(contains(needed, "SDL")) << needed;
    EXPECT_FALSE(contains(needed, "imgui")) << needed;
}

}  // namespace
