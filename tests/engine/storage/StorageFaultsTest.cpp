// Faults found by trying the store from outside: a second process on one save, a blocked -shm file,
// media that takes no writes, a file-size limit, and what a killed first start leaves behind.
#include "engine/storage/Storage.hpp"

#include "engine/storage/StorageTestSupport.hpp"
#include "support/NoFileWrites.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Storage;
using engine::StorageError;
using steppe_test::NoFileWrites;
using storage_test::ErrorLog;
using storage_test::read_bytes;
using storage_test::TempDir;
using storage_test::write_bytes;
using Bytes = std::vector<unsigned char>;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

void make_small_save(const fs::path& save) {
    auto s = Storage::open_file(save);
    s->set_int("Level7", 1);
    s->set_float("Volume", 0.5f);
    s->guarded_set_int("CurrentMoney", 250);
    ASSERT_TRUE(s->save());
}

// A save of the first schema (plain rows only), laid out with raw SQL.
void make_schema_one_save(const fs::path& save) {
    storage_test::RawDb db(save);
    db.exec("PRAGMA journal_mode = WAL; PRAGMA application_id = 1398034501; PRAGMA user_version = 1;"
            "CREATE TABLE plain (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
            "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID;"
            "CREATE TABLE guarded (key TEXT PRIMARY KEY NOT NULL, sealed BLOB NOT NULL) STRICT, WITHOUT ROWID;"
            "INSERT INTO plain VALUES ('Level7', 0, 1)");
}

struct Ran {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string err;
};

// Runs the steppe binary with `args` under a file-size limit of `fsize` bytes and with the signal
// dispositions a shell would give it (SIGXFSZ at its default).
Ran run_steppe_limited(const std::vector<std::string>& args, rlim_t fsize) {
    int err_pipe[2];
    if (::pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> all = {STEPPE_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err_pipe[1], 2);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{fsize, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execv(STEPPE_BINARY, argv.data());
        ::_exit(127);
    }
    ::close(err_pipe[1]);
    Ran ran;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err_pipe[0], buffer, sizeof buffer)) > 0;) ran.err.append(buffer, static_cast<std::size_t>(n));
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return ran;
}

// --- One process per save ------------------------------------------------------------------

TEST(StorageLock, ASecondOpenOfTheSaveIsRefusedNamingIt) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    auto first = Storage::open_file(save);
    first->set_int("Level7", 1);
    ASSERT_TRUE(first->save());
    // Nothing here may read the save itself: closing any handle on it drops this process's lock.

    // Another process (the host) is refused, with a usage status and the file's name.
    const Ran other = run_steppe_limited({"prefs", "--save", save.string(), "list"}, RLIM_INFINITY);
    EXPECT_EQ(other.status, 2) << other.err;
    EXPECT_TRUE(has(other.err, save.string() + "' is in use by another process")) << other.err;
    // So is a second store in this process, before it opens the file (which would drop the lock).
    try {
        Storage::open_file(save);
        ADD_FAILURE() << "a second store opened the save";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.file(), save);
        EXPECT_TRUE(has(e.what(), "'" + save.string() + "' is already open in this process")) << e.what();
    }
    EXPECT_EQ(run_steppe_limited({"prefs", "--save", save.string(), "list"}, RLIM_INFINITY).status, 2);

    first->set_int("Level8", 1);  // the holder goes on saving
    EXPECT_TRUE(first->save());
    first.reset();
    const auto after = Storage::open_file(save);
    EXPECT_EQ(after->get_int("Level8"), 1);
}

// An old -shm file that cannot be opened (here a folder in its place, as root ignores modes)
// blocked every later run; the store no longer needs one.
TEST(StorageLock, AnUnusableShmFileDoesNotBlockTheSave) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    make_small_save(save);
    fs::create_directory(save.string() + "-shm");
    ErrorLog errors;
    auto s = Storage::open_file(save, {.error_sink = errors.sink()});
    EXPECT_EQ(s->get_int("Level7"), 1);
    s->set_int("Level8", 1);
    EXPECT_TRUE(s->save());
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
}

