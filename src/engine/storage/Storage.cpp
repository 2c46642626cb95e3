// Design note. The game reads its keys often (every start of many components) and writes them in
// small bursts followed by a save. So the store keeps both stores in hash maps with heterogeneous
// lookup (a read hashes the string_view, no allocation) and remembers, per store, the keys written
// since the last save. The file keeps each store as one blob in one row (Body.hpp), so a save is
// one transaction rewriting the row of each store it changed: one page to the WAL and one fsync,
// instead of a B-tree entry per key. Guarded values are sealed one by one and their sealed bytes
// are kept in memory, so a save seals only the keys it changed. Success clears the pending sets;
// failure rolls back and keeps them, so the next save retries every write.
//
// Opening validates before it trusts and before it writes: the header is read with plain file
// reads; SQLite then takes the file's lock (exclusive locking: held for the store's life, so a
// second process is refused and no -shm file is needed), runs quick_check with checkpoint-on-close
// off and compares the tables with the layout of the file's own version. Only then may a
// migration or the switch to WAL write it. A file that can be read but not written is copied into
// memory: the game plays on with its progress and each save with writes reports its failure.
#include "engine/storage/Storage.hpp"

#include "engine/Printable.hpp"
#include "engine/storage/Body.hpp"
#include "engine/storage/Files.hpp"
#include "engine/storage/KeyFile.hpp"
#include "engine/storage/SaveFile.hpp"
#include "engine/storage/Schema.hpp"
#include "engine/storage/Sqlite.hpp"

#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <bit>
#include <cstdio>
#include <system_error>
#include <tuple>

namespace engine {
namespace {

// A map's entries sorted by key: the save's body is written the same way whatever the hashing.
template <class Map> std::vector<const typename Map::value_type*> in_key_order(const Map& map) {
    std::vector<const typename Map::value_type*> out;
    out.reserve(map.size());
    for (const auto& entry : map) out.push_back(&entry);
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    return out;
}

static_assert(Storage::schema_version == schema::version);

Storage* current = nullptr;

using FileId = std::pair<std::uint64_t, std::uint64_t>;  // device, inode
std::set<FileId> open_saves;                             // of this process

// The folder holding `file` ("." for a bare name).
std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

std::optional<FileId> file_id(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

// The files SQLite keeps beside a save, as they were before an open, so that a refused open can
// take away the ones it made. Only empty ones go: a WAL with frames in it is somebody's progress.
class Companions {
public:
    explicit Companions(const std::filesystem::path& save) : save_(save) {
        for (std::size_t i = 0; i < suffixes.size(); ++i) {
            std::error_code ec;
            existed_[i] = std::filesystem::symlink_status(name(i), ec).type() != std::filesystem::file_type::not_found;
        }
    }
    // Removes the companions that did not exist before and are empty; with `save_too`, also the
    // save itself and every companion (they are all this open's own).
    void remove_new(bool save_too) const {
        std::error_code ec;
        for (std::size_t i = 0; i < suffixes.size(); ++i) {
            if (existed_[i] && !save_too) continue;
            const std::filesystem::path file = name(i);
            if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::regular) continue;
            if (save_too || std::filesystem::file_size(file, ec) == 0) std::filesystem::remove(file, ec);
        }
        if (save_too) std::filesystem::remove(save_, ec);
    }

private:
    static constexpr std::array<const char*, 3> suffixes = {"-wal", "-shm", "-journal"};
    std::filesystem::path name(std::size_t i) const { return save_.string() + suffixes[i]; }
    std::filesystem::path save_;
    std::array<bool, 3> existed_{};
};

int primary_code(const sqlite::Failure& e) { return e.code() & 0xff; }  // the extended code's base

StorageError unreadable(const std::filesystem::path& save, const sqlite::Failure& e) {
    const int primary = primary_code(e);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return save_file::error(save, std::string("is corrupt: ") + e.what());
    return save_file::error(save, std::string("cannot be read as a save: ") + e.what());
}

// The media refuses writes (read-only, full, over the file-size limit, failing): the file may
// still be read.
bool write_refused(const sqlite::Failure& e) {
    const int primary = primary_code(e);
    return primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY ||
           primary == SQLITE_FULL;
}

// The file opened read-only as it stands (it has no WAL beside it), as a URI in which every byte of
// the path but the unreserved ones is percent-encoded, so no file name can add or change a parameter.
std::string read_only_uri(const std::string& absolute_path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : absolute_path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?mode=ro&immutable=1";
}

void configure(sqlite::Connection& db) {
    // A save may come from anywhere: no functions from its schema, no writes to sqlite_schema.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    // Before the first read: the lock, once taken, stays; the WAL index lives in our memory.
    db.exec("PRAGMA locking_mode = EXCLUSIVE");
}

// Empty when the database passes PRAGMA quick_check, else its first findings.
std::string quick_check_findings(sqlite::Connection& db) {
    sqlite::Statement check(db, "PRAGMA quick_check(3)");
    std::string findings;
    while (check.step()) {
        const std::string_view line = check.column_text(0);
        if (line == "ok") break;
        findings.append(findings.empty() ? "" : "; ").append(printable(line));
    }
    return findings;
}

constexpr std::uint8_t kind_code(StoredEntry::Kind kind) { return kind == StoredEntry::Kind::Int ? 0 : 1; }

// The save's status; throws when it cannot be inspected or is there but no regular file.
std::filesystem::file_status inspect_save(const std::filesystem::path& save) {
    std::error_code ec;
    const auto status = std::filesystem::status(save, ec);
    if (status.type() != std::filesystem::file_type::not_found && ec)
        throw save_file::error(save, "cannot be inspected: " + ec.message());
    if (status.type() != std::filesystem::file_type::not_found && status.type() != std::filesystem::file_type::regular)
        throw save_file::error(save, "is not a regular file");
    return status;
}

}  // namespace

struct Storage::Backend {
    Backend(const std::string& path, int flags) : db(path, flags) { configure(db); }

