// Design note. The game reads its keys often (every start of many components) and writes them in
// small bursts followed by a save. So the store keeps both tables in hash maps with heterogeneous
// lookup (a read hashes the string_view, no allocation) and remembers, per store, the set of keys
// written since the last save. A save walks those two sets in one SQLite transaction: a key still
// in memory is written (guarded ones sealed afresh, with a new nonce), a key gone from memory is
// deleted. Success clears the sets; failure rolls back and keeps them, so the next save retries
// every write. Opening validates before it trusts: the header is read with plain file reads, then
// SQLite runs quick_check with checkpoint-on-close off, so a refused file is never written.
#include "engine/storage/Storage.hpp"

#include "engine/storage/KeyFile.hpp"
#include "engine/storage/SaveFile.hpp"
#include "engine/storage/Schema.hpp"
#include "engine/storage/Sqlite.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <system_error>
#include <tuple>

namespace engine {
namespace {

static_assert(Storage::schema_version == schema::version);

Storage* current = nullptr;

StorageError unreadable(const std::filesystem::path& save, const sqlite::Failure& e) {
    const int primary = e.code() & 0xff;  // the extended code's base
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return save_file::error(save, std::string("is corrupt: ") + e.what());
    return save_file::error(save, std::string("cannot be read as a save: ") + e.what());
}

void configure(sqlite::Connection& db) {
    // A save may come from anywhere: no functions from its schema, no writes to sqlite_schema.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), 2000);
}

// Empty when the database passes PRAGMA quick_check, else its first findings.
std::string quick_check_findings(sqlite::Connection& db) {
    sqlite::Statement check(db, "PRAGMA quick_check(3)");
    std::string findings;
    while (check.step()) {
        const std::string_view line = check.column_text(0);
        if (line == "ok") break;
        findings.append(findings.empty() ? "" : "; ").append(line);
    }
    return findings;
}

constexpr std::int64_t kind_code(StoredEntry::Kind kind) { return kind == StoredEntry::Kind::Int ? 0 : 1; }

}  // namespace

struct Storage::Backend {
    Backend(const std::string& path, int flags) : db(path, flags) { configure(db); }

    void prepare() {
        put_plain = sqlite::Statement(db, "INSERT OR REPLACE INTO plain (key, kind, value) VALUES (?1, ?2, ?3)");
        drop_plain = sqlite::Statement(db, "DELETE FROM plain WHERE key = ?1");
        put_guarded = sqlite::Statement(db, "INSERT OR REPLACE INTO guarded (key, sealed) VALUES (?1, ?2)");
        drop_guarded = sqlite::Statement(db, "DELETE FROM guarded WHERE key = ?1");
    }

