// NavMeshCache: built navigation meshes kept by the geometry they were built from, so the same
// boxes and settings are built once.
//
// The key is a 128-bit hash of a build's whole input (every box's corners and kind, the blocked
// areas, the build settings, the builder's and Detour's versions): equal keys mean equal input,
// and the build is a pure function of its input, so a kept mesh is the mesh a build would make.
// Two levels:
//   - memory: the last `capacity` meshes, shared by every runtime of the program;
//   - a folder (optional): one file per key, "<32 hex digits>.nav", written whole to a temporary
//     file and renamed into place, so a reader sees an old file or a complete new one.
// A file is trusted only when everything in it checks out; otherwise it is ignored (the mesh is
// built again and the file replaced) and `note` says why, for the log:
//   - not a mesh cache file, or one written on a machine of another byte order (foreign)
//   - another file format version (stale)
//   - made for another key (foreign: a file copied or renamed)
//   - a size that does not match its header, a checksum that does not match its bytes, or tile
//     data Detour refuses (damaged)
// File layout, in the machine's byte order: "stpnavm\0", u32 format version, u32 byte-order mark
// 0x01020304, the key (two u64), the mesh's stats (four i32, six floats), u64 tile size, u64
// XXH3 checksum of everything before it and of the tile, then the tile (Detour's tile data).
// Thread-safe: a mutex guards the memory level; files are written under unique temporary names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuild.hpp"

namespace engine {

struct NavMeshKey {
    std::uint64_t low = 0, high = 0;
    bool operator==(const NavMeshKey&) const = default;
    std::string hex() const;  // 32 lower-case hex digits, high half first
};

NavMeshKey nav_mesh_key(const NavBuildInput& input, const NavBuildSettings& settings);

class NavMeshCache {
public:
    static constexpr std::uint32_t file_version = 1;
    static constexpr std::uintmax_t max_file_bytes = 64u << 20;  // bigger files are not read

    struct Entry {
        std::shared_ptr<const std::vector<unsigned char>> tile;  // Detour's tile data
        NavMeshStats stats;
    };

    // `capacity`: meshes kept in memory (0: none, only the folder).
    explicit NavMeshCache(std::size_t capacity = 8);

    // The program's cache, used by every Navigation unless one is given another.
    static NavMeshCache& shared();

    // Where files go; empty (the default): memory only.
    void set_folder(std::filesystem::path folder);
    std::filesystem::path folder() const;
    std::filesystem::path file_for(const NavMeshKey& key) const;  // empty without a folder

    // The mesh for `key`: from memory, else from its file (then kept in memory too). A file that
    // exists but is not trusted is reported in `note` ("" otherwise).
    std::optional<Entry> find(const NavMeshKey& key, std::string& note);
    // Keeps a freshly built mesh in memory and writes its file; a file that cannot be written is
    // reported in `note`. Returns the entry as kept.
    Entry store(const NavMeshKey& key, std::vector<unsigned char> tile, const NavMeshStats& stats, std::string& note);

    std::uint64_t memory_hits() const;
    std::uint64_t file_hits() const;

private:
    std::optional<Entry> read_file(const NavMeshKey& key, std::string& note) const;
    void write_file(const NavMeshKey& key, const Entry& entry, std::string& note) const;
    void keep(const NavMeshKey& key, const Entry& entry);  // with the mutex held

    mutable std::mutex mutex_;
    std::size_t capacity_;
    std::filesystem::path folder_;
    std::list<std::pair<NavMeshKey, Entry>> recent_;  // most recently used first
    std::uint64_t memory_hits_ = 0, file_hits_ = 0;
};

}  // namespace engine
