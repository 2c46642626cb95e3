/*
 * Builds files under temporary names beside their target and gives them the final name once
 * complete, with helpers for directory flushing, scratch copies and cleanup. A TempFile is filled
 * through write_all or by its path, then published; its destructor drops the temporary name
 * whether or not that happened. remove_stale_temps matches the name pattern the constructor uses,
 * so the two must change together.
 */
#include "engine/storage/Files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::files {
namespace {

[[noreturn]] void throw_errno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

TempFile::TempFile(const std::filesystem::path& target) : target_(target) {
    // A bare name such as "a.save" has an empty parent path, so "." stands in. The temporary must
    // share the target's directory because link() cannot cross filesystems.
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    std::string pattern = (dir / std::string(".").append(target.filename().string()).append(".tmp-XXXXXX")).string();
    // mkostemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw_errno("cannot create a temporary file in '" + dir.string() + "'");
    path_ = name.data();
    if (::fchmod(fd_, S_IRUSR | S_IWUSR) != 0) throw_errno("cannot restrict '" + path_.string() + "'");
}

TempFile::~TempFile() {
    if (fd_ >= 0) ::close(fd_);
    ::unlink(path_.c_str());
}

void TempFile::write_all(const void* bytes, std::size_t size) {
    const auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t n = ::write(fd_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw_errno("cannot write '" + path_.string() + "'");
        // write() may take fewer bytes than asked: if 60 of 100 go out, the next turn sends the
        // other 40.
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool TempFile::publish(bool flush) {
    // The flush comes before link(), or a crash could leave the final name on incomplete contents.
    if (flush && ::fdatasync(fd_) != 0) throw_errno("cannot flush '" + path_.string() + "'");
    // link() never replaces an existing name, unlike rename().
    if (::link(path_.c_str(), target_.c_str()) != 0) {
        if (errno == EEXIST) return false;
        throw_errno("cannot create '" + target_.string() + "'");
    }
    return true;
}

void sync_directory(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw_errno("cannot open directory '" + dir.string() + "'");
    const int rc = ::fsync(fd);
    // close() may overwrite errno, and the throw below must report why fsync failed.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (rc != 0) throw_errno("cannot flush directory '" + dir.string() + "'");
}

ScratchCopy::ScratchCopy(const std::vector<std::filesystem::path>& files) {
    std::string pattern = (std::filesystem::temp_directory_path() / "steppe-read-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw_errno("cannot create a temporary folder");
    dir_ = pattern;
    try {
        for (const auto& file : files)
            if (std::filesystem::exists(file)) std::filesystem::copy_file(file, dir_ / file.filename());
    } catch (...) {
        // A constructor that throws gets no destructor call, so the partly filled folder is
        // removed here.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        throw;
    }
}

ScratchCopy::~ScratchCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void remove_stale_temps(const std::filesystem::path& target) {
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    constexpr std::size_t suffix = 6;  // the XXXXXX of mkostemp
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // For target "a.save" the prefix has 12 characters, so ".a.save.tmp-Ab12Cd-wal" leaves
        // "-wal" after the first 18 and matches. The length test also keeps the substr below in
        // range.
        if (name.size() < prefix.size() + suffix || name.compare(0, prefix.size(), prefix) != 0) continue;
        // The database SQLite was building in it may have left its journal, WAL or WAL index.
        const std::string_view rest = std::string_view(name).substr(prefix.size() + suffix);
        if (!rest.empty() && rest != "-journal" && rest != "-wal" && rest != "-shm") continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
    }
}

}  // namespace engine::files
