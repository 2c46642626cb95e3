// engine/storage/Storage.hpp — the durable progress store: one save file, two key-value stores.
//
// What this is: everything the game remembers between runs. The plain store maps text keys
// (case-sensitive, compared exactly) to 32-bit ints or floats; the guarded store maps text keys to
// 32-bit ints kept sealed in the file (authenticated encryption; the key lives in a key file beside
// the save, never in a message). The two stores are separate: a key may be in one, the other, both.
//
// Rules of use:
// - Opening reads the whole save into memory; reads never touch the file and never allocate.
// - A write (set or delete, either store) changes memory at once, so later reads see it, and joins
//   the pending set. Only save() makes pending writes durable: it commits those of BOTH stores in
//   one transaction (WAL, synchronous=FULL; OFF when opened with durable = false). Destroying a
//   Storage does NOT save; the host saves explicitly when the game ends normally.
// - A crash or a power cut loses the unsaved writes only; saved ones survive and the file stays
//   consistent. (Without durable, a power cut may also lose the latest saves.)
// - One process at a time: an open store holds the save exclusively (no -shm file is used), and
//   opening a save another process holds is refused with a StorageError naming the file. A second
//   open of a save this process holds is refused before it touches the file (closing any handle
//   on the file would drop the process's lock on it).
// - A save whose commit reached the log but whose checkpoint (writing the log back into the file)
//   failed returns true, since its progress is durable, and reports the failed checkpoint.
// - A failing save (read-only file, full disk, file-size limit, I/O error) reports through the
//   error sink, keeps the pending writes for the next save and returns false; nothing saved before
//   is lost. A save that cannot be written at all (read-only media, a full disk) still opens: its
//   progress is read into memory, the problem is reported once, and every save that has writes to
//   commit fails as above. A missing save that cannot be created opens empty in the same way.
// - A save that is corrupt, unreadable, not ours or from a newer schema is refused with a
//   StorageError naming the file, and is left exactly as it was (checked before anything is
//   written). A missing save is created, at the cost of one flush (none without durable). A save
//   whose key file is missing and that holds no guarded value gets its key at once, in memory; the
//   key file is written (and flushed) by the first save that commits, before its commit, so no
//   value is ever sealed into the file under a key that is not on disk. The folders that gained a
//   save or a key file are flushed by the first save that commits (a crash before it can only
//   lose the new, still empty save). Opened with made_by_first_save, a missing save is instead
//   made by the first save that has writes to commit. Temporary files a killed first start left beside the save
//   or the key file (".<name>.tmp-XXXXXX") are removed at the next open.
// - A guarded value that fails its check when the save is opened reads as missing and is reported
//   through the error sink by key name; its sealed bytes stay in the file until the key is written
//   again. When not one guarded value opens, the key file is not the save's: the save is refused
//   with a StorageError naming the key file.
// - A refused open writes nothing and leaves nothing behind: no WAL beside the save, and no save
//   when it was this open that made it.
// - Key names and other bytes from the file reach messages through engine::printable().
// - One thread only: nothing here is synchronised.
#pragma once

#include "engine/storage/Seal.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct sqlite3;

namespace engine {

namespace files {
class ScratchCopy;
}

// A save or key file that cannot be used. what() names the file and the problem.
class StorageError : public std::runtime_error {
public:
    StorageError(const std::string& message, std::filesystem::path file)
        : std::runtime_error(message), file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }  // the save or the key file

private:
    std::filesystem::path file_;
};

using StorageErrorSink = std::function<void(const std::string& message)>;

struct StorageOptions {
    std::filesystem::path key_file{};  // the guarded store's key; empty: the save path + ".key"
    StorageErrorSink error_sink{};     // where problems go, from the open on; empty: standard error
    // After a save, the log is written back into the file (a checkpoint) once it holds this many
    // pages (of 4 KiB); at least 1.
    int checkpoint_pages = 1000;
    bool durable = true;  // false: saves skip every fsync (synchronous OFF): a throwaway save whose
                          // latest saves a power cut may lose; a process crash still loses nothing saved
    // A missing save is made by the first save that commits writes, not by the open: a run that
    // saves nothing leaves no file. Until then the store lives in memory only; a save that cannot
    // make the file fails as any save does (reported, writes kept for the next one).
    bool made_by_first_save = false;
    // With made_by_first_save: makes the save's folder before that first save makes the save in
    // it (throws std::system_error when it cannot); empty: missing folders are made as needed.
    std::function<void()> make_folder{};
};

// One stored value, as listed by Storage::entries().
struct StoredEntry {
    std::string key;
    enum class Kind { Int, Float } kind;
    bool guarded;    // from the guarded store (always Kind::Int)
    std::int32_t i;  // the value when kind is Int, else 0
    float f;         // the value when kind is Float, else 0
};

class Storage {
public:
    static constexpr std::int64_t schema_version = 2;

    // An empty store in an in-memory database with its own random guarded key (for tests).
    static std::unique_ptr<Storage> open_memory();
    // The store kept in `save`, created (with any missing folders) when the file does not exist.
    // Throws StorageError naming the save or the key file when either cannot be used.
    static std::unique_ptr<Storage> open_file(const std::filesystem::path& save, const StorageOptions& opts = {});

    ~Storage();  // discards pending writes (no implicit save); clears current_storage() if it is this
    Storage(const Storage&) = delete;
    Storage& operator=(const Storage&) = delete;

    // Plain store.
    int get_int(std::string_view key) const;                 // 0 when missing or stored as a float
    float get_float(std::string_view key) const;             // 0.0f when missing or stored as an int
    void set_int(std::string_view key, std::int32_t value);  // replaces a float of that key too
    void set_float(std::string_view key, float value);       // any float, NaN included, kept bit for bit
    bool has_key(std::string_view key) const;                // true whatever the value or its type
    void delete_key(std::string_view key);                   // later reads give the missing default

