// Faults found by trying the store from outside: a second process on one save, a blocked -shm file,
// media that takes no writes, a file-size limit, and what a killed first start leaves behind.
#include "engine/storage/Storage.hpp"
#include "engine/storage/Body.hpp"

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
#include <map>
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
    db.exec(
        "PRAGMA journal_mode = WAL; PRAGMA application_id = 1398034501; PRAGMA user_version = 1;"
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
    for (ssize_t n; (n = ::read(err_pipe[0], buffer, sizeof buffer)) > 0;)
        ran.err.append(buffer, static_cast<std::size_t>(n));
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
    // A first start killed while SQLite built the new save leaves the database's companions too.
    const std::vector<std::string> stale = {".save.db.tmp-Ab3xYz", ".save.db.key.tmp-000000",
                                            ".save.db.tmp-Ab3xYz-journal", ".save.db.tmp-Q9w8e7-wal",
                                            ".save.db.tmp-Q9w8e7-shm"};
    const std::vector<std::string> kept = {".save.db.tmp-toolong",     ".other.db.tmp-Ab3xYz",
                                           "save.db.tmp-Ab3xYz",       ".save.db.tmp-Ab3xYz-other",
                                           ".save.db.tmp-Ab3xYz-wal2", ".other.db.tmp-Ab3xYz-wal"};
    for (const auto& name : stale) write_bytes(dir / name, Bytes(4096, 1));
    for (const auto& name : kept) write_bytes(dir / name, Bytes(16, 2));
    const auto s = Storage::open_file(save);
    for (const auto& name : stale) EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(s->get_int("Level7"), 1);
}

}  // namespace

namespace {

// Flips a byte of the sealed value of `key`, so that it alone fails its check.
void spoil_guarded_value(const fs::path& save, const std::string& key) {
    storage_test::RawDb db(save);
    const auto bodies = db.column("SELECT hex(body) FROM store WHERE id = 2");
    ASSERT_EQ(bodies.size(), 1u);
    Bytes old_body;
    for (std::size_t i = 0; i + 1 < bodies[0].size(); i += 2)
        old_body.push_back(static_cast<unsigned char>(std::stoi(bodies[0].substr(i, 2), nullptr, 16)));
    Bytes body;
    ASSERT_TRUE(engine::body::read_guarded(old_body, [&](std::string_view k, std::span<const unsigned char> sealed) {
        Bytes bytes(sealed.begin(), sealed.end());
        if (k == key) bytes.back() ^= 1;
        engine::body::put_guarded(body, k, bytes);
    }));
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "UPDATE store SET body = ?1 WHERE id = 2", -1, &s, nullptr);
    sqlite3_bind_blob(s, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
}

// A key name from the file reaches the message escaped, never as raw control bytes.
TEST(StorageLeftovers, KeyNamesInMessagesArePrintable) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    const std::string key = "Bad\x1b[2J\xff";
    {
        auto s = Storage::open_file(save);
        s->guarded_set_int(key, 5);
        s->guarded_set_int("CurrentMoney", 6);
        ASSERT_TRUE(s->save());
    }
    spoil_guarded_value(save, key);
    ErrorLog errors;
    const auto s = Storage::open_file(save, {.error_sink = errors.sink()});
    EXPECT_FALSE(s->guarded_has_key(key));
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_TRUE(errors.mentions("'Bad\\x1b[2J\\xff'")) << errors.messages.front();
    EXPECT_FALSE(errors.mentions("\x1b")) << errors.messages.front();
}

}  // namespace

