// Power cuts: a run of saves through a VFS of our own, a shim over the default one, that records
// every write, truncation, sync and removal. At a chosen cut point every later call fails (the
// machine is off), and each write not yet synced is dropped, kept or torn at a 512-byte sector
// boundary, as a power loss leaves a disk; a removal not yet made durable by a sync of its folder
// may be undone. The store is then reopened: it must open (no corrupt file), pass an integrity
// check, both stores must hold the same round, and no save that returned true may be missing.
//
// The cuts are aimed where a store is fragile: the log is checkpointed after every save (the
// store's checkpoint_pages is 1 here), and a share of the cuts fall on the checkpoint's
// writes to the database file, another share on any call of the recovery an open after a cut
// runs; the rest fall on any write or sync. The run goes on from each cut, now and then closing
// the store cleanly (a checkpoint and the log's removal) and opening it again. Syncs are recorded
// but not passed on: durability is what the shim says it is, and the test runs at memory speed.
#include "engine/storage/Storage.hpp"

#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Storage;
using Bytes = std::vector<unsigned char>;

// One call that changed a file since its last sync, with what it replaced so it can be undone.
struct Change {
    bool truncate = false;
    sqlite3_int64 offset = 0;  // of the write, or the new size
    Bytes data;                // what was written
    sqlite3_int64 old_size = 0;
    Bytes old_data;  // the bytes the write covered (within the old size), or the cut-off tail
};