    sqlite::Connection db;  // declared first: the statements are finalised before it closes
    sqlite::Statement put_plain, drop_plain, put_guarded, drop_guarded;
};

Storage::Storage(std::filesystem::path path, StorageErrorSink sink) : path_(std::move(path)), sink_(std::move(sink)) {}

Storage::~Storage() {
    if (current == this) current = nullptr;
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
    std::error_code ec;
    const auto status = std::filesystem::status(save, ec);
    if (status.type() == std::filesystem::file_type::not_found)
        save_file::create(save);
    else if (ec)
        throw save_file::error(save, "cannot be inspected: " + ec.message());
    else if (status.type() != std::filesystem::file_type::regular)
        throw save_file::error(save, "is not a regular file");
    save_file::check_header(save);

    auto storage = std::unique_ptr<Storage>(new Storage(save, opts.error_sink));
    try {
        const bool holds_guarded = storage->attach(save);
        storage->obtain_key(opts.key_file.empty() ? std::filesystem::path(save.string() + ".key") : opts.key_file,
                            holds_guarded);
        storage->load();
    } catch (const sqlite::Failure& e) {
        throw unreadable(save, e);
    }
    storage->backend_->db.set_checkpoint_on_close(true);
    return storage;
}

bool Storage::attach(const std::filesystem::path& save) {
    // An absolute path never reads as a URI, whatever the file is called.
    backend_ = std::make_unique<Backend>(std::filesystem::absolute(save).string(), SQLITE_OPEN_READWRITE);
    auto& db = backend_->db;
    db.set_checkpoint_on_close(false);  // until the file is accepted, closing must not write it
    if (const auto findings = quick_check_findings(db); !findings.empty())
        throw save_file::error(save, "is corrupt (integrity check: " + findings + ")");
    // The header read before may lag behind the WAL; these are the committed values.
    const std::int64_t version = db.query_int("PRAGMA user_version");
    save_file::check_identity(save, db.query_int("PRAGMA application_id"), version);
    if (sqlite3_db_readonly(db.get(), "main") == 1)
        report(where() + " is read-only: progress cannot be saved until it is writable");
    if (version < schema::version) schema::migrate(db, version);
    if (const auto problem = schema::layout_problem(db); !problem.empty())
        throw save_file::error(save, "is not a steppe save: it " + problem);
    db.exec("PRAGMA journal_mode = WAL");
    db.exec("PRAGMA synchronous = FULL");
    backend_->prepare();
    return db.query_int("SELECT EXISTS (SELECT 1 FROM guarded)") != 0;
}

void Storage::obtain_key(const std::filesystem::path& key_path, bool holds_guarded) {
    const auto warn = [this](const std::string& message) { report(message); };
    std::error_code ec;
    if (std::filesystem::status(key_path, ec).type() != std::filesystem::file_type::not_found)
        key_ = key_file::read(key_path, warn);
    else if (holds_guarded)
        // A new key would make every guarded value unreadable, and the game would then overwrite them.
        throw StorageError("key file '" + key_path.string() + "' is missing, but save file '" + path_.string() +
                               "' holds guarded values sealed with it; restore the key file",
                           key_path);
    else
        key_ = key_file::create(key_path, warn);
}

void Storage::load() {
    load_plain();
    load_guarded();
}

void Storage::load_plain() {
    sqlite::Statement rows(backend_->db, "SELECT key, kind, value FROM plain");
    while (rows.step()) {
        const std::string_view key = rows.column_text(0);
        const std::int64_t kind = rows.column_int(1);
        const std::int64_t value = rows.column_int(2);
        // The table's checks rule these out; a file edited around them is reported, not trusted.
        if ((kind != 0 && kind != 1) || rows.column_type(2) != SQLITE_INTEGER || value < INT32_MIN ||
            value > INT32_MAX) {
            report(where() + ": value of key '" + std::string(key) + "' is malformed; it reads as missing");
            continue;
        }
        plain_.emplace(key, PlainValue{kind == 0 ? StoredEntry::Kind::Int : StoredEntry::Kind::Float,
                                       static_cast<std::int32_t>(value)});
    }
}

void Storage::load_guarded() {
    sqlite::Statement rows(backend_->db, "SELECT key, sealed FROM guarded");
    while (rows.step()) {
        const std::string_view key = rows.column_text(0);
        const auto value = rows.column_type(1) == SQLITE_BLOB
                               ? seal::open_int(key_, key, rows.column_blob(1), schema::version)
                               : std::nullopt;
        if (!value) {
            report(where() + ": guarded value of key '" + std::string(key) +
                   "' failed its integrity check (altered, moved or sealed with another key); it reads as missing");
            continue;
        }
        guarded_.emplace(key, *value);
    }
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
    // Marked even when absent from memory: a row that failed to load is still in the file.
    if (plain_pending_.find(key) == plain_pending_.end()) plain_pending_.emplace(key);
}

void Storage::set_plain(std::string_view key, PlainValue value) {
    if (const auto it = plain_.find(key); it != plain_.end())
        it->second = value;
    else
        plain_.emplace(key, value);
    if (plain_pending_.find(key) == plain_pending_.end()) plain_pending_.emplace(key);
}

int Storage::guarded_get_int(std::string_view key) const {
    const auto it = guarded_.find(key);
    return it != guarded_.end() ? it->second : 0;
}

void Storage::guarded_set_int(std::string_view key, std::int32_t value) {
    if (const auto it = guarded_.find(key); it != guarded_.end())
        it->second = value;
    else
        guarded_.emplace(key, value);
    if (guarded_pending_.find(key) == guarded_pending_.end()) guarded_pending_.emplace(key);
}

bool Storage::guarded_has_key(std::string_view key) const { return guarded_.find(key) != guarded_.end(); }

bool Storage::save() {
    if (!dirty()) return true;
    try {
        write_pending();
    } catch (const sqlite::Failure& e) {
        ++failed_saves_;
        report(where() + ": progress could not be saved (" + e.what() + "); " + std::to_string(pending_writes()) +
               " unsaved writes are kept for the next save");
        return false;
    }
    plain_pending_.clear();
    guarded_pending_.clear();
    return true;
}

void Storage::write_pending() {
    Backend& b = *backend_;
    b.db.exec("BEGIN IMMEDIATE");
    try {
        for (const std::string& key : plain_pending_) {
            const auto it = plain_.find(key);
            sqlite::Statement& s = it == plain_.end() ? b.drop_plain : b.put_plain;
            const sqlite::ResetOnExit reset(s);
            s.bind(1, key);
            if (it != plain_.end()) s.bind(2, kind_code(it->second.kind)).bind(3, std::int64_t{it->second.bits});
            s.step();
        }
        for (const std::string& key : guarded_pending_) {
            const auto it = guarded_.find(key);
            sqlite::Statement& s = it == guarded_.end() ? b.drop_guarded : b.put_guarded;
            const sqlite::ResetOnExit reset(s);
            s.bind(1, key);
            if (it != guarded_.end()) s.bind_blob(2, seal::seal_int(key_, key, it->second, schema::version));
            s.step();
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
    if (sink_)
        sink_(message);
    else
        std::fprintf(stderr, "steppe: %s\n", message.c_str());
}

std::string Storage::where() const { return path_.empty() ? "in-memory store" : "save file '" + path_.string() + "'"; }

Storage* current_storage() { return current; }

void set_current_storage(Storage* storage) { current = storage; }

Storage& active_storage() {
    if (current) return *current;
    static const std::unique_ptr<Storage> fallback = [] {
        auto storage = Storage::open_memory();
        std::fputs("steppe: no progress store is set; using a temporary in-memory store that keeps nothing\n",
                   stderr);
        return storage;
    }();
    return *fallback;
}

}  // namespace engine
