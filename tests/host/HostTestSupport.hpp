// Helpers for the host's tests: a scratch folder with a small content set, and running the built
// `steppe` binary with its output captured.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace host_test {

namespace fs = std::filesystem;

// The one scene the host tests play: a canvas with a title, a live button whose click retitles,
// a button that is not interactable, a hidden text, a dropdown whose caption is shown at start,
// and two objects tagged Coin. "Other" is a second scene with one object.
inline const char* const start_scene = R"({"format": 1, "scene": "Start", "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "Welcome"}]},
    {"name": "Play", "components": [
      {"type": "Button", "onClick": [{"target": "Canvas/Title#Text", "op": "SetText", "arg": "Clicked"}]},
      {"type": "Text", "text": "Play"}]},
    {"name": "Locked", "components": [
      {"type": "Button", "interactable": false,
       "onClick": [{"target": "Canvas/Title#Text", "op": "SetText", "arg": "Broken"}]}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Text", "text": "Secret"}]},
    {"name": "Quality", "components": [
      {"type": "Dropdown", "options": ["Low", "Medium", "High"], "value": 1, "captionText": "Canvas/Caption#Text"}]},
    {"name": "Caption", "components": [{"type": "Text", "text": "?"}]}
  ]},
  {"name": "Coin", "tag": "Coin"},
  {"name": "Coin2", "tag": "Coin"}
]})";

// A fresh folder under the system's temporary folder holding content/ with the scenes above;
// removed with everything in it at the end.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "steppe-host-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        content = dir / "content";
        write("content/scenes/catalogue.json", R"({"format": 1, "scenes": ["Start", "Other"]})");
        write("content/scenes/Start.json", start_scene);
        write("content/scenes/Other.json", R"({"format": 1, "scene": "Other", "objects": [{"name": "Marker"}]})");
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    fs::path write(const std::string& relative, const std::string& text) const {
        const fs::path file = dir / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }
    std::string read(const fs::path& file) const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path dir;
    fs::path content;
};

struct Ran {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the steppe binary with `args` (no shell), feeding `input` on standard input.
inline Ran run_steppe(const std::vector<std::string>& args, const std::string& input = "") {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (::pipe(in_pipe) || ::pipe(out_pipe) || ::pipe(err_pipe)) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> all = {STEPPE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, STEPPE_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    if (spawned != 0) throw std::runtime_error("posix_spawn failed");
    if (!input.empty()) {
        // A child that exits without reading (a refused save, say) closes the pipe: that is an
        // EPIPE here, not a SIGPIPE that would end the test program.
        struct sigaction ignore {
        }, saved{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &saved);
        const ssize_t written = ::write(in_pipe[1], input.data(), input.size());  // small inputs fit the pipe
        ::sigaction(SIGPIPE, &saved, nullptr);
        if (written != static_cast<ssize_t>(input.size()) && errno != EPIPE)
            throw std::runtime_error("short write to steppe");
    }
    ::close(in_pipe[1]);

    Ran ran;
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&ran.out, &ran.err};
    int open = 2;
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace host_test
