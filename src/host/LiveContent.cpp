/*
 * Rereads the game's content from disk while the game runs. Stamps (size and modification time)
 * tell which files differ from those last taken, and the helpers list, read and check the files. A
 * reload first stamps, reads and checks everything with fresh readers, throwing ReloadError on a
 * problem while the runtime still has its old library and settings. Only then does it swap in the
 * new ones, drop what was cached from the old files, remember the new stamps and rebuild the
 * active scene.
 */
#include "host/LiveContent.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "engine/OutsideFiles.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/anim/Animation.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/ItemCatalogue.hpp"

namespace steppe::host {

namespace fs = std::filesystem;

namespace {

// Shared by the reader, the stamper and the name check, so the three agree on what content is.
// Only files directly inside these folders count, not those in subfolders.
constexpr std::array<std::string_view, 3> content_folders = {"scenes", "templates", "animators"};
constexpr std::string_view item_file = "items.json";

// A file that cannot be read becomes an entry in `problems` instead of an exception, so the files
// after it are still read.
void read_one(const fs::path& file, const std::string& name, ContentFiles& into) {
    try {
        into.files[name] = engine::read_whole_file(file, ContentFiles::max_file_bytes, "a content file");
    } catch (const engine::OutsideFileError& e) {
        into.problems.push_back(name + ": " + e.reason());
    }
}

// The names of a folder's .json files that are content files, in name order.
std::vector<std::string> json_stems(const fs::path& folder) {
    std::vector<std::string> stems;
    std::error_code error;
    // The error_code overloads do not throw on a missing folder: the loop ends at once and the
    // list is empty.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with('.') || it->path().extension() != ".json") continue;
        stems.push_back(it->path().stem().string());
    }
    // Directory order is unspecified; sorting makes the order of checks, and so the first problem
    // reported, the same on each run.
    std::sort(stems.begin(), stems.end());
    return stems;
}

// The settings a reload takes: the file's (none: the defaults), then the command line's over them.
engine::Settings read_settings(const fs::path& file, const nlohmann::json& overrides) {
    engine::Settings settings;
    try {
        if (!file.empty()) settings = engine::Settings::from_file(file);
        // Applied after the file, so an override wins over the same key there.
        for (auto it = overrides.begin(); it != overrides.end(); ++it) settings.set(it.key(), it.value());
    } catch (const engine::SettingsError& e) {
        throw ReloadError(e.what());
    }
    return settings;
}

// Everything the reload will build from, checked with fresh readers; the library to take.
std::unique_ptr<engine::SceneLibrary> checked_library(const fs::path& content, const std::string& scene,
                                                      const std::vector<std::string>& changed,
                                                      std::size_t max_objects) {
    auto library = std::make_unique<engine::SceneLibrary>(content);
    library->max_objects = max_objects;
    const std::vector<std::string> catalogue = library->catalogue();
    // The active scene is the one that gets rebuilt, so it has to be in the new catalogue.
    if (std::find(catalogue.begin(), catalogue.end(), scene) == catalogue.end())
        throw ReloadError("catalogue.json: no longer lists the scene '" + scene + "'");
    library->check_scene(scene);
    // `changed` also holds names of removed files, hence the has_scene question. The catalogue
    // lies in the same folder but is no scene.
    for (const std::string& name : changed)
        if (name.starts_with("scenes/") && name != "scenes/catalogue.json") {
            const std::string stem = fs::path(name).stem().string();
            if (library->has_scene(stem)) library->check_scene(stem);
        }
    // Templates and animators are all checked, changed or not. The loaded controllers and the item
    // catalogue below are thrown away: they are read only for the errors they raise.
    for (const std::string& stem : json_stems(content / "templates")) library->check_template(stem);
    for (const std::string& stem : json_stems(content / "animators")) engine::AnimatorController::load(content, stem);
    std::error_code error;
    if (fs::exists(content / item_file, error)) platform::ItemCatalogue::read(content / item_file);
    return library;
}

}  // namespace

ContentFiles read_content_files(const fs::path& content_dir) {
    ContentFiles out;
    if (content_dir.empty()) return out;
    for (const std::string_view folder : content_folders)
        for (const std::string& stem : json_stems(content_dir / folder)) {
            const std::string name = std::string(folder) + "/" + stem + ".json";
            read_one(content_dir / name, name, out);
        }
    std::error_code error;
    if (fs::exists(content_dir / item_file, error)) read_one(content_dir / item_file, std::string(item_file), out);
    return out;
}

// Takes "items.json" or one known folder, one slash and a file name: "scenes/Menu.json" passes,
// while "scenes/a/b.json" (second slash) and "../x.json" (unknown folder) do not.
bool is_content_file(std::string_view name) {
    if (name == item_file) return true;
    const std::size_t slash = name.find('/');
    if (slash == std::string_view::npos || name.find('/', slash + 1) != std::string_view::npos) return false;
    const std::string_view folder = name.substr(0, slash), file = name.substr(slash + 1);
    if (std::find(content_folders.begin(), content_folders.end(), folder) == content_folders.end()) return false;
    // ".json" alone is 5 characters, so a longer name has a stem before the extension.
    return file.size() > 5 && !file.starts_with('.') && file.ends_with(".json") &&
           file.find('\\') == std::string_view::npos && file.find('\0') == std::string_view::npos;
}

