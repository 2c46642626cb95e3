// engine/storage/Sqlite.hpp — a thin owning wrapper over the SQLite C API for the progress store.
//
// Internal to engine/storage. Every failing call throws sqlite::Failure carrying the connection's
// message and the extended result code; callers turn it into a StorageError or a failed save.
// Values only ever reach SQL through bound parameters.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine::sqlite {

class Failure : public std::runtime_error {
public:
    Failure(const std::string& what, int code) : std::runtime_error(what), code_(code) {}
    int code() const { return code_; }  // extended result code

private:
    int code_;
};

class Connection {
public:
    // Opens `path` with sqlite3_open_v2 `flags`; throws Failure when it cannot be opened.
    Connection(const std::string& path, int flags);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* get() const { return db_; }
    void exec(const char* sql);               // runs statements that return no rows
    std::int64_t query_int(const char* sql);  // first column of the first row; 0 when no row
    bool in_transaction() const;
    void set_checkpoint_on_close(bool on);            // off: closing leaves the WAL as it is
    [[noreturn]] void fail(const char* doing) const;  // throws Failure with the current error

private:
    sqlite3* db_ = nullptr;
};

class Statement {
public:
    Statement() = default;
    Statement(Connection& db, const char* sql);  // throws Failure when it does not compile
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;

    Statement& bind(int index, std::string_view text);
    Statement& bind(int index, std::int64_t value);
    Statement& bind_blob(int index, std::span<const unsigned char> bytes);
    bool step();   // true while a row is ready; false when done; throws Failure on error
    void reset();  // ready to run again with fresh bindings; never throws

    int column_type(int index) const;  // SQLITE_INTEGER, SQLITE_TEXT, ...
    std::int64_t column_int(int index) const;
    std::string_view column_text(int index) const;                // valid until the next step
    std::span<const unsigned char> column_blob(int index) const;  // valid until the next step

private:
    Connection* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// Resets a statement when the scope ends, whichever way it ends.
class ResetOnExit {
public:
    explicit ResetOnExit(Statement& s) : s_(s) {}
    ~ResetOnExit() { s_.reset(); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    Statement& s_;
};

}  // namespace engine::sqlite