namespace {

// Every file of a folder with its bytes: what a refused open must leave exactly as it was.
std::map<std::string, Bytes> folder_contents(const fs::path& dir) {
    std::map<std::string, Bytes> out;
    for (const auto& entry : fs::directory_iterator(dir))
        out.emplace(entry.path().filename().string(), read_bytes(entry.path()));
    return out;
}

// A save of many keys, so that cutting it short leaves its pages incomplete.
void make_large_save(const fs::path& save) {
    auto s = Storage::open_file(save);
    for (int i = 0; i < 3000; ++i) s->set_int("Level" + std::to_string(i), i);
    s->guarded_set_int("CurrentMoney", 250);
    ASSERT_TRUE(s->save());
}

struct RefusedOpen {
    const char* name;
    std::function<void(const fs::path& save)> make;  // leaves the folder as the open finds it
    const char* names;                               // what the error names: "save" or "key"
};

const RefusedOpen refused_opens[] = {
    {"a truncated save",
     [](const fs::path& save) {
         make_large_save(save);
         fs::resize_file(save, fs::file_size(save) / 2);
     },
     "save"},
    {"its key file missing",
     [](const fs::path& save) {
         make_small_save(save);
         fs::remove(save.string() + ".key");
     },
     "key"},
    {"a 5-byte key file",
     [](const fs::path& save) {
         make_small_save(save);
         write_bytes(save.string() + ".key", Bytes(5, 3));
     },
     "key"},
    {"another save's key file",
     [](const fs::path& save) {
         make_small_save(save);
         write_bytes(save.string() + ".key", Bytes(32, 9));
     },
     "key"},
    {"no save yet and a 5-byte key file",
     [](const fs::path& save) { write_bytes(save.string() + ".key", Bytes(5, 3)); }, "key"},
};

// A refused open changes no byte of the folder and leaves no file behind (no empty WAL, no save
// it made itself), and a second try is refused the same way.
TEST(StorageRefusedOpen, LeavesTheFolderAsItWas) {
    for (const RefusedOpen& refused : refused_opens) {
        SCOPED_TRACE(refused.name);
        TempDir dir;
        const fs::path save = dir / "save.db";
        refused.make(save);
        const auto before = folder_contents(dir.path());
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                Storage::open_file(save);
                ADD_FAILURE() << "the open was not refused";
            } catch (const StorageError& e) {
                const fs::path named = std::string(refused.names) == "key" ? fs::path(save.string() + ".key") : save;
                EXPECT_EQ(e.file(), named) << e.what();
            }
            const auto after = folder_contents(dir.path());
            EXPECT_EQ(after.size(), before.size());
            for (const auto& [name, bytes] : after) {
                EXPECT_TRUE(before.contains(name)) << name << " appeared";
                if (before.contains(name)) {
                    EXPECT_TRUE(before.at(name) == bytes) << name << " changed";
                }
            }
        }
    }
}

// A key file that opens none of the guarded values is another save's: the save is refused naming
// the key file, so the game cannot write defaults over them, and the right key opens them all again.
TEST(StorageRefusedOpen, AKeyThatOpensNoGuardedValueRefusesTheSave) {
    TempDir dir;
    const fs::path save = dir / "save.db";
    const fs::path key = save.string() + ".key";
    {
        auto s = Storage::open_file(save);
        s->guarded_set_int("CurrentMoney", 500);
        s->guarded_set_int("CurrentArrow", 100);
        s->set_int("Level3", 1);
        ASSERT_TRUE(s->save());
    }
    const Bytes right_key = read_bytes(key);
    write_bytes(key, Bytes(32, 9));
    try {
        Storage::open_file(save);
        ADD_FAILURE() << "the save opened with another key";
    } catch (const StorageError& e) {
        EXPECT_EQ(e.file(), key);
        EXPECT_TRUE(has(e.what(), "key file '" + key.string() + "' opens none of the 2 guarded values")) << e.what();
    }
    // The host refuses it with status 2 and plays nothing.
    const fs::path script = dir / "spend.steppe";
    const std::string text = "prefs set Level3 2\n";
    write_bytes(script, Bytes(text.begin(), text.end()));
    const Ran r = run_steppe_limited({"run", script.string(), "--save", save.string()}, RLIM_INFINITY);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(has(r.err, "key file '" + key.string() + "'")) << r.err;

    write_bytes(key, right_key);
    const auto s = Storage::open_file(save);
    EXPECT_EQ(s->guarded_get_int("CurrentMoney"), 500);
    EXPECT_EQ(s->guarded_get_int("CurrentArrow"), 100);
    EXPECT_EQ(s->get_int("Level3"), 1);
}

}  // namespace