// The stamps are computed from content_dir_ and settings_file_, so the class must declare those
// two before loaded_ and settings_loaded_. Changes count from this moment on.
LiveContent::LiveContent(fs::path content_dir, fs::path settings_file, nlohmann::json setting_overrides)
    : content_dir_(std::move(content_dir)),
      settings_file_(std::move(settings_file)),
      setting_overrides_(std::move(setting_overrides)),
      loaded_(stamps()),
      settings_loaded_(stamp(settings_file_)) {}

std::optional<LiveContent::Stamp> LiveContent::stamp(const fs::path& file) {
    // One look at the file gives its kind, size and time: a start stamps every content file.
    struct stat st {};
    // An empty path, a missing file and anything but a regular file (links are followed) all give
    // no stamp.
    if (file.empty() || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    return Stamp{static_cast<std::uintmax_t>(st.st_size),
                 std::int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + std::int64_t{st.st_mtim.tv_nsec}};
}

std::map<std::string, LiveContent::Stamp> LiveContent::stamps() const {
    std::map<std::string, Stamp> out;
    if (content_dir_.empty()) return out;
    for (const std::string_view folder : content_folders)
        for (const std::string& stem : json_stems(content_dir_ / folder)) {
            const std::string name = std::string(folder) + "/" + stem + ".json";
            // A file that vanished since the folder was listed is left out, and so counts as
            // removed.
            if (const auto s = stamp(content_dir_ / name)) out[name] = *s;
        }
    if (const auto s = stamp(content_dir_ / item_file)) out[std::string(item_file)] = *s;
    return out;
}

// With A and B loaded, and now B altered and C new, the loops find B and C, then the removed A;
// sorted, that is A, B, C.
std::vector<std::string> LiveContent::changes(const std::map<std::string, Stamp>& now) const {
    std::vector<std::string> out;
    for (const auto& [name, s] : now)
        if (auto it = loaded_.find(name); it == loaded_.end() || !(it->second == s)) out.push_back(name);
    for (const auto& [name, s] : loaded_)
        if (!now.contains(name)) out.push_back(name);
    std::sort(out.begin(), out.end());
    // Added after the sort, so the settings file comes last. Its appearing or disappearing is a
    // change too; absent both times is not.
    if (stamp(settings_file_) != settings_loaded_) out.push_back(settings_file_.string());
    return out;
}

LiveContent::Outcome LiveContent::reload(engine::Runtime& runtime) {
    if (content_dir_.empty()) throw ReloadError("no content folder to read again");
    // Stamped before reading: a file edited during the reload then differs from its remembered
    // stamp and shows up as changed next time.
    const std::map<std::string, Stamp> now = stamps();
    const std::optional<Stamp> settings_now = stamp(settings_file_);
    // Every file is read as a recording would carry it: what it cannot is no file to play on.
    if (const ContentFiles files = read_content_files(content_dir_); !files.problems.empty())
        throw ReloadError(files.problems.front());
    Outcome outcome{runtime.scenes().active_scene(), changes(now)};
    engine::Settings settings = read_settings(settings_file_, setting_overrides_);
    const int max_objects = settings.integer("maxObjectsPerLoad");
    std::unique_ptr<engine::SceneLibrary> library;
    try {
        // A limit below 1 is not taken; the current library's limit stays.
        library = checked_library(
            content_dir_, outcome.scene, outcome.changed,
            max_objects >= 1 ? static_cast<std::size_t>(max_objects) : runtime.scenes().library().max_objects);
    } catch (const ReloadError&) {
        throw;
    } catch (const std::exception& e) {  // SceneDataError: the file and the JSON pointer in the text
        throw ReloadError(e.what());
    }
    // Checked: what follows takes it.
    engine::SceneManager& scenes = runtime.scenes();
    scenes.use_library(std::move(library));
    scenes.load_seconds = settings.number("loadSeconds");
    // Moves `settings` away, so every value needed from it is read before this line.
    runtime.settings() = std::move(settings);
    // The controllers and items kept from the old files must go before load_now, or the rebuilt
    // scene could still use them.
    runtime.system<engine::Animation>().forget_controllers();
    platform::ItemCatalogue::forget(content_dir_ / item_file);
    // Remembered before the build, so if that fails, the new library and settings stay in place
    // and these files count as loaded until edited again.
    loaded_ = now;
    settings_loaded_ = settings_now;
    // Between frames, as the end of a frame builds a scene it changes to (the checks above are
    // every check a build makes, so it fails only as the log then says).
    if (!scenes.load_now(outcome.scene))
        throw ReloadError("the scene '" + outcome.scene + "' could not be built again (see the error above)");
    return outcome;
}

}  // namespace steppe::host
