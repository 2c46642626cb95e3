// engine/storage/Files.hpp — creating files atomically beside their final name.
//
// Internal to engine/storage. A new save and a new key file are first written completely to a
// temporary file in the same directory (owner-only permissions), flushed, and then linked to their
// final name, which never replaces an existing file. A crash leaves either no file or a whole one.
// The directory is flushed later, once for all the new names (Storage: at the first save).
#pragma once

#include <filesystem>
#include <vector>

namespace engine::files {

class TempFile {
public:
    // Creates "<dir>/.<name>.tmp-XXXXXX" with mode 0600; throws std::system_error.
    explicit TempFile(const std::filesystem::path& target);
    ~TempFile();  // removes the temporary name
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write_all(const void* bytes, std::size_t size);  // throws std::system_error
    // Flushes the file (unless `flush` is false: a throwaway file), then gives it the target name
    // unless that name exists. The directory is not flushed: the caller flushes it before anything
    // that depends on the name is acknowledged (until then a crash may lose the new name, never
    // leave a partial file under it). False when the target already existed (nothing was changed).
    bool publish(bool flush = true);

private:
    std::filesystem::path target_;
    std::filesystem::path path_;
    int fd_ = -1;
};

void sync_directory(const std::filesystem::path& dir);  // throws std::system_error

// Private copies of files in a fresh folder under the system's temporary folder, removed with it
// when this ends: how a save and its WAL on read-only media are read (SQLite cannot read a WAL
// it may not write beside).
class ScratchCopy {
public:
    // Copies each existing file of `files` into the folder, under its own name. Throws
    // std::system_error (filesystem_error) when the folder or a copy cannot be made.
    explicit ScratchCopy(const std::vector<std::filesystem::path>& files);
    ~ScratchCopy();
    ScratchCopy(const ScratchCopy&) = delete;
    ScratchCopy& operator=(const ScratchCopy&) = delete;
    std::filesystem::path operator/(const std::filesystem::path& name) const { return dir_ / name; }

private:
    std::filesystem::path dir_;
};

// Removes the temporary files ("<dir>/.<name>.tmp-XXXXXX", and the "-journal", "-wal" and "-shm"
// files of a database being built in one) that a process killed while creating `target` left behind. Call only while holding the save, so no creation is under way. Never throws;
// a file that cannot be removed stays.
void remove_stale_temps(const std::filesystem::path& target);

}  // namespace engine::files
