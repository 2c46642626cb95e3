/*
 * Decides whether a file is a save this program can read, and builds new empty ones. check_header
 * takes the two identifying numbers from the raw header and passes them to check_identity, which
 * can also be called with values obtained elsewhere. create() builds the database in a TempFile,
 * closes it, then publishes it. It separates media that take no writes, returned as text, from
 * other failures, which are thrown.
 */
#include "engine/storage/SaveFile.hpp"

#include "engine/storage/Files.hpp"
#include "engine/storage/Schema.hpp"
#include "engine/storage/Sqlite.hpp"
#include "engine/storage/Storage.hpp"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::save_file {
namespace {

constexpr std::size_t header_size = 100;
constexpr char magic[] = "SQLite format 3";  // 16 bytes with its terminating zero
constexpr std::size_t user_version_at = 60;
constexpr std::size_t application_id_at = 68;

std::uint32_t big_endian_at(const std::array<unsigned char, header_size>& header, std::size_t at) {
    // Each byte is widened to 32 unsigned bits first, since shifting a promoted int left by 24
    // could reach the sign bit. Bytes 00 00 01 02 give 258.
    return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 | std::uint32_t{header[at + 2]} << 8 |
           std::uint32_t{header[at + 3]};
}

}  // namespace

StorageError error(const std::filesystem::path& save, const std::string& problem) {
    return StorageError("save file '" + save.string() + "' " + problem, save);
}

void check_header(const std::filesystem::path& save) {
    std::ifstream in(save, std::ios::binary);
    if (!in) throw error(save, std::string("cannot be read: ") + std::strerror(errno));
    std::array<unsigned char, header_size> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // A file shorter than the header only ends the read early, so the count tells an empty file
    // from a truncated or foreign one.
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) throw error(save, "is empty; it is not a steppe save (move it away to start a new one)");
    if (got < header.size() || std::memcmp(header.data(), magic, sizeof magic) != 0)
        throw error(save, "is not a steppe save: it is not an SQLite database");
    check_identity(save, static_cast<std::int32_t>(big_endian_at(header, application_id_at)),
                   static_cast<std::int32_t>(big_endian_at(header, user_version_at)));
}

void check_identity(const std::filesystem::path& save, std::int64_t application_id, std::int64_t version) {
    // The application id is tested first because another program's version number means nothing
    // here. Older schema versions pass; only newer ones are refused.
    if (application_id != schema::application_id)
        throw error(save, "is not a steppe save: it is an SQLite database of another program");
    if (version > schema::version)
        throw error(save, "was written by a newer steppe (schema version " + std::to_string(version) +
                              "; this one reads up to " + std::to_string(schema::version) + ")");
}

std::string create(const std::filesystem::path& save, bool durable) {
    try {
        if (save.has_parent_path()) std::filesystem::create_directories(save.parent_path());
        files::TempFile temp(save);
        {
            // The connection lives in its own block so that it is closed before publish() flushes
            // and links the file; otherwise the new name could lack what is still in the WAL.
            sqlite::Connection db(std::filesystem::absolute(temp.path()).string(), SQLITE_OPEN_READWRITE);
            // Nobody else sees the file before it is whole and flushed once below: no journal, no
            // syncs while it is built.
            db.exec("PRAGMA journal_mode = OFF");
            db.exec("PRAGMA synchronous = OFF");
            schema::migrate(db, 0);
            // This has to follow migrate(), whose transaction is committed by then: SQLite cannot
            // switch to WAL inside one.
            db.exec("PRAGMA journal_mode = WAL");  // kept in the header: every later open uses the WAL
        }                                          // closing checkpoints the WAL into the file and removes it
        temp.publish(durable);
    } catch (const sqlite::Failure& e) {
        // The low byte of an extended SQLite code is its primary code: SQLITE_IOERR_WRITE is 778,
        // and 778 & 0xff is 10, SQLITE_IOERR.
        const int primary = e.code() & 0xff;
        if (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_READONLY)
            return std::string("cannot be created (") + e.what() + ")";
        throw error(save, std::string("cannot be created: ") + e.what());
    } catch (const std::system_error& e) {  // also filesystem_error
        const std::error_code c = e.code();
        // std::errc has no name for an exceeded disk quota, so EDQUOT is compared by raw value.
        if (c == std::errc::read_only_file_system || c == std::errc::no_space_on_device ||
            c == std::errc::file_too_large || c.value() == EDQUOT)
            return std::string("cannot be created (") + e.what() + ")";
        throw error(save, std::string("cannot be created: ") + e.what());
    }
    return {};
}

}  // namespace engine::save_file
