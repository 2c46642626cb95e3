/*
 * Turns inotify events on a handful of folders into a settled list of changed names. The
 * constructor opens a non-blocking descriptor, and add() records under each watch descriptor what
 * its folder means. poll() drains the descriptor and hands ordinary events to take(), which
 * filters them by that record and gathers names in pending_. The names leave together, once no
 * events have been read for the settle time. watched_ and pending_ are used without locking, so
 * calls on one object must not overlap.
 */
#include "host/ContentWatch.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "host/LiveContent.hpp"

namespace steppe::host {

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t file_events =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr std::array<const char*, 3> sub_folders = {"scenes", "templates", "animators"};

}  // namespace

ContentWatch::ContentWatch(const fs::path& content_dir, const fs::path& settings_file, std::chrono::milliseconds settle)
    : content_dir_(content_dir), settings_file_(settings_file), settle_(settle) {
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        why_ = std::string("inotify: ") + std::strerror(errno);
        return;
    }
    if (!content_dir_.empty()) {
        add(content_dir_, "", true, false);
        for (const char* folder : sub_folders) add(content_dir_ / folder, std::string(folder) + "/", false, false);
    }
    if (!settings_file_.empty()) {
        const fs::path folder = settings_file_.parent_path().empty() ? fs::path(".") : settings_file_.parent_path();
        add(folder, "", false, true);
    }
}

ContentWatch::~ContentWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void ContentWatch::add(const fs::path& folder, const std::string& prefix, bool content_root, bool settings) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), file_events | IN_ONLYDIR);
    if (wd < 0) {
        if (why_.empty()) why_ = folder.string() + ": " + std::strerror(errno);
        return;
    }
    // inotify gives the same descriptor for the same directory, so a second add() lands in the
    // entry of the first. The flags are therefore or-ed, and the settings call leaves the prefix
    // alone: a settings file inside scenes/ keeps the prefix "scenes/" and gains settings_folder.
    Watched& w = watched_[wd];  // the settings file's folder may be the content folder itself
    if (!settings) w.prefix = prefix;
    w.content_root = w.content_root || content_root;
    w.settings_folder = w.settings_folder || settings;
}

void ContentWatch::take(int wd, std::uint32_t mask, const std::string& name) {
    const auto it = watched_.find(wd);
    if (it == watched_.end()) return;
    const Watched w = it->second;
    if (w.settings_folder && name == settings_file_.filename().string()) pending_.insert(settings_file_.string());
    // Files may be written into a new folder before its watch exists, and those give no events
    // here. The folder's own name, such as "scenes/", is reported to cover them.
    if (w.content_root && (mask & IN_ISDIR)) {
        for (const char* folder : sub_folders)
            if (name == folder) {  // a content folder made (or moved) in: watched from now on
                add(content_dir_ / folder, std::string(folder) + "/", false, false);
                pending_.insert(std::string(folder) + "/");
            }
        return;
    }
    // An entry with neither the root flag nor a prefix is the settings file's folder alone, whose
    // other files are dropped here.
    if (w.content_root || !w.prefix.empty()) {
        const std::string relative = w.prefix + name;
        if (is_content_file(relative)) pending_.insert(relative);
    }
}

std::vector<std::string> ContentWatch::poll() {
    if (fd_ < 0) return {};
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;  // nothing more now (EAGAIN), or an interrupted read: the next poll goes on
        // The time of the read, not of the change, starts the wait. With a settle of 100 ms, reads
        // that bring events at 0 and 60 ms hold the names back until a poll at 160 ms or later.
        last_event_ = std::chrono::steady_clock::now();
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event is a fixed header followed by `len` bytes of name, padding included, so
            // both are stepped over to reach the next one.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                for (const char* folder : sub_folders) pending_.insert(std::string(folder) + "/");
                continue;
            }
            if (event->mask & IN_IGNORED) {
                watched_.erase(event->wd);  // its folder is gone
                continue;
            }
            take(event->wd, event->mask, event->len > 0 ? std::string(event->name) : std::string());
        }
    }
    if (pending_.empty() || std::chrono::steady_clock::now() - last_event_ < settle_) return {};
    std::vector<std::string> out(pending_.begin(), pending_.end());
    pending_.clear();
    return out;
}

}  // namespace steppe::host
