/*
 * Looks a built mesh up by a hash of its input, first in a short in-memory list and then in a file
 * named after the hash, and puts fresh builds into both. A caller makes the key with nav_mesh_key,
 * asks find, and after a miss builds the tile and hands it to store. The mutex covers the list,
 * the folder and the hit counters but is released around file work, so slow disk access does not
 * block other threads. File trouble never throws away a mesh: it ends up as text in note, and the
 * caller goes on with a build or with the entry in memory.
 */
#include "engine/nav/NavMeshCache.hpp"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <DetourNavMesh.h>
#include <unistd.h>
#include <xxhash.h>

namespace engine {

namespace {

constexpr char magic[8] = {'s', 't', 'p', 'n', 'a', 'v', 'm', '\0'};
constexpr std::uint32_t byte_order_mark = 0x01020304;
// magic, version, mark, key, stats (4 × i32, 6 × float), tile size, checksum
constexpr std::size_t header_bytes = 8 + 4 + 4 + 16 + 16 + 24 + 8 + 8;
// The fields add up to 88 bytes, so the checksum sits at byte 80 and the tile starts at byte 88. A
// change to the fields must change header_bytes, header() and read_file together.
constexpr std::size_t checksum_at = header_bytes - 8;

// Appends the value's raw bytes, so the argument's type decides how wide the field is in the file.
// Only types without padding or pointers belong here.
template <class T> void put(std::vector<unsigned char>& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Copies with memcpy because a field may stand at any alignment, then moves p past it. Nothing
// checks the end of the buffer, so the caller must have made sure that enough bytes remain.
template <class T> T take(const unsigned char*& p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// Gives the first 80 bytes of the file; write_file appends the checksum, which has to cover these
// bytes. stats.bytes is not written, since the tile size already tells it.
std::vector<unsigned char> header(const NavMeshKey& key, const NavMeshStats& stats, std::uint64_t tile_size) {
    std::vector<unsigned char> out(magic, magic + sizeof magic);
    put(out, NavMeshCache::file_version);
    put(out, byte_order_mark);
    put(out, key.low);
    put(out, key.high);
    // The cast fixes the width at four bytes, as read_file takes them back.
    for (const int v : {stats.cells_x, stats.cells_z, stats.polygons, stats.vertices})
        put(out, static_cast<std::int32_t>(v));
    for (const glm::vec3& v : {stats.min, stats.max})
        for (int i = 0; i < 3; ++i) put(out, v[i]);
    put(out, tile_size);
    return out;
}

// Feeding both parts to one state gives the hash of their bytes joined, without copying them into
// one buffer.
std::uint64_t checksum(const unsigned char* head, std::size_t head_size, const unsigned char* tile,
                       std::size_t tile_size) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, head, head_size);
    XXH3_64bits_update(state, tile, tile_size);
    const std::uint64_t sum = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return sum;
}

// The tile's own header: Detour's magic and version, as dtNavMesh::init checks them.
bool readable_tile(const std::vector<unsigned char>& tile) {
    // Too short a tile is refused first, or the copy below would read past its end.
    if (tile.size() < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, tile.data(), sizeof h);
    return h.magic == DT_NAVMESH_MAGIC && h.version == DT_NAVMESH_VERSION;
}

}  // namespace

std::string NavMeshKey::hex() const {
    // Two halves of 16 digits and the closing zero. Leading zeros are kept, so high 1 and low 0xab
    // give fifteen zeros, 1, fourteen zeros, ab, and each name has the same length.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}

// Hashes raw bytes in a fixed order; another order gives other keys and orphans the files already
// kept. box_sources and blocked_sources are left out because they only name boxes in errors, so
// the same geometry under other numbers still finds its mesh.
NavMeshKey nav_mesh_key(const NavBuildInput& input, const NavBuildSettings& s) {
    XXH3_state_t* state = XXH3_createState();
    XXH3_128bits_reset(state);
    const auto add = [state](const void* data, std::size_t size) { XXH3_128bits_update(state, data, size); };
    const std::uint32_t versions[2] = {nav_build_version, static_cast<std::uint32_t>(DT_NAVMESH_VERSION)};
    add(versions, sizeof versions);
    const float settings[6] = {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.agent_climb, s.max_slope};
    add(settings, sizeof settings);
    // Each list with its length first, so the same bytes split otherwise hash otherwise.
    const auto add_list = [&add](const auto& list) {
        const std::uint64_t n = list.size();
        add(&n, sizeof n);
        for (const auto& item : list) add(&item, sizeof item);
    };
    add_list(input.vertices);
    add_list(input.triangles);
    add_list(input.walkable);
    const std::uint64_t blocked = input.blocked.size();
    add(&blocked, sizeof blocked);
    // The fields go in one by one, so the hash covers exactly the corners and the two heights.
    for (const NavBuildInput::Blocked& b : input.blocked) {
        for (const glm::vec3& c : b.footprint) add(&c, sizeof c);
        add(&b.min_y, sizeof b.min_y);
        add(&b.max_y, sizeof b.max_y);
    }
    const XXH128_hash_t hash = XXH3_128bits_digest(state);
    XXH3_freeState(state);
    return NavMeshKey{hash.low64, hash.high64};
}

NavMeshCache::NavMeshCache(std::size_t capacity) : capacity_(capacity) {}

NavMeshCache& NavMeshCache::shared() {
    static NavMeshCache cache;
    return cache;
}

void NavMeshCache::set_folder(std::filesystem::path folder) {
    const std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
}

// Returns a copy made under the lock, so a set_folder on another thread cannot change the path
// while it is in use.
std::filesystem::path NavMeshCache::folder() const {
    const std::lock_guard lock(mutex_);
    return folder_;
}

// Takes the mutex through folder(), and std::mutex is not recursive: calling this, read_file or
// write_file with the mutex held would deadlock.
std::filesystem::path NavMeshCache::file_for(const NavMeshKey& key) const {
    const std::filesystem::path dir = folder();
    return dir.empty() ? dir : dir / (key.hex() + ".nav");
}

std::uint64_t NavMeshCache::memory_hits() const {
    const std::lock_guard lock(mutex_);
    return memory_hits_;
}

std::uint64_t NavMeshCache::file_hits() const {
    const std::lock_guard lock(mutex_);
    return file_hits_;
}

void NavMeshCache::keep(const NavMeshKey& key, const Entry& entry) {
    if (capacity_ == 0) return;
    // An older entry for the key goes first, so a key stands in the list once even when two
    // threads read the same file at the same time. With a capacity of 8, a ninth key then drops
    // the one unused for longest.
    std::erase_if(recent_, [&key](const auto& kept) { return kept.first == key; });
    recent_.emplace_front(key, entry);
    while (recent_.size() > capacity_) recent_.pop_back();
}

std::optional<NavMeshCache::Entry> NavMeshCache::find(const NavMeshKey& key, std::string& note) {
    note.clear();
    {
        const std::lock_guard lock(mutex_);
        for (auto it = recent_.begin(); it != recent_.end(); ++it)
            if (it->first == key) {
                // Splicing relinks the node at the front without copying it, which keeps the list
                // in order of use. The returned entry shares the tile, so it stays valid after the
                // list drops it.
                recent_.splice(recent_.begin(), recent_, it);
                ++memory_hits_;
                return recent_.front().second;
            }
    }
    // Runs after the block above has released the mutex, which file_for needs.
    std::optional<Entry> entry = read_file(key, note);
    if (entry) {
        const std::lock_guard lock(mutex_);
        ++file_hits_;
        keep(key, *entry);
    }
    return entry;
}

NavMeshCache::Entry NavMeshCache::store(const NavMeshKey& key, std::vector<unsigned char> tile,
                                        const NavMeshStats& stats, std::string& note) {
    note.clear();
    Entry entry{std::make_shared<const std::vector<unsigned char>>(std::move(tile)), stats};
    {
        // Memory comes before the file, so the mesh is kept for this run even if the write fails.
        const std::lock_guard lock(mutex_);
        keep(key, entry);
    }
    write_file(key, entry, note);
    return entry;
}

std::optional<NavMeshCache::Entry> NavMeshCache::read_file(const NavMeshKey& key, std::string& note) const {
    const std::filesystem::path path = file_for(key);
    if (path.empty()) return std::nullopt;
    std::error_code ec;
    // Looks at the path itself and does not follow a link, so a link is refused below. A missing
    // file is an ordinary miss and leaves note empty.
    const std::filesystem::file_status there = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(there)) return std::nullopt;
    const auto refuse = [&](const std::string& why) {
        note = "Navigation: the cache file " + path.string() + " " + why + "; the mesh is built again";
        return std::nullopt;
    };
    if (!std::filesystem::is_regular_file(there)) return refuse("is not a regular file");
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return refuse("cannot be read (" + ec.message() + ")");
    // Checked before the buffer is allocated, so a huge file cannot claim that much memory.
    // Exactly 67,108,864 bytes still passes.
    if (size > max_file_bytes)
        return refuse("is larger than a mesh cache file may be (" + std::to_string(max_file_bytes) + " bytes)");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A file that failed to open or became shorter since its size was taken ends here too.
    if (!in || in.gcount() != static_cast<std::streamsize>(bytes.size())) return refuse("cannot be read");
    if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0)
        return refuse("is foreign: not a navigation mesh cache file");
    if (bytes.size() < header_bytes) return refuse("is damaged: shorter than its header");
    const unsigned char* p = bytes.data() + sizeof magic;
    const auto version = take<std::uint32_t>(p);
    const auto mark = take<std::uint32_t>(p);
    // The mark is tested before the version because the other byte order garbles both: version 1
    // would read as 16777216 and be reported as stale.
    if (mark != byte_order_mark) return refuse("is foreign: written on a machine of another byte order");
    if (version != file_version)
        return refuse("is stale: format " + std::to_string(version) + ", this program reads format " +
                      std::to_string(file_version));
    // From here the fields are taken in the order header() puts them; the length check above
    // covers them all.
    NavMeshKey stored;
    stored.low = take<std::uint64_t>(p);
    stored.high = take<std::uint64_t>(p);
    if (!(stored == key)) return refuse("is foreign: it holds the mesh of another geometry (" + stored.hex() + ")");
    NavMeshStats stats;
    stats.cells_x = take<std::int32_t>(p);
    stats.cells_z = take<std::int32_t>(p);
    stats.polygons = take<std::int32_t>(p);
    stats.vertices = take<std::int32_t>(p);
    for (glm::vec3* v : {&stats.min, &stats.max})
        for (int i = 0; i < 3; ++i) (*v)[i] = take<float>(p);
    const auto tile_size = take<std::uint64_t>(p);
    const auto sum = take<std::uint64_t>(p);
    // The subtraction cannot wrap, as the file holds at least its 88 header bytes. A file of 1,088
    // bytes must therefore give a tile size of 1,000.
    if (tile_size != bytes.size() - header_bytes)
        return refuse("is damaged: its header gives " + std::to_string(tile_size) + " bytes of mesh, it holds " +
                      std::to_string(bytes.size() - header_bytes));
    // Covers bytes 0 to 79 and everything from 88 on, skipping the stored sum itself, just as
    // write_file computed it.
    if (sum != checksum(bytes.data(), checksum_at, bytes.data() + header_bytes, bytes.size() - header_bytes))
        return refuse("is damaged: its checksum does not match its contents");
    std::vector<unsigned char> tile(bytes.begin() + static_cast<std::ptrdiff_t>(header_bytes), bytes.end());
    if (!readable_tile(tile)) return refuse("is damaged: its mesh is not in the form this program reads");
    stats.bytes = tile.size();
    return Entry{std::make_shared<const std::vector<unsigned char>>(std::move(tile)), stats};
}