// The bytes a file holds once its unsynced changes are undone (newest first).
void undo_changes(Bytes& bytes, const std::vector<Change>& changes) {
    for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
        const auto at = static_cast<std::size_t>(c->offset);
        if (c->truncate) {
            bytes.resize(static_cast<std::size_t>(c->old_size));
            std::copy(c->old_data.begin(), c->old_data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            if (bytes.size() < at + c->old_data.size()) bytes.resize(at + c->old_data.size());
            std::copy(c->old_data.begin(), c->old_data.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
            bytes.resize(static_cast<std::size_t>(c->old_size));
        }
    }
}

// Where the next cut is aimed.
enum class Aim {
    Any,         // the n-th write, truncation, sync or removal
    Checkpoint,  // the n-th write, truncation or sync of the database file: only checkpoints make them
    Recovery,    // the n-th call of any kind while the store is being opened
};

class PowerCut {
public:
    static PowerCut& get() {
        static PowerCut cut;
        return cut;
    }

    // Makes the shim the default VFS, with the cut at the `after`-th call the aim counts. A
    // recovery that ends before its cut leaves the cut `then` writes or syncs later.
    void arm(Aim aim, long after, long then = 1) {
        changes_.clear();
        undurable_removals_.clear();
        dead_ = cut_in_checkpoint_ = cut_in_recovery_ = opening_ = recovering_ = false;
        fail_database_writes_ = false;
        aim_ = aim;
        counted_ = 0;
        cut_at_ = after;
        then_ = then;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // The shim without a cut, whose writes to the database file fail: a failing disk.
    void arm_failing_disk() {
        arm(Aim::Any, std::numeric_limits<long>::max());
        fail_database_writes_ = true;
    }
    // Back to the real VFS, the files as they are (no cut happened).
    void disarm() {
        sqlite3_vfs_register(real_, 1);
        changes_.clear();
        undurable_removals_.clear();
    }
    // Back to the real VFS; what the cut left is written into the files. Returns how many removed
    // files came back.
    int cut_power(std::mt19937& rng) {
        sqlite3_vfs_register(real_, 1);
        for (auto& [path, changes] : changes_) leave_on_disk(path, changes, rng);
        changes_.clear();
        int back = 0;
        for (const auto& [path, bytes] : undurable_removals_) {
            if (rng() % 2 == 0) continue;  // this removal reached the disk
            storage_test::write_bytes(path, bytes);
            ++back;
        }
        undurable_removals_.clear();
        return back;
    }
    // Around an open; `recovering`: the log holds frames, so the open recovers them.
    void opening(bool on, bool recovering = false) {
        opening_ = on;
        recovering_ = recovering;
        if (!on && aim_ == Aim::Recovery && !dead_) {
            aim_ = Aim::Any;
            counted_ = 0;
            cut_at_ = then_;
        }
    }
    bool dead() const { return dead_; }
    bool cut_in_checkpoint() const { return cut_in_checkpoint_; }
    bool cut_in_recovery() const { return cut_in_recovery_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const std::string* path;  // null: a file not kept (temporary)
        bool database;            // the main database file
        bool syncs_folder;        // a new log or journal: its first sync also syncs its folder
    };

    PowerCut() : real_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *real_;
        vfs_.zName = "powercut";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &PowerCut::open;
        vfs_.xDelete = &PowerCut::remove;
        vfs_.iVersion = 2;      // no system-call overrides
        methods_.iVersion = 1;  // no shared memory (the store's exclusive locking needs none), no mmap
        methods_.xClose = [](sqlite3_file* f) {
            File* file = as_file(f);
            return file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            if (get().tick(*as_file(f), false)) return SQLITE_IOERR_READ;
            return real_of(f)->pMethods->xRead(real_of(f), out, n, at);
        };
        methods_.xWrite = &PowerCut::write;
        methods_.xTruncate = &PowerCut::truncate;
        methods_.xSync = &PowerCut::sync;
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            if (get().tick(*as_file(f), false)) return SQLITE_IOERR_FSTAT;
            return real_of(f)->pMethods->xFileSize(real_of(f), size);
        };
        methods_.xLock = [](sqlite3_file* f, int lock) {
            if (get().tick(*as_file(f), false)) return SQLITE_IOERR_LOCK;
            return real_of(f)->pMethods->xLock(real_of(f), lock);
        };
        methods_.xUnlock = [](sqlite3_file* f, int lock) { return real_of(f)->pMethods->xUnlock(real_of(f), lock); };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real_of(f)->pMethods->xCheckReservedLock(real_of(f), out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real_of(f)->pMethods->xFileControl(real_of(f), op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return real_of(f)->pMethods->xSectorSize(real_of(f)); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real_of(f)->pMethods->xDeviceCharacteristics(real_of(f));
        };
    }

    static File* as_file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real_of(sqlite3_file* f) { return as_file(f)->real; }

    // True when this call comes at or after the cut: the machine is off. `changes`: a write,
    // truncation, sync or removal.
    bool tick(const File* file, bool changes) {
        if (dead_) return true;
        const bool database = file && file->database;
        bool counts = false;
        switch (aim_) {
            case Aim::Any: counts = changes; break;
            case Aim::Checkpoint: counts = changes && database; break;
            case Aim::Recovery: counts = opening_ || changes; break;
        }
        if (!counts || ++counted_ < cut_at_) return false;
        dead_ = true;
        const auto on_database = changes_.find(database_path_);
        cut_in_checkpoint_ = database || (on_database != changes_.end() && !on_database->second.empty());
        cut_in_recovery_ = opening_ && recovering_;
        return true;
    }
    bool tick(const File& file, bool changes) { return tick(&file, changes); }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
        PowerCut& cut = get();
        File* file = as_file(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->path = nullptr;
        file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        std::error_code ec;
        file->syncs_folder = name && (flags & SQLITE_OPEN_CREATE) &&
                             (flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL)) &&
                             !fs::exists(name, ec);
        const int rc = cut.real_->xOpen(cut.real_, name, file->real, flags, out_flags);
        file->base.pMethods = rc == SQLITE_OK ? &cut.methods_ : nullptr;
        if (rc == SQLITE_OK && name && !(flags & SQLITE_OPEN_DELETEONCLOSE)) {
            file->path = &cut.changes_.try_emplace(name).first->first;
            if (file->database) cut.database_path_ = name;
        }
        return rc;
    }

    static int remove(sqlite3_vfs*, const char* name, int sync_dir) {
        PowerCut& cut = get();
        if (cut.tick(nullptr, true)) return SQLITE_IOERR_DELETE;
        if (sync_dir) {
            cut.undurable_removals_.clear();  // the folder's sync makes every removal in it durable
        } else if (!cut.undurable_removals_.contains(name)) {
            // Until its folder is synced, the file may come back as it last was on the disk.
            Bytes bytes = storage_test::read_bytes(name);
            if (const auto it = cut.changes_.find(name); it != cut.changes_.end()) undo_changes(bytes, it->second);
            cut.undurable_removals_.emplace(name, std::move(bytes));
        }
        cut.changes_.erase(name);
        return cut.real_->xDelete(cut.real_, name, sync_dir);
    }

    static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        PowerCut& cut = get();
        if (cut.tick(*as_file(f), true)) return SQLITE_IOERR_WRITE;
        if (cut.fail_database_writes_ && as_file(f)->database) return SQLITE_IOERR_WRITE;
        if (const std::string* path = as_file(f)->path) {
            Change c;
            c.offset = at;
            c.data.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + n);
            real_of(f)->pMethods->xFileSize(real_of(f), &c.old_size);
            const sqlite3_int64 covered = std::max<sqlite3_int64>(0, std::min<sqlite3_int64>(c.old_size - at, n));
            c.old_data.resize(static_cast<std::size_t>(covered));
            if (covered > 0) real_of(f)->pMethods->xRead(real_of(f), c.old_data.data(), static_cast<int>(covered), at);
            cut.changes_[*path].push_back(std::move(c));
        }
        return real_of(f)->pMethods->xWrite(real_of(f), data, n, at);
    }

    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        PowerCut& cut = get();
        if (cut.tick(*as_file(f), true)) return SQLITE_IOERR_TRUNCATE;
        if (const std::string* path = as_file(f)->path) {
            Change c;
            c.truncate = true;
            c.offset = size;
            real_of(f)->pMethods->xFileSize(real_of(f), &c.old_size);
            if (c.old_size > size) {
                c.old_data.resize(static_cast<std::size_t>(c.old_size - size));
                real_of(f)->pMethods->xRead(real_of(f), c.old_data.data(), static_cast<int>(c.old_data.size()), size);
            }
            cut.changes_[*path].push_back(std::move(c));
        }
        return real_of(f)->pMethods->xTruncate(real_of(f), size);
    }

    static int sync(sqlite3_file* f, int) {
        PowerCut& cut = get();
        File* file = as_file(f);
        if (cut.tick(*file, true)) return SQLITE_IOERR_FSYNC;
        if (file->path) cut.changes_[*file->path].clear();  // now durable
        if (file->syncs_folder) {
            // The default VFS syncs a new log's folder at its first sync: removals before are durable.
            file->syncs_folder = false;
            cut.undurable_removals_.clear();
        }
        return SQLITE_OK;
    }

    // Undoes every unsynced change, newest first, then lets each one, oldest first, land whole,
    // not at all, or torn after a random number of whole sectors.
    static void leave_on_disk(const std::string& path, const std::vector<Change>& changes, std::mt19937& rng) {
        if (changes.empty()) return;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return;  // removed since
        for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
            if (c->truncate) {
                (void)!::ftruncate(fd, c->old_size);
                (void)!::pwrite(fd, c->old_data.data(), c->old_data.size(), c->offset);
            } else {
                (void)!::pwrite(fd, c->old_data.data(), c->old_data.size(), c->offset);
                (void)!::ftruncate(fd, c->old_size);
            }
        }
        for (const Change& c : changes) {
            const unsigned fate = rng() % 3;  // 0: lost, 1: whole, 2: torn
            if (fate == 0) continue;
            if (c.truncate) {
                (void)!::ftruncate(fd, c.offset);
                continue;
            }
            std::size_t n = c.data.size();
            if (fate == 2) n = (rng() % (n / 512 + 1)) * 512;  // whole sectors only, maybe none
            if (n > 0) (void)!::pwrite(fd, c.data.data(), n, c.offset);
        }
        ::close(fd);
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    std::map<std::string, std::vector<Change>> changes_;  // per file, since its last sync
    std::map<std::string, Bytes> undurable_removals_;     // removed files as the disk last held them
    std::string database_path_;
    Aim aim_ = Aim::Any;
    long counted_ = 0;
    long cut_at_ = 0;
    long then_ = 1;
    bool dead_ = false;
    bool opening_ = false;
    bool recovering_ = false;
    bool cut_in_checkpoint_ = false;
    bool cut_in_recovery_ = false;
    bool fail_database_writes_ = false;
};

