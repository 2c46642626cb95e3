// TempDir: a folder under the system's temporary folder that lives as long as the object (the home
// of `run`'s throwaway save and of a replay's save copy), removed with everything in it.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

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
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace steppe::host
