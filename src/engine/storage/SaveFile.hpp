// engine/storage/SaveFile.hpp — recognising and creating save files before SQLite opens them.
//
// Internal to engine/storage. The first 100 bytes of an SQLite file are its header; reading them
// with plain file reads tells "not a database", "another program's database" and "a newer
// schema" apart without SQLite ever touching (and perhaps recovering or rewriting) the file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {
class StorageError;
}

namespace engine::save_file {

// "save file '<save>' <problem>", naming `save` as the file.
StorageError error(const std::filesystem::path& save, const std::string& problem);

// Throws StorageError naming `save` unless it starts with the header of one of our saves whose
// schema this program reads.
void check_header(const std::filesystem::path& save);

// Throws StorageError naming `save` unless `application_id` is ours and `version` one this program
// reads. For the header's values and for those SQLite reports once it has the WAL's last commit.
void check_identity(const std::filesystem::path& save, std::int64_t application_id, std::int64_t version);

// Writes an empty save of the current schema to `save` (folders made as needed), atomically: a
// crash leaves no save or a complete one. One flush of the file (none unless `durable`); the
// caller flushes the folder before the first save is acknowledged (a crash before that may lose
// the new, empty save, nothing else). Does nothing when the file appeared meanwhile. Empty
// when done; when the media takes no writes (read-only, full, over the file-size limit), what
// stopped it ("cannot be created (...)"), with nothing left behind. Throws StorageError naming
// `save` for any other problem.
std::string create(const std::filesystem::path& save, bool durable);

}  // namespace engine::save_file
