#include "engine/storage/Schema.hpp"

#include "engine/Printable.hpp"
#include "engine/storage/Body.hpp"

#include <sqlite3.h>

#include <map>
#include <string>

namespace engine::schema {
namespace {

// Written exactly as SQLite keeps them in sqlite_schema, so the layout check can compare text.
constexpr const char* create_plain_v1 =
    "CREATE TABLE plain (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
    "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)) STRICT, WITHOUT ROWID";
constexpr const char* create_guarded_v1 =
    "CREATE TABLE guarded (key TEXT PRIMARY KEY NOT NULL, sealed BLOB NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* create_store_v2 =
    "CREATE TABLE store (id INTEGER PRIMARY KEY CHECK (id IN (1, 2)), body BLOB NOT NULL) STRICT";

std::map<std::string, std::string> tables_of(std::int64_t v) {
    if (v == 1) return {{"plain", create_plain_v1}, {"guarded", create_guarded_v1}};
    if (v == 2) return {{"store", create_store_v2}};
    return {};
}

void put_row(sqlite::Connection& db, std::int64_t id, const body::Bytes& blob) {
    sqlite::Statement put(db, "INSERT INTO store (id, body) VALUES (?1, ?2)");
    put.bind(1, id).bind_blob(2, blob);
    put.step();
}

void create_v2(sqlite::Connection& db, const body::Bytes& plain, const body::Bytes& guarded) {
    db.exec(create_store_v2);
    put_row(db, body::plain_row, plain);
    put_row(db, body::guarded_row, guarded);
}

// Every row of the version 1 tables, moved into the two blobs. A row the old tables' checks
// should have kept out (an edited file) does not hold a value and is left behind.
void from_v1(sqlite::Connection& db) {
    body::Bytes plain, guarded;
    {
        sqlite::Statement rows(db, "SELECT key, kind, value FROM plain");
        while (rows.step()) {
            const std::int64_t kind = rows.column_int(1), value = rows.column_int(2);
            if ((kind != 0 && kind != 1) || rows.column_type(2) != SQLITE_INTEGER || value < INT32_MIN ||
                value > INT32_MAX)
                continue;
            body::put_plain(plain, rows.column_text(0), static_cast<std::uint8_t>(kind),
                            static_cast<std::int32_t>(value));
        }
        // Sealed bytes move verbatim: one that fails its check still fails, and is still reported.
        sqlite::Statement sealed(db, "SELECT key, sealed FROM guarded");
        while (sealed.step()) body::put_guarded(guarded, sealed.column_text(0), sealed.column_blob(1));
    }
    db.exec("DROP TABLE plain");
    db.exec("DROP TABLE guarded");
    create_v2(db, plain, guarded);
}

}  // namespace

void migrate(sqlite::Connection& db, std::int64_t from) {
    db.exec("BEGIN IMMEDIATE");
    try {
        if (from < 1) {
            create_v2(db, {}, {});
            db.exec(("PRAGMA application_id = " + std::to_string(application_id)).c_str());
        } else if (from < 2) {
            from_v1(db);
        }
        // A version 3 adds its step here: else if (from < 3) { ... }
        db.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
        db.exec("COMMIT");
    } catch (...) {
        if (db.in_transaction()) {
            try {
                db.exec("ROLLBACK");
            } catch (const sqlite::Failure&) {
                // The connection gives up the transaction on its own.
            }
        }
        throw;
    }
}

std::string layout_problem(sqlite::Connection& db, std::int64_t of) {
    const std::map<std::string, std::string> expected = tables_of(of);
    std::map<std::string, std::string> found;
    sqlite::Statement objects(db, "SELECT type, name, sql FROM sqlite_schema");
    while (objects.step()) {
        const std::string name(objects.column_text(1));
        if (objects.column_type(2) == SQLITE_NULL || objects.column_text(0) != "table" || !expected.contains(name))
            return "holds an unexpected " + printable(objects.column_text(0)) + " '" + printable(name) + "'";
        found.emplace(name, std::string(objects.column_text(2)));
    }
    for (const auto& [name, sql] : expected) {
        const auto it = found.find(name);
        if (it == found.end()) return "lacks the table '" + name + "'";
        if (it->second != sql) return "has a table '" + name + "' of another layout";
    }
    return {};
}

}  // namespace engine::schema
