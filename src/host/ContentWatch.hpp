// ContentWatch: tells when the content files (host/LiveContent.hpp) or the settings file change on
// disk, so that a playing game can read them again.
//
// Rules:
// - It watches (Linux inotify) the content folder, its scenes/, templates/ and animators/ (one
//   made later is watched from then on) and the settings file's folder. A file written in place,
//   renamed onto, made or removed counts; names that are no content file (an editor's temporary
//   "Menu.json~", ".Menu.json.swp", "4913"), and files of other folders, do not.
// - poll() never blocks: it takes the events that came and returns the changed files only once
//   no event has come for `settle` (an editor's save is a burst: a temporary file written, then
//   renamed), each name once, in name order; the settings file by its path as given, content
//   files by their names in the content folder ("scenes/Menu.json"). A lost burst (the queue
//   overflowed) reads as every watched folder's name.
// - When inotify cannot be had, watching() is false and why() says why; poll() returns nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace steppe::host {

class ContentWatch {
public:
    static constexpr std::chrono::milliseconds default_settle{100};

    ContentWatch(const std::filesystem::path& content_dir, const std::filesystem::path& settings_file,
                 std::chrono::milliseconds settle = default_settle);
    ~ContentWatch();
    ContentWatch(const ContentWatch&) = delete;
    ContentWatch& operator=(const ContentWatch&) = delete;

    bool watching() const { return fd_ >= 0; }
    const std::string& why() const { return why_; }

    std::vector<std::string> poll();

private:
    struct Watched {
        std::string prefix;  // "" for the content folder, "scenes/", ...; the settings folder: none
        bool settings_folder = false;
        bool content_root = false;
    };
    void add(const std::filesystem::path& folder, const std::string& prefix, bool content_root, bool settings);
    void take(int wd, std::uint32_t mask, const std::string& name);

    int fd_ = -1;
    std::string why_;
    std::filesystem::path content_dir_;
    std::filesystem::path settings_file_;
    std::map<int, Watched> watched_;
    std::set<std::string> pending_;
    std::chrono::steady_clock::time_point last_event_;
    std::chrono::milliseconds settle_;
};

}  // namespace steppe::host
