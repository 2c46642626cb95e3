// engine/storage/KeyFile.hpp — the file that keeps the guarded store's key.
//
// Internal to engine/storage. The file holds exactly the 32 raw key bytes, owner-only (0600). It
// is made once, atomically, by the first save that commits without one; later opens read it.
// Neither the key nor any part of it ever appears in a message.
#pragma once

#include "engine/storage/Seal.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace engine::key_file {

// The key kept in `file`; throws StorageError naming the file when it cannot be read or does not
// hold exactly 32 bytes. `warn` hears about a key file that others may read.
seal::Key read(const std::filesystem::path& file, const std::function<void(const std::string&)>& warn);

// Writes `key` to `file` (0600, atomically, the file flushed unless not `durable`; its folder is
// the caller's to flush); false (nothing written) when the file exists already, as when another
// store made it meanwhile. Throws std::system_error.
bool write(const std::filesystem::path& file, const seal::Key& key, bool durable);

}  // namespace engine::key_file
