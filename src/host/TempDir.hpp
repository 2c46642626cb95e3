// TempDir: a folder under the system's temporary folder that lives as long as the object (the home
// of `run`'s throwaway save and of a replay's save copy), removed with everything in it.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "host/Host.hpp"

namespace steppe::host {

class TempDir {
public:
    // `prefix` names the folder ("steppe-run"); `what` says what it is for, in the StartupError
    // thrown when none can be made.
    TempDir(const std::string& prefix, const std::string& what) {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw StartupError("no temporary folder could be made for " + what);
        path_ = pattern;
        made_ = true;
    }
    // Made later, by make(), or never: the folder's name is drawn now (128 random bits, so nobody
    // can make it first but by chance).
    struct Later {};
    TempDir(const std::string& prefix, Later) {
        std::random_device random;
        std::string name = prefix + "-";
        for (int i = 0; i < 4; ++i) {
            const auto part = static_cast<std::uint32_t>(random());
            for (int shift = 28; shift >= 0; shift -= 4) name += "0123456789abcdef"[(part >> shift) & 0xf];
        }
        path_ = std::filesystem::temp_directory_path() / name;
    }
    ~TempDir() {
        if (!made_) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

    // Makes the folder drawn for later, private to this user (once; at once for the other
    // constructor). A folder of that name that is already there is not taken: std::system_error.
    void make() {
        if (made_) return;
        if (::mkdir(path_.c_str(), 0700) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot make the folder " + path_.string());
        made_ = true;
    }

private:
    std::filesystem::path path_;
    bool made_ = false;
};

}  // namespace steppe::host
