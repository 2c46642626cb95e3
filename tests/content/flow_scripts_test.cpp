// Runs each acceptance script of the scene flow, content/scripts/flow_*.steppe, through the
// built host (`steppe run`) on the repo's content; a script passes when the host exits 0.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path content_dir = fs::path(STEPPE_SOURCE_DIR) / "content";

std::vector<std::string> flow_scripts() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(content_dir / "scripts", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("flow_") && entry.path().extension() == ".steppe") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct Ran {
    int status = -1;
    std::string output;  // standard output and standard error, interleaved as written
};

// Runs the host with `args`, no shell in between, standard input empty.
Ran run_host(std::vector<std::string> args) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
    args.insert(args.begin(), STEPPE_BINARY);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, STEPPE_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_fds[1]);
    if (spawned != 0) {
        ::close(pipe_fds[0]);
        throw std::runtime_error(std::string("cannot start ") + STEPPE_BINARY);
    }
    Ran ran;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) ran.output.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

class FlowScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(FlowScripts, EveryExpectHolds) {
    const fs::path script = content_dir / "scripts" / (GetParam() + ".steppe");
    const Ran ran = run_host({"--content", content_dir.string(), "run", script.string()});
    EXPECT_EQ(ran.status, 0) << script.string() << " printed:\n" << ran.output;
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowScripts, ::testing::ValuesIn(flow_scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FlowScripts);

}  // namespace
