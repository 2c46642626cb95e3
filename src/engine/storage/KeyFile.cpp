/*
 * Loads and stores the raw bytes of a key file. read() checks the opened file before taking in any
 * byte and returns a key only once the whole array is filled. write() leaves atomic creation to
 * TempFile, whose result tells whether this call made the file.
 */
#include "engine/storage/KeyFile.hpp"

#include "engine/storage/Files.hpp"
#include "engine/storage/Storage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine::key_file {
namespace {

StorageError key_error(const std::filesystem::path& file, const std::string& problem) {
    return StorageError("key file '" + file.string() + "' " + problem, file);
}

// Closes the descriptor on each way out of read(), throws included; a copy would close the same
// number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

seal::Key read(const std::filesystem::path& file, const std::function<void(const std::string&)>& warn) {
    const Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw key_error(file, std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    // Asking the descriptor, not the path, ties the type, size and mode to the very file being
    // read, even if the name is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) throw key_error(file, std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw key_error(file, "is not a regular file");
    if (st.st_size != static_cast<off_t>(seal::key_size))
        throw key_error(file, "holds " + std::to_string(st.st_size) + " bytes; a key file holds exactly " +
                                  std::to_string(seal::key_size));
    seal::Key key;
    std::size_t got = 0;
    while (got < key.size()) {
        const ssize_t n = ::read(fd.get(), key.data() + got, key.size() - got);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the file shrank after the size check. Part of the key may already be in
        // memory, so it is wiped before the throw.
        if (n <= 0) {
            seal::wipe(key);
            throw key_error(file, n == 0 ? "ended early" : std::string("cannot be read: ") + std::strerror(errno));
        }
        got += static_cast<std::size_t>(n);
    }
    // Mode 0644 leaves 044 under this mask, so `warn` is told "0644"; the key is still returned.
    if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0 && warn) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        warn("key file '" + file.string() + "' may be read by other users (mode " + mode + "); it should be 0600");
    }
    return key;
}

bool write(const std::filesystem::path& file, const seal::Key& key, bool durable) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    files::TempFile temp(file);
    temp.write_all(key.data(), key.size());
    return temp.publish(durable);
}


}  // namespace engine::key_file
