// LiveContent: a running game's content read again, as the command `reload` does it.
//
// The files a reload reads again (content files): under the content folder, scenes/*.json (the
// catalogue among them), templates/*.json, animators/*.json and items.json; and the settings
// file, when one is used. A reload:
// 1. reads every content file (regular files only, each at most max_file_bytes; a name starting
//    with '.' is an editor's and not read) and the settings file, and notes which changed (their
//    size or time) since the last good reload, or the start (added and removed ones too);
// 2. checks before anything changes, each with a fresh reader: the settings (the command line's
//    --setting values over the file's), the catalogue, the active scene as a build composes it
//    (its base scene and templates), every scene file that changed, every template, every
//    animator controller and the item catalogue. The first problem is the reload's error, worded
//    as the loaders word it (the file and the JSON pointer), and the running scene is left as it
//    was;
// 3. then takes them: the new settings, a fresh scene library, the animator controllers and the
//    item catalogue forgotten so that they are read again, and the active scene built again at
//    once (reloads run between frames, where the end of a frame changes scenes), as a scene
//    change would: its objects anew from the files, the player where the scene puts it, their
//    start() in the next frame; objects kept across scenes, the store (unsaved writes too) and
//    background loads under way stay as they are.
// A reload changes nothing before its checks pass, so a failed one leaves the game untouched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace steppe::host {

// A reload that cannot be taken; the message names the file (and the JSON pointer) at fault.
class ReloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every content file of a folder, by its name relative to the folder ("scenes/Menu.json"), with
// its bytes; and what could not be read ("scenes/Big.json: is 99999999 bytes, more than ...").
struct ContentFiles {
    static constexpr std::uint64_t max_file_bytes = std::uint64_t{32} << 20;
    std::map<std::string, std::string> files;
    std::vector<std::string> problems;
};
ContentFiles read_content_files(const std::filesystem::path& content_dir);

// Whether `name` names a content file: a relative path of plain parts (no "..", no absolute
// path, no part starting with '.') that is items.json or a .json file right in scenes/,
// templates/ or animators/.
bool is_content_file(std::string_view name);

class LiveContent {
public:
    // What the game reads: the content folder, the settings file (empty: none) and the command
    // line's settings over it. What is there now is what the last load read.
    LiveContent(std::filesystem::path content_dir, std::filesystem::path settings_file,
                nlohmann::json setting_overrides);

    struct Outcome {
        std::string scene;                 // the scene loaded again
        std::vector<std::string> changed;  // the files that differ from the last load, in name order
    };
    // Throws ReloadError, leaving the runtime as it was.
    Outcome reload(engine::Runtime& runtime);

private:
    std::filesystem::path content_dir_;
    std::filesystem::path settings_file_;
    nlohmann::json setting_overrides_;
    // The content files as the last good reload (or the start) saw them: their size and time.
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t time = 0;  // the last change, in nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static std::optional<Stamp> stamp(const std::filesystem::path& file);
    std::map<std::string, Stamp> stamps() const;  // of every content file there now

    // The files whose stamp differs from the last load's, in name order; the settings file last.
    std::vector<std::string> changes(const std::map<std::string, Stamp>& now) const;

    std::map<std::string, Stamp> loaded_;
    std::optional<Stamp> settings_loaded_;
};

}  // namespace steppe::host