// The save and its log copied aside and checked there, so that the check changes nothing.
std::string integrity_check_of_copy(const fs::path& save) {
    storage_test::TempDir copy;
    for (const char* suffix : {"", "-wal"}) {
        const fs::path file = save.string() + suffix;
        if (fs::exists(file)) fs::copy_file(file, copy / (save.filename().string() + suffix));
    }
    // A copy needs no durability: no sync, no write-back of its log at the close.
    storage_test::RawDb db(copy / save.filename().string());
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.exec("PRAGMA synchronous = OFF");
    const auto rows = db.column("PRAGMA integrity_check");
    return rows.empty() ? "no result" : rows.front();
}

bool log_holds_frames(const fs::path& save) {
    std::error_code ec;
    const auto size = fs::file_size(save.string() + "-wal", ec);
    return !ec && size > 32;  // more than the log's header
}

const std::array<const char*, 4> cut_plain_keys = {"Level2", "Level3", "PlayCount", "quest1"};
const std::array<const char*, 3> cut_guarded_keys = {"CurrentMoney", "CurrentSilver", "CurrentArrow"};

struct CutRun {
    int cuts = 0;
    int cuts_in_checkpoint = 0;  // while the database file was being written back from the log
    int cuts_in_recovery = 0;    // while an open recovered the log a cut left
    int cuts_in_open = 0;        // cuts that left no open store (before or during the open)
    int lost_saves = 0;          // opens that found an older round than the last acknowledged one
    int clean_closes = 0;
    int removals_undone = 0;        // removed files a cut brought back
    std::int32_t acknowledged = 0;  // the last round whose save returned true
    std::vector<std::string> problems;
};

