// Power cuts: a run of saves through a VFS of our own, a shim over the default one, that records
// every write, truncation and sync. At a chosen cut point every later call fails (the machine is
// off), and each write not yet synced is dropped, kept or torn at a 512-byte sector boundary, as
// a power loss leaves a disk. The store is then reopened on the real VFS: it must open (no corrupt
// file), both stores must hold the same round, and no save that returned true may be missing.
//
// The run goes on from each cut, so the log grows, is checkpointed and starts over many times.
// Syncs are recorded but not passed on: durability is what the shim says it is, and the test runs
// at memory speed.
#include "engine/storage/Storage.hpp"

#include "engine/storage/StorageTestSupport.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <iostream>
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
    Bytes old_data;            // the bytes the write covered (within the old size), or the cut-off tail
};

class PowerCut {
public:
    static PowerCut& get() {
        static PowerCut cut;
        return cut;
    }

    // Makes the shim the default VFS, with the cut `after` more writes, truncations or syncs.
    void arm(long after) {
        changes_.clear();
        dead_ = false;
        cut_at_ = calls_ + after;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // Back to the real VFS; what the cut left is written into the files.
    void cut_power(std::mt19937& rng) {
        sqlite3_vfs_register(real_, 1);
        for (auto& [path, changes] : changes_) leave_on_disk(path, changes, rng);
        changes_.clear();
    }
    bool dead() const { return dead_; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        const std::string* path;  // null: a file not kept (temporary)
    };

    PowerCut() : real_(sqlite3_vfs_find(nullptr)) {
        vfs_ = *real_;
        vfs_.zName = "powercut";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = &PowerCut::open;
        vfs_.xDelete = &PowerCut::remove;
        vfs_.iVersion = 2;  // no system-call overrides
        methods_.iVersion = 1;  // no shared memory (the store's exclusive locking needs none), no mmap
        methods_.xClose = [](sqlite3_file* f) {
            File* file = as_file(f);
            const int rc = file->real->pMethods ? file->real->pMethods->xClose(file->real) : SQLITE_OK;
            return rc;
        };
        methods_.xRead = [](sqlite3_file* f, void* out, int n, sqlite3_int64 at) {
            return as_file(f)->real->pMethods->xRead(as_file(f)->real, out, n, at);
        };
        methods_.xWrite = &PowerCut::write;
        methods_.xTruncate = &PowerCut::truncate;
        methods_.xSync = &PowerCut::sync;
        methods_.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return as_file(f)->real->pMethods->xFileSize(as_file(f)->real, size);
        };
        methods_.xLock = [](sqlite3_file* f, int lock) { return as_file(f)->real->pMethods->xLock(as_file(f)->real, lock); };
        methods_.xUnlock = [](sqlite3_file* f, int lock) {
            return as_file(f)->real->pMethods->xUnlock(as_file(f)->real, lock);
        };
        methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return as_file(f)->real->pMethods->xCheckReservedLock(as_file(f)->real, out);
        };
        methods_.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return as_file(f)->real->pMethods->xFileControl(as_file(f)->real, op, arg);
        };
        methods_.xSectorSize = [](sqlite3_file* f) { return as_file(f)->real->pMethods->xSectorSize(as_file(f)->real); };
        methods_.xDeviceCharacteristics = [](sqlite3_file* f) {
            return as_file(f)->real->pMethods->xDeviceCharacteristics(as_file(f)->real);
        };
    }

    static File* as_file(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* real_of(sqlite3_file* f) { return as_file(f)->real; }

    // True when this call comes at or after the cut: the machine is off.
    bool tick() {
        if (!dead_ && ++calls_ >= cut_at_) dead_ = true;
        return dead_;
    }

    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
        PowerCut& cut = get();
        File* file = as_file(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        file->path = nullptr;
        const int rc = cut.real_->xOpen(cut.real_, name, file->real, flags, out_flags);
        file->base.pMethods = rc == SQLITE_OK ? &cut.methods_ : nullptr;
        if (rc == SQLITE_OK && name && !(flags & SQLITE_OPEN_DELETEONCLOSE))
            file->path = &cut.changes_.try_emplace(name).first->first;
        return rc;
    }

    static int remove(sqlite3_vfs*, const char* name, int sync_dir) {
        PowerCut& cut = get();
        if (cut.tick()) return SQLITE_IOERR_DELETE;
        cut.changes_.erase(name);  // a removal is taken as durable at once
        return cut.real_->xDelete(cut.real_, name, sync_dir);
    }

    static int write(sqlite3_file* f, const void* data, int n, sqlite3_int64 at) {
        PowerCut& cut = get();
        if (cut.tick()) return SQLITE_IOERR_WRITE;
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
        if (cut.tick()) return SQLITE_IOERR_TRUNCATE;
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
        if (cut.tick()) return SQLITE_IOERR_FSYNC;
        if (const std::string* path = as_file(f)->path) cut.changes_[*path].clear();  // now durable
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
    long calls_ = 0;
    long cut_at_ = 0;
    bool dead_ = false;
};

const std::array<const char*, 4> cut_plain_keys = {"Level2", "Level3", "PlayCount", "quest1"};
const std::array<const char*, 3> cut_guarded_keys = {"CurrentMoney", "CurrentSilver", "CurrentArrow"};

struct CutRun {
    int cuts = 0;
    int cuts_in_open = 0;           // cuts that fell before the store was open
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
    std::uniform_int_distribution<long> next_cut(1, 40);
    CutRun run;
    for (; run.cuts < cuts && run.problems.size() < 5; ++run.cuts) {
        const std::string at = "cut " + std::to_string(run.cuts) + ": ";
        power.arm(next_cut(rng));
        storage_test::ErrorLog errors;
        {
            std::unique_ptr<Storage> s;
            try {
                s = Storage::open_file(save, {.error_sink = errors.sink(), .durable = durable});
            } catch (const engine::StorageError& e) {
                if (!power.dead()) run.problems.push_back(at + "the save did not open: " + e.what());
            }
            if (!s) {
                ++run.cuts_in_open;
            } else {
                for (const auto& m : errors.messages) run.problems.push_back(at + m);
                const std::int32_t round = s->get_int(cut_plain_keys[0]);
                bool agree = true;
                for (const char* key : cut_plain_keys) agree = agree && s->get_int(key) == round;
                for (const char* key : cut_guarded_keys) agree = agree && s->guarded_get_int(key) == round;
                if (!agree || round < run.acknowledged || round > run.acknowledged + 1)
                    run.problems.push_back(at + "the save holds round " + std::to_string(round) +
                                           (agree ? "" : " (the stores disagree)") + ", the last acknowledged was " +
                                           std::to_string(run.acknowledged));
                run.acknowledged = round;
                for (std::int32_t next = round + 1; !power.dead(); ++next) {
                    for (const char* key : cut_plain_keys) s->set_int(key, next);
                    for (const char* key : cut_guarded_keys) s->guarded_set_int(key, next);
                    if (s->save()) run.acknowledged = next;
                }
            }
        }
        power.cut_power(rng);
    }
    if (const auto check = storage_test::integrity_check(save); check != "ok")
        run.problems.push_back("after the last cut the integrity check says " + check);
    return run;
}

TEST(StoragePowerCut, NoCutCorruptsTheSaveOrLosesAnAcknowledgedSave) {
    const CutRun run = run_cuts(3000, true, 20261230u);
    for (const auto& p : run.problems) ADD_FAILURE() << p;
    EXPECT_EQ(run.cuts, 3000);
    EXPECT_GT(run.acknowledged, 3000);  // several saves between cuts, and the log wrapped many times
    std::cout << "[          ] " << run.cuts << " power cuts (" << run.cuts_in_open
              << " while opening); the run reached round " << run.acknowledged << "\n";
}

// The control: saves that skip fsync (the throwaway save of `steppe run`) do lose acknowledged
// saves to a power cut, and the harness says so.
TEST(StoragePowerCut, HarnessCatchesSavesThatSkipTheSync) {
    const CutRun run = run_cuts(300, false, 7u);
    EXPECT_FALSE(run.problems.empty()) << "no lost save caught in " << run.cuts << " cuts";
}

}  // namespace