void NavMeshCache::write_file(const NavMeshKey& key, const Entry& entry, std::string& note) const {
    const std::filesystem::path path = file_for(key);
    if (path.empty()) return;
    static std::atomic<std::uint64_t> serial{0};
    std::filesystem::path temporary = path;
    // The process id separates programs sharing the folder, the counter separates threads and
    // writes within one. The name stays in the target's folder, so the rename does not cross file
    // systems.
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    // Also serves failures before the temporary file exists, as removing a missing file does
    // nothing.
    const auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        note = "Navigation: the cache file " + path.string() + " could not be written (" + why + ")";
    };
    std::error_code ec;
    // Only a regular file is replaced: a link or a device node standing there is left alone.
    const std::filesystem::file_status there = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::exists(there) && !std::filesystem::is_regular_file(there))
        return fail("something that is not a regular file stands there");
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail(ec.message());
    const std::vector<unsigned char>& tile = *entry.tile;
    std::vector<unsigned char> head = header(key, entry.stats, tile.size());
    // The sum is computed while head is still 80 bytes long, and only then appended.
    put(head, checksum(head.data(), head.size(), tile.data(), tile.size()));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
        out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is tested
        // afterwards and before the rename.
        out.close();
        if (!out) return fail("writing " + temporary.string() + " failed");
    }
    // A cache needs no sync: a file torn by a power cut fails its checksum and is built again.
    std::filesystem::rename(temporary, path, ec);
    if (ec) return fail(ec.message());
}

}  // namespace engine
