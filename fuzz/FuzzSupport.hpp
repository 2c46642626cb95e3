// Shared pieces of the fuzz targets: a private working folder, files written from the input, a
// content folder made of links to the shipped content, and the host run in-process.
//
// Each target is a libFuzzer entry point (LLVMFuzzerTestOneInput) over one kind of file the
// program reads from outside. A crash, a sanitizer report, a hang or a leak is a finding; a clear
// error about the input is the expected outcome for most inputs.
#pragma once

#include "host/Cli.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fuzz {

namespace fs = std::filesystem;

// The shipped content of the source tree this target was built from.
inline fs::path shipped_content() { return fs::path(STEPPE_SOURCE_DIR) / "content"; }

// A folder of this process under the system's temporary folder, removed when the process exits
// normally.
inline const fs::path& work_dir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "steppe-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(work_dir(), ec);
        });
        return fs::path(pattern);
    }();
    return dir;
}

inline void write_file(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void write_file(const fs::path& file, std::string_view text) {
    write_file(file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// A content folder under the working folder whose templates, animators and items are the shipped
// ones (linked), with a scenes/ folder of its own holding links to every shipped scene but the
// catalogue, and a catalogue of `catalogue` (a JSON array of scene names).
inline fs::path linked_content(const std::string& name, const std::string& catalogue) {
    const fs::path dir = work_dir() / name;
    const fs::path from = shipped_content();
    fs::create_directories(dir / "scenes");
    for (const char* part : {"templates", "animators", "items.json"})
        if (!fs::exists(dir / part)) fs::create_symlink(from / part, dir / part);
    for (const auto& entry : fs::directory_iterator(from / "scenes")) {
        const fs::path link = dir / "scenes" / entry.path().filename();
        if (entry.path().filename() != "catalogue.json" && !fs::exists(link)) fs::create_symlink(entry.path(), link);
    }
    write_file(dir / "scenes" / "catalogue.json", "{\"format\": 1, \"scenes\": " + catalogue + "}");
    return dir;
}

// Runs the command line in-process, its output discarded; returns the exit status.
inline int run(const std::vector<std::string>& args, const std::string& console = {}) {
    std::istringstream in(console);
    std::ostringstream out, err;
    return steppe::host::run_cli(args, in, out, err);
}

}  // namespace fuzz