    // Guarded store (integers only).
    int guarded_get_int(std::string_view key) const;  // 0 when missing or when its sealed value failed
    void guarded_set_int(std::string_view key, std::int32_t value);
    bool guarded_has_key(std::string_view key) const;

    // Commits every pending write of both stores in one transaction. True when durable, or when
    // nothing was pending; false (reported, counted, writes kept pending) when the commit failed.
    bool save();
    bool dirty() const;                                 // pending writes exist
    std::size_t pending_writes() const;                 // keys written since the last successful save
    int failed_saves() const { return failed_saves_; }  // saves that returned false, since opening

    std::vector<StoredEntry> entries() const;  // both stores, sorted by key, plain before guarded
    struct PendingWrite {
        std::string_view key;  // valid until the next write or save
        bool guarded;
        bool present;  // false: deleted
        StoredEntry::Kind kind;
        std::int32_t bits;  // the int, or the float's bits; 0 when not present
    };
    // The writes not yet saved into `out` (cleared first), plain ones then guarded ones, each by
    // key. For the state hash.
    void pending(std::vector<PendingWrite>& out) const;
    std::filesystem::path path() const { return path_; }  // the save file; empty for a memory store
    // Why no save can reach the file (read-only media, full disk), as reported at open; empty when
    // saves go to the file.
    const std::string& unwritable() const { return unwritable_; }

    void set_error_sink(StorageErrorSink sink);  // empty: standard error

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    template <class Value> using KeyMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    struct PlainValue {
        StoredEntry::Kind kind;
        std::int32_t bits;  // the int, or the float's IEEE-754 bits
    };
    struct Backend;  // the SQLite connection and its prepared statements

    Storage(std::filesystem::path path, StorageErrorSink sink);
    // The save attached (or, when it could not be created, an in-memory store), its values loaded,
    // the key and the guarded store opened.
    void open_contents(const std::filesystem::path& save, const std::filesystem::path& key_path, bool durable,
                       const std::string& cannot_create);
    void attach(const std::filesystem::path& save, bool durable);  // opens, checks, migrates
    // The save a made_by_first_save store still owes: made, attached and taken (before the first
    // commit); throws StorageError, std::system_error or sqlite::Failure, leaving it still owed.
    void make_owed_file();
    bool connect(const std::filesystem::path& save);             // the file's connection; true when it is read-only
    std::int64_t check_file(const std::filesystem::path& save);  // the checked file's schema version
    void take_lock(const std::filesystem::path& save);
    void keep_in_memory(const std::string& reason);  // copies the file into memory; saves then fail
    void obtain_key(const std::filesystem::path& key_path, bool durable);
    void flush_new_names();  // flushes the folders in unflushed_folders_; throws std::system_error
    // Writes the key file a save is still to get (unwritten_key_), before its first commit; throws
    // std::system_error or StorageError.
    void write_key();
    void load();  // both rows into plain_ and sealed_; throws when a blob is malformed
    // sealed_ into guarded_, reporting each value that fails its check; throws StorageError naming
    // the key file when none opens.
    void open_guarded(const std::filesystem::path& key_path);
    void write_pending();
    void set_plain(std::string_view key, PlainValue value);
    // SQLite's hook after each commit to the log: checkpoints once the log holds
    // checkpoint_pages_ pages, keeping a failure for save() to report.
    static int after_commit(void* self, sqlite3* db, const char* schema, int pages);
    void report(const std::string& message) const;
    std::string where() const;  // the save named for messages

    std::filesystem::path path_;
    StorageErrorSink sink_;
    std::unique_ptr<files::ScratchCopy> scratch_;  // a read-only save's copy, while it is being read
    std::unique_ptr<Backend> backend_;             // declared after: closed before the copy goes
    seal::Key key_{};
    KeyMap<PlainValue> plain_;
    KeyMap<std::int32_t> guarded_;
    KeyMap<std::vector<unsigned char>> sealed_;  // each guarded row's sealed bytes as in the file
    std::vector<unsigned char> body_;            // a save's blob, kept to reuse its capacity
    KeySet plain_pending_;                       // keys written in plain_ (or deleted) since the last save
    KeySet guarded_pending_;                     // keys written in guarded_ since the last save, to seal afresh
    std::string unwritable_;                     // why saves cannot reach the file; empty when they can
    std::vector<std::filesystem::path> unflushed_folders_;  // they gained a new save or key file
    std::filesystem::path unwritten_key_;  // the key file the first commit writes first; empty: none to write
    bool durable_key_ = true;              // that file is flushed
    struct OwedFile {
        bool durable;
        std::filesystem::path key_file;
        std::function<void()> make_folder;
    };
    std::optional<OwedFile> owed_file_;  // made_by_first_save: the save not made yet, until a save makes it
    std::optional<std::pair<std::uint64_t, std::uint64_t>> file_id_;  // the save's device and inode while open
    int failed_saves_ = 0;
    int checkpoint_pages_ = 1000;     // the log's size in pages that starts a checkpoint
    std::string checkpoint_failure_;  // why the last checkpoint failed, until save() reports it
};

// The store the game's facades use: the one the current runtime set, or null when none is set.
Storage* current_storage();
// Makes `storage` the current store (null: none). The caller keeps it alive while it is current.
void set_current_storage(Storage* storage);
// The current store; when none is set, a fallback in-memory store made on first use (and announced
// once on standard error), so the game never crashes for lack of a store. Nothing in it is kept.
Storage& active_storage();

}  // namespace engine
