#include "engine/storage/Schema.hpp"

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

}  // namespace

void migrate(sqlite::Connection& db, std::int64_t from) {
    db.exec("BEGIN IMMEDIATE");
    try {
        if (from < 1) {
            db.exec(create_plain_v1);
            db.exec(create_guarded_v1);
            db.exec(("PRAGMA application_id = " + std::to_string(application_id)).c_str());
        }
        // A version 2 adds its step here: if (from < 2) { ... }
        db.exec(("PRAGMA user_version = " + std::to_string(version)).c_str());
        db.exec("COMMIT");
    } catch (...) {
        if (db.in_transaction()) db.exec("ROLLBACK");
        throw;
    }
}

std::string layout_problem(sqlite::Connection& db) {
    const std::map<std::string, std::string> expected = {{"plain", create_plain_v1}, {"guarded", create_guarded_v1}};
    std::map<std::string, std::string> found;
    sqlite::Statement objects(db, "SELECT type, name, sql FROM sqlite_schema");
    while (objects.step()) {
        const std::string name(objects.column_text(1));
        if (objects.column_type(2) == SQLITE_NULL || objects.column_text(0) != "table" || !expected.contains(name))
            return "holds an unexpected " + std::string(objects.column_text(0)) + " '" + name + "'";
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