// `cuts` power cuts over one run of saves, each round setting every key of both stores.
CutRun run_cuts(int cuts, bool durable, unsigned seed) {
    storage_test::TempDir dir;
    const fs::path save = dir / "save.db";
    { Storage::open_file(save)->save(); }  // the save and its key file exist before the first cut

    PowerCut& power = PowerCut::get();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<long> next_cut(1, 40), next_in_checkpoint(1, 4), next_in_open(1, 30);
    CutRun run;
    for (; run.cuts < cuts && run.problems.size() < 5; ++run.cuts) {
        const std::string at = "cut " + std::to_string(run.cuts) + ": ";
        const unsigned pick = rng() % 20;
        if (pick < 7) power.arm(Aim::Checkpoint, next_in_checkpoint(rng));
        else if (pick < 11 && log_holds_frames(save)) power.arm(Aim::Recovery, next_in_open(rng), next_cut(rng));
        else power.arm(Aim::Any, next_cut(rng));
        bool opened = false;
        while (!power.dead()) {
            storage_test::ErrorLog errors;
            std::unique_ptr<Storage> s;
            power.opening(true, log_holds_frames(save));
            try {
                s = Storage::open_file(save, {.error_sink = errors.sink(), .checkpoint_pages = 1, .durable = durable});
            } catch (const engine::StorageError& e) {
                if (!power.dead()) run.problems.push_back(at + "the save did not open: " + e.what());
            }
            power.opening(false);
            if (!s) break;
            opened = true;
            for (const auto& m : errors.messages) run.problems.push_back(at + m);
            const std::int32_t round = s->get_int(cut_plain_keys[0]);
            bool agree = true;
            for (const char* key : cut_plain_keys) agree = agree && s->get_int(key) == round;
            for (const char* key : cut_guarded_keys) agree = agree && s->guarded_get_int(key) == round;
            if (round < run.acknowledged) ++run.lost_saves;
            if (durable && (!agree || round < run.acknowledged || round > run.acknowledged + 1))
                run.problems.push_back(at + "the save holds round " + std::to_string(round) +
                                       (agree ? "" : " (the stores disagree)") + ", the last acknowledged was " +
                                       std::to_string(run.acknowledged));
            run.acknowledged = round;
            for (std::int32_t next = round + 1; !power.dead(); ++next) {
                for (const char* key : cut_plain_keys) s->set_int(key, next);
                for (const char* key : cut_guarded_keys) s->guarded_set_int(key, next);
                if (s->save()) run.acknowledged = next;
                if (rng() % 32 == 0) break;  // the game ends normally: a clean close, then a new start
            }
            if (!power.dead()) ++run.clean_closes;
        }
        if (!opened) ++run.cuts_in_open;
        if (power.cut_in_checkpoint()) ++run.cuts_in_checkpoint;
        if (power.cut_in_recovery()) ++run.cuts_in_recovery;
        run.removals_undone += power.cut_power(rng);
        if (const auto check = integrity_check_of_copy(save); check != "ok")
            run.problems.push_back(at + "the integrity check says " + check);
    }
    return run;
}

