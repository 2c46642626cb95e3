// OutsideFiles: reading and writing the files a user names (settings, scene data, recordings,
// pictures), so that no such name can make the program hang, grow without bound or replace what
// is not an ordinary file.
//
// Reading: only a regular file opens (a folder, a device such as /dev/zero, a pipe or a socket is
// refused at once, without waiting on it); whole-file reads have a size limit, checked against the
// file's size before anything is read and again while reading (a file that grows is cut off).
// Writing: a target that exists must be a regular file; a device node, a symbolic link, a folder
// or a pipe is never replaced by a temporary-then-rename step, and the message says so.
// Errors are OutsideFileError, whose message starts with the file's name:
//   "/dev/zero: is a device, not a regular file"
//   "big.json: is 2147483648 bytes, more than the 1048576 bytes a settings file may hold"
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class OutsideFileError : public std::runtime_error {
public:
    enum class Kind { Unreadable, NotRegular, TooLarge };
    OutsideFileError(Kind kind, const std::filesystem::path& file, const std::string& reason)
        : std::runtime_error(file.string() + ": " + reason), kind_(kind), reason_(reason) {}
    Kind kind() const { return kind_; }
    const std::string& reason() const { return reason_; }  // the message without the file's name

private:
    Kind kind_;
    std::string reason_;
};

// What a name stands for, as lstat sees it (a symbolic link is not followed).
// "a folder", "a device", "a symbolic link", "a pipe", "a socket"; empty for a regular file or none.
std::string not_regular_kind(const std::filesystem::path& file);

// A regular file open for reading, read in order.
class InputFile {
public:
    // Throws OutsideFileError: "<file>: cannot be read" (missing, no permission) or "<file>: is a
    // folder, not a regular file" (also a device, a pipe, a socket).
    explicit InputFile(const std::filesystem::path& file);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::uint64_t size() const { return size_; }  // when it was opened
    // Up to `n` bytes into `out`; fewer only at the end of the file. Throws OutsideFileError.
    std::size_t read(char* out, std::size_t n);
    // The next read starts at byte `offset` of the file. Throws OutsideFileError.
    void seek(std::uint64_t offset);

private:
    std::filesystem::path file_;
    int fd_ = -1;
    std::uint64_t size_ = 0;
};

// The whole file, refused (OutsideFileError) when it is not a regular file or holds more than
// `max_bytes`; `what` names the kind in that message ("a settings file").
std::string read_whole_file(const std::filesystem::path& file, std::uint64_t max_bytes, std::string_view what);

// Throws OutsideFileError "<file>: is a device, not a regular file; it is not replaced" when
// `file` exists and is not a regular file. Call before writing a file beside it and renaming.
void check_replaceable(const std::filesystem::path& file);

}  // namespace engine