    void prepare() {
        put_body = sqlite::Statement(
            db, "INSERT INTO store (id, body) VALUES (?1, ?2) ON CONFLICT (id) DO UPDATE SET body = excluded.body");
    }

    sqlite::Connection db;  // declared first: the statement is finalised before it closes
    sqlite::Statement put_body;
};

Storage::Storage(std::filesystem::path path, StorageErrorSink sink) : path_(std::move(path)), sink_(std::move(sink)) {}

Storage::~Storage() {
    if (current == this) current = nullptr;
    if (file_id_) open_saves.erase(*file_id_);
    seal::wipe(key_);
}

std::unique_ptr<Storage> Storage::open_memory() {
    seal::init();
    auto storage = std::unique_ptr<Storage>(new Storage({}, {}));
    try {
        storage->backend_ = std::make_unique<Backend>(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        schema::migrate(storage->backend_->db, 0);
        storage->backend_->prepare();
    } catch (const sqlite::Failure& e) {
        throw StorageError(std::string("in-memory store cannot be made: ") + e.what(), {});
    }
    storage->key_ = seal::random_key();
    return storage;
}

std::unique_ptr<Storage> Storage::open_file(const std::filesystem::path& save, const StorageOptions& opts) {
    seal::init();
    const std::filesystem::file_status status = inspect_save(save);
    // Before anything opens the file: closing any handle on it would drop the holder's lock.
    auto id = file_id(save);
    if (id && open_saves.contains(*id))
        throw save_file::error(save, "is already open in this process; only one store may hold a save");
    const std::filesystem::path key_path =
        opts.key_file.empty() ? std::filesystem::path(save.string() + ".key") : opts.key_file;
    if (status.type() == std::filesystem::file_type::not_found && opts.made_by_first_save) {
        auto storage = std::unique_ptr<Storage>(new Storage(save, opts.error_sink));
        storage->checkpoint_pages_ = std::max(1, opts.checkpoint_pages);
        storage->owed_file_ = OwedFile{opts.durable, key_path, opts.make_folder};
        storage->obtain_key(key_path, opts.durable);  // an existing key file is read (and checked) now
        return storage;
    }
    std::string cannot_create;
    if (status.type() == std::filesystem::file_type::not_found) {
        cannot_create = save_file::create(save, opts.durable);
        id = file_id(save);
    }
    const bool created = status.type() == std::filesystem::file_type::not_found && cannot_create.empty();
    if (cannot_create.empty()) save_file::check_header(save);

    auto storage = std::unique_ptr<Storage>(new Storage(save, opts.error_sink));
    storage->checkpoint_pages_ = std::max(1, opts.checkpoint_pages);
    const Companions before(save);
    if (status.type() == std::filesystem::file_type::not_found && cannot_create.empty() && opts.durable)
        storage->unflushed_folders_.push_back(folder_of(save));
    try {
        try {
            storage->open_contents(save, key_path, opts.durable, cannot_create);
        } catch (const sqlite::Failure& e) {
            throw unreadable(save, e);
        }
    } catch (...) {
        // A refused save is left as it was found: the connection goes without a checkpoint, and
        // what opening it made beside it goes too (a save made by this open included).
        storage.reset();
        before.remove_new(created);
        throw;
    }
    if (cannot_create.empty()) {
        files::remove_stale_temps(save);
        files::remove_stale_temps(key_path);
    }
    storage->backend_->db.set_checkpoint_on_close(true);
    if (id) {
        storage->file_id_ = *id;
        open_saves.insert(*id);
    }
    return storage;
}

void Storage::open_contents(const std::filesystem::path& save, const std::filesystem::path& key_path, bool durable,
                            const std::string& cannot_create) {
    if (cannot_create.empty()) {
        attach(save, durable);
    } else {
        backend_ = std::make_unique<Backend>(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        schema::migrate(backend_->db, 0);
        unwritable_ = cannot_create;
        report(where() + " " + cannot_create + "; the game starts with no progress, and nothing can be saved this run");
    }
    backend_->prepare();
    load();
    obtain_key(key_path, durable);
    open_guarded(key_path);
}

void Storage::attach(const std::filesystem::path& save, bool durable) {
    const bool read_only = connect(save);
    backend_->db.set_checkpoint_on_close(false);  // until the file is accepted, closing must not write it
    if (!read_only) take_lock(save);
    const std::int64_t version = check_file(save);
    if (read_only) keep_in_memory("is read-only");
    try {
        if (version < schema::version) schema::migrate(backend_->db, version);
        if (unwritable_.empty()) {
            backend_->db.exec("PRAGMA journal_mode = WAL");
            backend_->db.exec(durable ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
            // The store runs the checkpoints itself, in place of SQLite's automatic ones, so that
            // one that fails is reported.
            sqlite3_wal_hook(backend_->db.get(), &Storage::after_commit, this);
        }
    } catch (const sqlite::Failure& e) {
        if (!unwritable_.empty() || !write_refused(e)) throw;
        keep_in_memory(std::string("cannot be written (") + e.what() + ")");
        if (version < schema::version) schema::migrate(backend_->db, version);
    }
}

void Storage::make_owed_file() {
    const OwedFile owed = *owed_file_;
    if (owed.make_folder) owed.make_folder();
    if (const std::string cannot = save_file::create(path_, owed.durable); !cannot.empty())
        throw StorageError(cannot, path_);
    save_file::check_header(path_);
    try {
        attach(path_, owed.durable);
        // The file is empty unless another program made one there since the open: that one is
        // not this store's to write over.
        if (!unwritable_.empty() || backend_->db.query_int("SELECT count(*) FROM store WHERE length(body) > 0") != 0)
            throw StorageError("was made by another program meanwhile; nothing is saved into it", path_);
        backend_->prepare();
    } catch (...) {
        backend_.reset();
        scratch_.reset();
        unwritable_.clear();
        throw;
    }
    if (owed.durable) unflushed_folders_.push_back(folder_of(path_));
    files::remove_stale_temps(path_);
    files::remove_stale_temps(owed.key_file);
    backend_->db.set_checkpoint_on_close(true);
    if (const auto id = file_id(path_)) {
        file_id_ = *id;
        open_saves.insert(*id);
    }
    owed_file_.reset();
}

int Storage::after_commit(void* self, sqlite3* db, const char* schema, int pages) {
    auto* storage = static_cast<Storage*>(self);
    if (pages < storage->checkpoint_pages_) return SQLITE_OK;
    const int rc = sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // The commit stands whatever happens here: its pages are in the log, which the next
    // checkpoint (or the next open) writes back.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY)
        storage->checkpoint_failure_ =
            std::string(sqlite3_errstr(rc)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
    return SQLITE_OK;
}

bool Storage::connect(const std::filesystem::path& save) {
    // An absolute path never reads as a URI, whatever the file is called (no SQLITE_OPEN_URI).
    const std::string file = std::filesystem::absolute(save).string();
    try {
        backend_ = std::make_unique<Backend>(file, SQLITE_OPEN_READWRITE);
        if (sqlite3_db_readonly(backend_->db.get(), "main") != 1) return false;
    } catch (const sqlite::Failure& e) {
        if (!write_refused(e)) throw;
    }
    // A file we may not write cannot take the exclusive lock either; nothing writes it meanwhile.
    // Its WAL, if a crash left one, can only be read from a copy we may write beside.
    const std::string wal = file + "-wal";
    std::error_code ec;
    if (!std::filesystem::exists(wal, ec)) {
        backend_ = std::make_unique<Backend>(read_only_uri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        return true;
    }
    try {
        scratch_ = std::make_unique<files::ScratchCopy>(std::vector<std::filesystem::path>{file, wal});
    } catch (const std::system_error& e) {
        throw save_file::error(save, std::string("is read-only, and its WAL cannot be read from a copy: ") + e.what());
    }
    backend_ = std::make_unique<Backend>((*scratch_ / save.filename()).string(), SQLITE_OPEN_READWRITE);
    return true;
}

void Storage::take_lock(const std::filesystem::path& save) {
    try {
        backend_->db.exec("BEGIN EXCLUSIVE");
        backend_->db.exec("COMMIT");
    } catch (const sqlite::Failure& e) {
        if (primary_code(e) == SQLITE_BUSY || primary_code(e) == SQLITE_LOCKED)
            throw save_file::error(save,
                                   "is in use by another process (another steppe playing it?); "
                                   "only one may open a save at a time");
        throw;
    }
}

std::int64_t Storage::check_file(const std::filesystem::path& save) {
    auto& db = backend_->db;
    if (const auto findings = quick_check_findings(db); !findings.empty())
        throw save_file::error(save, "is corrupt (integrity check: " + findings + ")");
    // The header read before may lag behind the WAL; these are the committed values.
    const std::int64_t version = db.query_int("PRAGMA user_version");
    save_file::check_identity(save, db.query_int("PRAGMA application_id"), version);
    if (const auto problem = schema::layout_problem(db, version); !problem.empty())
        throw save_file::error(save, "is not a steppe save: it " + problem);
    return version;
}

void Storage::keep_in_memory(const std::string& reason) {
    auto memory = std::make_unique<Backend>(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* copy = sqlite3_backup_init(memory->db.get(), "main", backend_->db.get(), "main");
    if (!copy) memory->db.fail("copy the save into memory");
    const int rc = sqlite3_backup_step(copy, -1);
    sqlite3_backup_finish(copy);
    if (rc != SQLITE_DONE)
        throw sqlite::Failure(std::string("cannot be copied into memory: ") + sqlite3_errstr(rc), rc);
    backend_ = std::move(memory);
    scratch_.reset();
    unwritable_ = reason;
    report(where() + " " + reason + "; its progress is read, but nothing can be saved this run");
}

void Storage::obtain_key(const std::filesystem::path& key_path, bool durable) {
    const auto warn = [this](const std::string& message) { report(message); };
    std::error_code ec;
    if (std::filesystem::status(key_path, ec).type() != std::filesystem::file_type::not_found)
        key_ = key_file::read(key_path, warn);
    else if (!sealed_.empty())
        // A new key would make every guarded value unreadable, and the game would then overwrite them.
        throw StorageError("key file '" + key_path.string() + "' is missing, but save file '" + path_.string() +
                               "' holds guarded values sealed with it; restore the key file",
                           key_path);
    else if (!unwritable_.empty()) key_ = seal::random_key();  // nothing will be sealed into the file this run
    else {
        // Nothing is sealed yet: the key file waits for the first commit (write_key), so that a
        // start costs the save's flush alone.
        key_ = seal::random_key();
        unwritten_key_ = key_path;
        durable_key_ = durable;
    }
}

void Storage::write_key() {
    if (unwritten_key_.empty()) return;
    if (!key_file::write(unwritten_key_, key_, durable_key_))
        // Another store made it meanwhile (one key file shared by two saves): nothing is sealed
        // with ours yet, so theirs serves.
        key_ = key_file::read(unwritten_key_, [this](const std::string& message) { report(message); });
    const std::filesystem::path folder = folder_of(unwritten_key_);
    if (durable_key_ &&
        std::find(unflushed_folders_.begin(), unflushed_folders_.end(), folder) == unflushed_folders_.end())
        unflushed_folders_.push_back(folder);
    unwritten_key_.clear();
}

void Storage::flush_new_names() {
    while (!unflushed_folders_.empty()) {
        files::sync_directory(unflushed_folders_.back());
        unflushed_folders_.pop_back();
    }
}

// Both bodies into memory, the guarded values still sealed: a malformed body refuses the file
// before a key file is made.
void Storage::load() {
    sqlite::Statement rows(backend_->db, "SELECT id, body FROM store");
    while (rows.step()) {
        const std::int64_t id = rows.column_int(0);
        const auto blob = rows.column_blob(1);
        const bool ok =
            id == body::plain_row
                ? body::read_plain(
                      blob,
                      [this](std::string_view key, std::uint8_t kind, std::int32_t bits) {
                          plain_.insert_or_assign(
                              std::string(key),
                              PlainValue{kind == 0 ? StoredEntry::Kind::Int : StoredEntry::Kind::Float, bits});
                      })
                : body::read_guarded(blob, [this](std::string_view key, std::span<const unsigned char> s) {
                      sealed_.insert_or_assign(std::string(key), std::vector<unsigned char>(s.begin(), s.end()));
                  });
        if (!ok)
            throw save_file::error(path_, std::string("is corrupt: the record of its ") +
                                              (id == body::plain_row ? "plain" : "guarded") + " store is malformed");
    }
}

void Storage::open_guarded(const std::filesystem::path& key_path) {
    std::vector<std::string_view> failed;
    for (const auto& [key, sealed] : sealed_) {
        const auto value = seal::open_int(key_, key, sealed, schema::seal_version);
        if (value) guarded_.emplace(key, *value);
        else failed.push_back(key);
    }
    // Not one value opens: this is another key than the save's, and playing on would write the
    // defaults over every guarded value.
    if (!sealed_.empty() && guarded_.empty())
        throw StorageError("key file '" + key_path.string() + "' opens none of the " + std::to_string(sealed_.size()) +
                               " guarded values of save file '" + path_.string() +
                               "': it is not the key they were sealed with; restore the save's own key file",
                           key_path);
    std::sort(failed.begin(), failed.end());  // reported in key order, not the map's
    for (const std::string_view key : failed)
        report(where() + ": guarded value of key '" + printable(key) +
               "' failed its integrity check (altered, moved or sealed with another key); it reads as missing");
}

int Storage::get_int(std::string_view key) const {
    const auto it = plain_.find(key);
    return it != plain_.end() && it->second.kind == StoredEntry::Kind::Int ? it->second.bits : 0;
}

float Storage::get_float(std::string_view key) const {
    const auto it = plain_.find(key);
    return it != plain_.end() && it->second.kind == StoredEntry::Kind::Float ? std::bit_cast<float>(it->second.bits)
                                                                             : 0.0f;
}

void Storage::set_int(std::string_view key, std::int32_t value) { set_plain(key, {StoredEntry::Kind::Int, value}); }

void Storage::set_float(std::string_view key, float value) {
    set_plain(key, {StoredEntry::Kind::Float, std::bit_cast<std::int32_t>(value)});
}

bool Storage::has_key(std::string_view key) const { return plain_.find(key) != plain_.end(); }

void Storage::delete_key(std::string_view key) {
    if (const auto it = plain_.find(key); it != plain_.end()) plain_.erase(it);
    if (plain_pending_.find(key) == plain_pending_.end()) plain_pending_.emplace(key);
}

void Storage::set_plain(std::string_view key, PlainValue value) {
    if (const auto it = plain_.find(key); it != plain_.end()) it->second = value;
    else plain_.emplace(key, value);
    if (plain_pending_.find(key) == plain_pending_.end()) plain_pending_.emplace(key);
}

int Storage::guarded_get_int(std::string_view key) const {
    const auto it = guarded_.find(key);
    return it != guarded_.end() ? it->second : 0;
}

void Storage::guarded_set_int(std::string_view key, std::int32_t value) {
    if (const auto it = guarded_.find(key); it != guarded_.end()) it->second = value;
    else guarded_.emplace(key, value);
    if (guarded_pending_.find(key) == guarded_pending_.end()) guarded_pending_.emplace(key);
}

bool Storage::guarded_has_key(std::string_view key) const { return guarded_.find(key) != guarded_.end(); }

bool Storage::save() {
    if (!dirty()) return true;
    std::string problem;
    if (!unwritable_.empty()) {
        problem = "the file " + unwritable_;
    } else {
        try {
            if (owed_file_) make_owed_file();
            write_key();  // the key is on disk before anything sealed with it
            write_pending();
            flush_new_names();  // the commit is durable only once the save's name is
        } catch (const sqlite::Failure& e) {
            problem = e.what();
        } catch (const std::system_error& e) {
            problem = e.what();
        } catch (const StorageError& e) {
            problem = e.what();
        }
    }
    if (problem.empty()) {
        plain_pending_.clear();
        guarded_pending_.clear();
        if (!checkpoint_failure_.empty()) {
            report(where() + ": progress is saved in the file's log, but writing the log back into the file failed (" +
                   checkpoint_failure_ + "); a later save or the next start tries again");
            checkpoint_failure_.clear();
        }
        return true;
    }
    ++failed_saves_;
    report(where() + ": progress could not be saved (" + problem + "); " + std::to_string(pending_writes()) +
           " unsaved writes are kept for the next save");
    return false;
}

void Storage::write_pending() {
    Backend& b = *backend_;
    const auto put = [&b](std::int64_t row, const std::vector<unsigned char>& blob) {
        const sqlite::ResetOnExit reset(b.put_body);
        b.put_body.bind(1, row).bind_blob(2, blob);
        b.put_body.step();
    };
    b.db.exec("BEGIN IMMEDIATE");
    try {
        if (!plain_pending_.empty()) {
            body_.clear();
            for (const auto* entry : in_key_order(plain_))
                body::put_plain(body_, entry->first, kind_code(entry->second.kind), entry->second.bits);
            put(body::plain_row, body_);
        }
        if (!guarded_pending_.empty()) {
            // Sealed afresh (a new nonce) whether or not this commit lands; a retry seals again.
            for (const std::string& key : guarded_pending_)
                sealed_.insert_or_assign(key,
                                         seal::seal_int(key_, key, guarded_.find(key)->second, schema::seal_version));
            body_.clear();
            for (const auto* entry : in_key_order(sealed_)) body::put_guarded(body_, entry->first, entry->second);
            put(body::guarded_row, body_);
        }
        b.db.exec("COMMIT");
    } catch (const sqlite::Failure&) {
        if (b.db.in_transaction()) {
            try {
                b.db.exec("ROLLBACK");
            } catch (const sqlite::Failure&) {
                // The connection gives up the transaction on its own; the pending sets still hold it all.
            }
        }
        throw;
    }
}

bool Storage::dirty() const { return !plain_pending_.empty() || !guarded_pending_.empty(); }

std::size_t Storage::pending_writes() const { return plain_pending_.size() + guarded_pending_.size(); }

void Storage::pending(std::vector<PendingWrite>& out) const {
    out.clear();
    for (const std::string& key : plain_pending_) {
        const auto it = plain_.find(key);
        if (it == plain_.end()) out.push_back({key, false, false, StoredEntry::Kind::Int, 0});
        else out.push_back({key, false, true, it->second.kind, it->second.bits});
    }
    for (const std::string& key : guarded_pending_) {
        const auto it = guarded_.find(key);
        if (it == guarded_.end()) out.push_back({key, true, false, StoredEntry::Kind::Int, 0});
        else out.push_back({key, true, true, StoredEntry::Kind::Int, it->second});
    }
    // The sets' own order depends on their hashing: sort, so only the writes reach the hash.
    std::sort(out.begin(), out.end(), [](const PendingWrite& a, const PendingWrite& b) {
        return a.guarded != b.guarded ? b.guarded : a.key < b.key;
    });
}

std::vector<StoredEntry> Storage::entries() const {
    std::vector<StoredEntry> out;
    out.reserve(plain_.size() + guarded_.size());
    for (const auto& [key, value] : plain_) {
        const bool is_int = value.kind == StoredEntry::Kind::Int;
        const float f = is_int ? 0.0f : std::bit_cast<float>(value.bits);
        out.push_back({key, value.kind, false, is_int ? value.bits : 0, f});
    }
    for (const auto& [key, value] : guarded_) out.push_back({key, StoredEntry::Kind::Int, true, value, 0.0f});
    std::sort(out.begin(), out.end(), [](const StoredEntry& a, const StoredEntry& b) {
        return std::tie(a.key, a.guarded) < std::tie(b.key, b.guarded);
    });
    return out;
}

void Storage::set_error_sink(StorageErrorSink sink) { sink_ = std::move(sink); }

void Storage::report(const std::string& message) const {
    if (sink_) sink_(message);
    else std::fprintf(stderr, "steppe: %s\n", message.c_str());
}

std::string Storage::where() const { return path_.empty() ? "in-memory store" : "save file '" + path_.string() + "'"; }

Storage* current_storage() { return current; }

void set_current_storage(Storage* storage) { current = storage; }

Storage& active_storage() {
    if (current) return *current;
    static const std::unique_ptr<Storage> fallback = [] {
        auto storage = Storage::open_memory();
        std::fputs("steppe: no progress store is set; using a temporary in-memory store that keeps nothing\n", stderr);
        return storage;
    }();
    return *fallback;
}

}  // namespace engine
