/*
 * Runs SQL through one SQLite handle and turns failing result codes into exceptions. A Statement
 * keeps a pointer to its Connection for error reporting, so the connection must outlive it. The
 * usual round is to bind parameters, numbered from 1, step while rows come, read columns, numbered
 * from 0, and reset before binding again.
 */
#include "engine/storage/Sqlite.hpp"

#include <sqlite3.h>

#include <utility>

namespace engine::sqlite {

Connection::Connection(const std::string& path, int flags) {
    // One connection, used from the game thread only: SQLite's own locking is not needed.
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // A handle is returned even on failure (unless out of memory); it holds the message.
        const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        // A constructor that throws gets no destructor call, so the handle is closed here, after
        // its message was copied.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw Failure("cannot open: " + message, rc);
    }
    // Extended codes keep the primary code in the low byte: 266 is 10 (SQLITE_IOERR) + 256.
    sqlite3_extended_result_codes(db_, 1);
}

Connection::~Connection() {
    if (db_) sqlite3_close_v2(db_);
}

void Connection::exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

std::int64_t Connection::query_int(const char* sql) {
    Statement s(*this, sql);
    // A NULL column also reads as 0, just like a missing row.
    return s.step() ? s.column_int(0) : 0;
}

// Autocommit is off only inside a transaction. SQLite may roll back by itself after some errors,
// so this tells whether a ROLLBACK is still due.
bool Connection::in_transaction() const { return sqlite3_get_autocommit(db_) == 0; }

void Connection::set_checkpoint_on_close(bool on) {
    // The option is phrased negatively, hence the swapped values: on = true passes 0.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

void Connection::fail(const char* doing) const {
    // Reads the connection's latest error, so call it before any other SQLite call replaces that.
    const int code = sqlite3_extended_errcode(db_);
    throw Failure(std::string(sqlite3_errmsg(db_)) + " (code " + std::to_string(code) + ", during: " + doing + ")",
                  code);
}

Statement::Statement(Connection& db, const char* sql) : db_(&db) {
    if (sqlite3_prepare_v2(db.get(), sql, -1, &stmt_, nullptr) != SQLITE_OK) db.fail(sql);
}

// Finalising null does nothing, so default-constructed and moved-from statements need no check.
Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)) {}

Statement& Statement::operator=(Statement&& other) noexcept {
    // Without this test, self-assignment would keep a pointer to a statement just finalised.
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not live until step().
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
        db_->fail("bind text");
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_->fail("bind integer");
    return *this;
}

Statement& Statement::bind_blob(int index, std::span<const unsigned char> bytes) {
    // No bytes may come with no pointer, which SQLite would bind as NULL: bind an empty blob.
    const int rc = bytes.empty() ? sqlite3_bind_zeroblob(stmt_, index, 0)
                                 : sqlite3_bind_blob64(stmt_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) db_->fail("bind blob");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // fail() never returns, so this path needs no return value.
    db_->fail(sqlite3_sql(stmt_));
}

void Statement::reset() {
    if (!stmt_) return;
    // The result is ignored: it only repeats the error of the last step, which step() has already
    // thrown.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

int Statement::column_type(int index) const { return sqlite3_column_type(stmt_, index); }

std::int64_t Statement::column_int(int index) const { return sqlite3_column_int64(stmt_, index); }

std::string_view Statement::column_text(int index) const {
    // Fetch the text before its length: the call may convert the value to UTF-8, and the byte
    // count must describe the converted form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
                : std::string_view();
}

std::span<const unsigned char> Statement::column_blob(int index) const {
    // SQLite gives a null pointer for a zero-length blob too, so NULL and empty look alike here;
    // column_type() tells them apart.
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt_, index));
    return bytes ? std::span(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)))
                 : std::span<const unsigned char>();
}

}  // namespace engine::sqlite
