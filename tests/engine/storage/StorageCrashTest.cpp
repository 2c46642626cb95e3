// Crash consistency on a real file: a child process saves round after round and is killed with
// SIGKILL at random moments; after each kill the parent reopens the save and checks that both
// stores hold the same round, that it is the last round the child reported (or the one after, when
// the kill fell between the commit and the report), and that the database is intact.
//
// A negative control runs the same harness against a writer that saves the two stores one after
// the other, to show the checker does catch stores that disagree.
#include "engine/storage/Storage.hpp"

#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <random>

namespace {

namespace fs = std::filesystem;
using engine::Storage;

const std::array<const char*, 4> plain_keys = {"Level2", "Level3", "PlayCount", "quest1"};
const std::array<const char*, 3> guarded_keys = {"CurrentMoney", "CurrentSilver", "CurrentArrow"};

void quiet(const std::string&) {}

void report_round(int fd, std::int32_t round) {
    // One write of 4 bytes to a pipe is atomic: the parent reads whole rounds or nothing.
    if (::write(fd, &round, sizeof round) != sizeof round) ::_exit(4);
}

// The real writer: every round sets all keys of both stores and saves once.
void store_writer(const fs::path& save, int report_fd) {
    auto s = Storage::open_file(save, {.error_sink = quiet});
    for (std::int32_t round = s->guarded_get_int(guarded_keys[0]) + 1;; ++round) {
        for (const char* key : plain_keys) s->set_int(key, round);
        for (const char* key : guarded_keys) s->guarded_set_int(key, round);
        if (!s->save()) ::_exit(3);
        report_round(report_fd, round);
    }
}

// The broken control: each round saves the plain store, pauses, then saves the guarded store, so
// a kill in the pause leaves the two stores a round apart.
void split_writer(const fs::path& save, int report_fd) {
    auto s = Storage::open_file(save, {.error_sink = quiet});
    for (std::int32_t round = s->guarded_get_int(guarded_keys[0]) + 1;; ++round) {
        for (const char* key : plain_keys) s->set_int(key, round);
        if (!s->save()) ::_exit(3);
        ::usleep(20'000);
        for (const char* key : guarded_keys) s->guarded_set_int(key, round);
        if (!s->save()) ::_exit(3);
        report_round(report_fd, round);
    }
}

using Writer = void (*)(const fs::path&, int);

struct CrashRun {
    int rounds = 0;
    std::int32_t last_round = 0;  // the round the save held at the end
    std::vector<std::string> problems;
};

// Reopens the save after a kill and checks it against the rounds the writer reported. Returns
// the round the save holds.
std::int32_t check_after_kill(const fs::path& save, std::int32_t reported, int kill_no,
                              std::vector<std::string>& problems) {
    const std::string at = "kill " + std::to_string(kill_no) + ": ";
    if (!fs::exists(save)) {  // killed before the first save was created
        if (reported != 0) problems.push_back(at + "the save is gone after round " + std::to_string(reported));
        return 0;
    }
    if (const auto check = storage_test::integrity_check(save); check != "ok")
        problems.push_back(at + "integrity check says " + check);
    storage_test::ErrorLog errors;
    std::unique_ptr<Storage> s;
    try {
        s = Storage::open_file(save, {.error_sink = errors.sink()});
    } catch (const engine::StorageError& e) {
        problems.push_back(at + "reopen failed: " + e.what());
        return reported;
    }
    for (const auto& m : errors.messages) problems.push_back(at + m);
    const std::int32_t plain = s->get_int(plain_keys[0]);
    const std::int32_t guarded = s->guarded_get_int(guarded_keys[0]);
    for (const char* key : plain_keys)
        if (s->get_int(key) != plain) problems.push_back(at + "plain keys disagree on " + key);
    for (const char* key : guarded_keys)
        if (s->guarded_get_int(key) != guarded) problems.push_back(at + "guarded keys disagree on " + key);
    if (plain != guarded)
        problems.push_back(at + "plain store at round " + std::to_string(plain) + ", guarded store at round " +
                           std::to_string(guarded));
    if (guarded != reported && guarded != reported + 1)
        problems.push_back(at + "save at round " + std::to_string(guarded) + ", but the writer reported round " +
                           std::to_string(reported));
    return std::max(plain, guarded);
}

CrashRun run_crash_rounds(Writer writer, int rounds, std::chrono::seconds budget, unsigned seed) {
    storage_test::TempDir dir;
    const fs::path save = dir / "save.db";
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_us(0, 60'000);
    const auto deadline = std::chrono::steady_clock::now() + budget;
    CrashRun run;
    std::int32_t reported = 0;
    for (; run.rounds < rounds && std::chrono::steady_clock::now() < deadline; ++run.rounds) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            run.problems.push_back("pipe failed");
            break;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            try {
                writer(save, fds[1]);
            } catch (...) {}
            ::_exit(2);
        }
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(delay_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status))
            run.problems.push_back("kill " + std::to_string(run.rounds) + ": the writer stopped by itself, status " +
                                   std::to_string(WEXITSTATUS(status)));
        std::int32_t round = 0;
        while (::read(fds[0], &round, sizeof round) == sizeof round) reported = std::max(reported, round);
        ::close(fds[0]);
        reported = check_after_kill(save, reported, run.rounds, run.problems);
    }
    run.last_round = reported;
    return run;
}

TEST(StorageCrash, KilledWriterLeavesBothStoresAtTheSameSavedRound) {
    const CrashRun run = run_crash_rounds(store_writer, 30, std::chrono::seconds(12), 20240611u);
    for (const auto& p : run.problems) ADD_FAILURE() << p;
    EXPECT_GE(run.rounds, 10);
    EXPECT_GT(run.last_round, 0);  // some kills did land after completed saves
    std::cout << "[          ] " << run.rounds << " kills; the save reached round " << run.last_round << "\n";
}

TEST(StorageCrash, HarnessCatchesAWriterThatSplitsTheStores) {
    const CrashRun run = run_crash_rounds(split_writer, 15, std::chrono::seconds(6), 7u);
    const auto torn = std::count_if(run.problems.begin(), run.problems.end(), [](const std::string& p) {
        return p.find("plain store at round") != std::string::npos;
    });
    EXPECT_GE(torn, 1) << "no torn save caught in " << run.rounds << " kills";
    std::cout << "[          ] control: " << torn << " torn saves caught in " << run.rounds << " kills\n";
}

}  // namespace
