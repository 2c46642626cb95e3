// engine/storage/Schema.hpp — what a save file holds, and how an older one is brought up to date.
//
// Internal to engine/storage. A save is an SQLite database whose header carries our application
// id and whose user_version is the schema version. Version 1 has two tables:
//   plain   (key TEXT, kind 0 = int / 1 = float, value = the 32 bits; floats keep their IEEE-754
//            bits so every float, NaN and -0 included, comes back exactly)
//   guarded (key TEXT, sealed BLOB as described in Seal.hpp)
// Every change of layout goes through migrate(), the one place that knows older versions.
#pragma once

#include "engine/storage/Sqlite.hpp"

#include <cstdint>
#include <string>

namespace engine::schema {

inline constexpr std::int64_t version = 1;
inline constexpr std::int64_t application_id = 0x53545045;  // "STPE" in the database header

// Brings a database of schema version `from` (0 = empty) to `version` in one transaction.
void migrate(sqlite::Connection& db, std::int64_t from);

// What differs from the tables of `version` ("lacks the table 'plain'"); empty when nothing does.
std::string layout_problem(sqlite::Connection& db);

}  // namespace engine::schema
