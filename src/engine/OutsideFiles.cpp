/*
 * Opens, reads and checks files by name, turning failures and unsuitable file types into
 * OutsideFileError. InputFile owns the descriptor from a successful constructor to its destructor,
 * and read_whole_file builds on it to enforce a size limit. check_replaceable looks only at the
 * name, through lstat, and opens nothing.
 */
#include "engine/OutsideFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// The empty string means a regular file, which check_replaceable relies on. The symbolic link case
// arises only from lstat, because open follows links and fstat then describes the target.
const char* kind_of(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

}  // namespace

std::string not_regular_kind(const std::filesystem::path& file) {
    // A failed lstat gives the same empty answer as a regular file, so an empty result does not
    // prove that the file exists.
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return {};
    return kind_of(st.st_mode);
}

InputFile::InputFile(const std::filesystem::path& file) : file_(file) {
    // Non-blocking, so that opening a pipe nobody writes does not wait; reads of a regular file
    // never block anyway.
    fd_ = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0)
        throw OutsideFileError(OutsideFileError::Kind::Unreadable, file,
                               std::string("cannot be read (") + std::strerror(errno) + ")");
    // The type is read from the open descriptor, not the name, so it describes the very file that
    // will be read.
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        // close may overwrite errno, so it is saved first. The close has to be done by hand
        // because a constructor that throws never runs its destructor.
        const int saved = errno;
        ::close(fd_);
        throw OutsideFileError(OutsideFileError::Kind::Unreadable, file,
                               std::string("cannot be read (") + std::strerror(saved) + ")");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw OutsideFileError(OutsideFileError::Kind::NotRegular, file,
                               std::string("is ") + kind_of(st.st_mode) + ", not a regular file");
    }
    size_ = static_cast<std::uint64_t>(st.st_size);
}

InputFile::~InputFile() { ::close(fd_); }

std::size_t InputFile::read(char* out, std::size_t n) {
    std::size_t got = 0;
    // One read call may return less than asked, so the loop goes on until `n` bytes are in or a
    // read returns 0, the end of the file.
    while (got < n) {
        const ssize_t r = ::read(fd_, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0)
            throw OutsideFileError(OutsideFileError::Kind::Unreadable, file_,
                                   std::string("cannot be read (") + std::strerror(errno) + ")");
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

void InputFile::seek(std::uint64_t offset) {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
        throw OutsideFileError(OutsideFileError::Kind::Unreadable, file_,
                               std::string("cannot be read (") + std::strerror(errno) + ")");
}

std::string read_whole_file(const std::filesystem::path& file, std::uint64_t max_bytes, std::string_view what) {
    InputFile in(file);
    const auto too_big = [&](const std::string& size) {
        return OutsideFileError(OutsideFileError::Kind::TooLarge, file,
                                "is " + size + " bytes, more than the " + std::to_string(max_bytes) + " bytes " +
                                    std::string(what) + " may hold");
    };
    if (in.size() > max_bytes) throw too_big(std::to_string(in.size()));
    std::string text(static_cast<std::size_t>(in.size()), '\0');
    // Shortens the text if the file shrank after it was opened; the probe for growth below is then
    // skipped.
    text.resize(in.read(text.data(), text.size()));
    char extra = 0;
    if (text.size() == in.size() && in.read(&extra, 1) == 1) {
        // It grew while it was read: read on only up to the limit.
        text.push_back(extra);
        constexpr std::size_t chunk = 1 << 16;
        // With a limit of 100, a file grown from 100 to 101 bytes skips this loop, as the extra
        // byte already makes 101, and is refused below. Otherwise the text passes the limit by at
        // most one chunk before reading stops.
        while (text.size() <= max_bytes) {
            const std::size_t before = text.size();
            text.resize(before + chunk);
            text.resize(before + in.read(text.data() + before, chunk));
            if (text.size() == before) break;
        }
        if (text.size() > max_bytes) throw too_big("more than " + std::to_string(max_bytes));
    }
    return text;
}

void check_replaceable(const std::filesystem::path& file) {
    const std::string kind = not_regular_kind(file);
    if (!kind.empty())
        throw OutsideFileError(OutsideFileError::Kind::NotRegular, file,
                               "is " + kind + ", not a regular file; it is not replaced");
}

}  // namespace engine