// --- Media that take no writes ---------------------------------------------------------------

struct NoWritesCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // empty: no save yet
    int level7;                                 // what the game reads
};

// The game starts and reads its progress; each save with writes fails and says so; the file is
// left as it was.
TEST(StorageNoWrites, TheSaveOpensAndEverySaveWithWritesFails) {
    const std::vector<NoWritesCase> cases = {
        {"a save", make_small_save, 1},
        {"a schema 1 save, which cannot be migrated in place", make_schema_one_save, 1},
        {"no save yet", {}, 0},
    };
    for (const NoWritesCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path save = dir / "save.db";
        if (c.make) c.make(save);
        const Bytes before = c.make ? read_bytes(save) : Bytes{};
        ErrorLog errors;
        {
            const NoFileWrites no_writes;
            std::unique_ptr<Storage> s;
            ASSERT_NO_THROW(s = Storage::open_file(save, {.error_sink = errors.sink()}));
            EXPECT_EQ(s->get_int("Level7"), c.level7);
            EXPECT_TRUE(s->save());  // nothing to write: nothing fails
            s->set_int("Level8", 1);
            EXPECT_FALSE(s->save());
            EXPECT_FALSE(s->save());
            EXPECT_EQ(s->failed_saves(), 2);
            EXPECT_EQ(s->get_int("Level8"), 1);
        }
        EXPECT_TRUE(errors.mentions(save.string())) << errors.messages.front();
        EXPECT_TRUE(errors.mentions("could not be saved")) << errors.messages.back();
        if (c.make) {
            EXPECT_EQ(read_bytes(save), before);
        } else {
            EXPECT_FALSE(fs::exists(save));
        }
    }
}

// Under a file-size limit the host used to die of SIGXFSZ without a word (or refuse the save with
// status 2); it now plays, reads the save and exits 3 naming the save that failed.
TEST(StorageNoWrites, TheHostUnderAFileSizeLimitReportsTheFailedSave) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    make_small_save(save);
    const fs::path script = dir / "write.steppe";
    const std::string text = "expect prefs Level7 == 1\nprefs set Level8 1\n";
    write_bytes(script, Bytes(text.begin(), text.end()));
    const Ran r = run_steppe_limited({"run", script.string(), "--save", save.string()}, 0);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_TRUE(has(r.err, "1 save of '" + save.string() + "' failed during this run")) << r.err;
    EXPECT_FALSE(has(r.err, "expect failed")) << r.err;
}

// --- What a killed first start leaves ---------------------------------------------------------

TEST(StorageLeftovers, StaleTemporaryFilesAreRemovedAtOpen) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    make_small_save(save);
    const std::vector<std::string> stale = {".save.db.tmp-Ab3xYz", ".save.db.key.tmp-000000"};
    const std::vector<std::string> kept = {".save.db.tmp-toolong", ".other.db.tmp-Ab3xYz", "save.db.tmp-Ab3xYz"};
    for (const auto& name : stale) write_bytes(dir / name, Bytes(4096, 1));
    for (const auto& name : kept) write_bytes(dir / name, Bytes(16, 2));
    const auto s = Storage::open_file(save);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(s->get_int("Level7"), 1);
}

}  // namespace

namespace {

// A key name from the file reaches the message escaped, never as raw control bytes.
TEST(StorageLeftovers, KeyNamesInMessagesArePrintable) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    const std::string key = "Bad\x1b[2J\xff";
    {
        auto s = Storage::open_file(save);
        s->guarded_set_int(key, 5);
        ASSERT_TRUE(s->save());
    }
    write_bytes(save.string() + ".key", Bytes(32, 9));  // another key: the value fails its check
    ErrorLog errors;
    const auto s = Storage::open_file(save, {.error_sink = errors.sink()});
    EXPECT_FALSE(s->guarded_has_key(key));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.mentions("'Bad\\x1b[2J\\xff'")) << errors.messages.front();
    EXPECT_FALSE(errors.mentions("\x1b")) << errors.messages.front();
}

}  // namespace
