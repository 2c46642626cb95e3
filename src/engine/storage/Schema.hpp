// engine/storage/Schema.hpp — what a save file holds, and how an older one is brought up to date.
//
// Internal to engine/storage. A save is an SQLite database whose header carries our application
// id and whose user_version is the schema version.
//   Version 2 (current): one table `store` (id, body) with row 1 the plain store and row 2 the
//     guarded store, each packed into one blob as Body.hpp describes. A save rewrites only the
//     rows of the stores it changes: one page for a save of the game's usual size.
//   Version 1: a table per store, a row per key:
//     plain   (key TEXT, kind 0 = int / 1 = float, value = the 32 bits)
//     guarded (key TEXT, sealed BLOB as described in Seal.hpp)
// Sealed values stay bound to seal_version (their associated data), so migrating moves them
// verbatim, with no key needed. Every change of layout goes through migrate(), the one place that
// knows older versions.
#pragma once

#include "engine/storage/Sqlite.hpp"

#include <cstdint>
#include <string>

namespace engine::schema {

inline constexpr std::int64_t version = 2;
inline constexpr std::int64_t application_id = 0x53545045;  // "STPE" in the database header
inline constexpr std::uint32_t seal_version = 1;            // in every sealed value's associated data

// Brings a database of schema version `from` (0 = empty) to `version` in one transaction. The
// database must have passed layout_problem(db, from).
void migrate(sqlite::Connection& db, std::int64_t from);

// What differs from the tables of schema `of` ("lacks the table 'store'"); empty when nothing does.
// Version 0 expects no objects at all. Reads only: a refused file stays as it was.
std::string layout_problem(sqlite::Connection& db, std::int64_t of);

}  // namespace engine::schema