TEST(StoragePowerCut, NoCutCorruptsTheSaveOrLosesAnAcknowledgedSave) {
    const auto start = std::chrono::steady_clock::now();
    const CutRun run = run_cuts(3000, true, 20261230u);
    for (const auto& p : run.problems) ADD_FAILURE() << p;
    EXPECT_EQ(run.cuts, 3000);
    EXPECT_GE(run.cuts_in_checkpoint, 300);
    EXPECT_GE(run.cuts_in_recovery, 100);
    EXPECT_GT(run.clean_closes, 50);
    EXPECT_GT(run.removals_undone, 0);
    EXPECT_EQ(run.lost_saves, 0);
    EXPECT_GT(run.acknowledged, 3000);  // several saves between cuts, and the log wrapped many times
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "[          ] " << run.cuts << " power cuts (" << run.cuts_in_checkpoint << " in checkpoints, "
              << run.cuts_in_recovery << " in the recovery of an open, " << run.cuts_in_open
              << " leaving no open store), " << run.clean_closes << " clean closes, " << run.removals_undone
              << " removed logs brought back; the run reached round " << run.acknowledged << " in " << seconds
              << " s\n";
}

// The control: saves that skip fsync (the throwaway save of `steppe run`) do lose acknowledged
// saves to a power cut, and the harness sees the lost round.
TEST(StoragePowerCut, HarnessCatchesSavesThatSkipTheSync) {
    const CutRun run = run_cuts(300, false, 7u);
    EXPECT_GT(run.lost_saves, 0) << "no lost acknowledged save caught in " << run.cuts << " cuts";
}

// A disk whose writes to the database file fail (the log's still work): every save still lands in
// the log and says so, the failed write-back is reported, and the next open finds every save.
TEST(StoragePowerCut, AFailingDiskDuringACheckpointLosesNoAcknowledgedSave) {
    storage_test::TempDir dir;
    const fs::path save = dir / "save.db";
    { Storage::open_file(save)->save(); }
    PowerCut& power = PowerCut::get();
    power.arm_failing_disk();
    storage_test::ErrorLog errors;
    std::int32_t acknowledged = 0;
    {
        const auto s = Storage::open_file(save, {.error_sink = errors.sink(), .checkpoint_pages = 1});
        for (std::int32_t round = 1; round <= 20; ++round) {
            for (const char* key : cut_plain_keys) s->set_int(key, round);
            for (const char* key : cut_guarded_keys) s->guarded_set_int(key, round);
            if (s->save()) acknowledged = round;
        }
    }  // the close's checkpoint fails as well
    power.disarm();
    EXPECT_EQ(acknowledged, 20);
    EXPECT_TRUE(errors.mentions("writing the log back into the file failed")) << errors.messages.size();
    EXPECT_EQ(integrity_check_of_copy(save), "ok");
    const auto s = Storage::open_file(save);
    for (const char* key : cut_plain_keys) EXPECT_EQ(s->get_int(key), 20) << key;
    for (const char* key : cut_guarded_keys) EXPECT_EQ(s->guarded_get_int(key), 20) << key;
}

}  // namespace
