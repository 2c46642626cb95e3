/*
 * Builds one playing game, drives it, and turns its end into an exit status. The Host constructor
 * reads the settings, opens the save, makes the runtime, runs the setup commands and loads the
 * start scene, in that order. After that, commands and step_frames() advance the runtime, and
 * finish() saves the store and reports failed saves. play_script() splits a script so that its
 * leading setup commands run inside the constructor, and run_script() executes the rest.
 */
#include "host/Host.hpp"

#include <algorithm>
#include <fstream>
#include <functional>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/Storage.hpp"
#include "host/ContentWatch.hpp"
#include "host/Interrupt.hpp"
#include "host/LiveContent.hpp"
#include "host/Names.hpp"

namespace steppe::host {

STEPPE_SETTING(guarded_key_file, "guardedKeyFile", Text, "",
               "the guarded store's key file; a relative path is taken from the save's folder; "
               "empty: the save's path + \".key\"");

namespace {

std::string scene_list(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Lists a parent before its children, depth first. A child that is not alive is left out with its
// whole subtree; the object passed in is not checked.
void collect_paths(const engine::GameObject& object, std::vector<std::string>& out) {
    out.push_back(object.path());
    for (const engine::GameObject* child : object.children())
        if (child->alive()) collect_paths(*child, out);
}

}  // namespace

STEPPE_SETTING(nav_cache_folder, "navCacheFolder", Text, "",
               "where built navigation meshes are kept between runs; empty: the user's cache folder when playing, "
               "in memory only for run and replay");

// With the save "saves/a.db", a configured "k.key" gives "saves/k.key", while an absolute path is
// used as it is. An empty setting is returned empty, and must not be joined to the save's folder,
// which would name the folder itself.
std::filesystem::path guarded_key_file(const engine::Settings& settings, const std::filesystem::path& save) {
    const std::filesystem::path configured = settings.text("guardedKeyFile");
    if (configured.empty() || configured.is_absolute()) return configured;
    return save.parent_path() / configured;
}

std::vector<engine::StoredEntry> listing(const engine::Storage& storage) {
    std::vector<engine::StoredEntry> entries = storage.entries();
    // Unguarded entries come first, and each group is in key order: a guarded "a" and a plain "b"
    // are listed as b, a.
    std::stable_sort(entries.begin(), entries.end(), [](const engine::StoredEntry& a, const engine::StoredEntry& b) {
        return a.guarded != b.guarded ? !a.guarded : a.key < b.key;
    });
    return entries;
}

namespace {

// The settings a host starts with: the file's (if any), then the command line's overrides.
std::unique_ptr<engine::Settings> starting_settings(const HostOptions& options) {
    auto settings = std::make_unique<engine::Settings>();
    if (!options.settings_file.empty()) {
        try {
            *settings = engine::Settings::from_file(options.settings_file);
        } catch (const engine::SettingsError& e) {
            throw StartupError(e.what());
        }
    }
    // Applied after the file, so a key given in both places ends with the command line's value.
    for (auto it = options.setting_overrides.begin(); it != options.setting_overrides.end(); ++it) {
        try {
            settings->set(it.key(), it.value());
        } catch (const engine::SettingsError& e) {
            throw StartupError(std::string("--setting: ") + e.what());
        }
    }
    return settings;
}

// The save's store, or null for an in-memory one (no save file named).
std::unique_ptr<engine::Storage> open_save(const HostOptions& options, const engine::Settings& settings,
                                           Output& output) {
    if (options.save_file.empty()) return nullptr;
    // The error sink set below captures `output` by reference, so `output` must outlive the sink.
    engine::StorageOptions storage_options;
    storage_options.key_file = guarded_key_file(settings, options.save_file);
    storage_options.durable = options.durable_save;
    storage_options.made_by_first_save = options.save_made_by_first_save;
    storage_options.make_folder = options.make_save_folder;
    // Until the runtime takes the store over, its reports are diagnostics of the host.
    storage_options.error_sink = [&output](const std::string& message) { output.error(message); };
    try {
        return engine::Storage::open_file(options.save_file, storage_options);
    } catch (const engine::StorageError& e) {
        throw StartupError(e.what());
    }
}

}  // namespace

Host::Host(const HostOptions& options, Output& output)
    : output_(output),
      save_file_(options.save_file),
      hash_final_(options.hash_final),
      hash_every_(options.hash_every),
      dump_state_(options.dump_state),
      observer_(options.observer),
      settings_file_(options.settings_file),
      content_dir_(options.content_dir),
      setting_overrides_(options.setting_overrides) {
    if (options.reloads) live_content();  // the content as this start reads it
    auto settings = starting_settings(options);
    const std::filesystem::path nav_cache = settings->text("navCacheFolder");
    // The folder belongs to a shared cache and is set before the runtime and its first scene
    // exist. A folder named in the settings wins over the one in the options.
    engine::NavMeshCache::shared().set_folder(nav_cache.empty() ? options.nav_cache_folder : nav_cache);

    engine::RuntimeOptions runtime_options;
    runtime_options.content_dir = options.content_dir;
    runtime_options.seed = options.seed;
    // Opening the save still reads the settings, so it must come before the next line moves them
    // away.
    runtime_options.storage = open_save(options, *settings, output);
    runtime_options.settings = std::move(settings);
    runtime_ = std::make_unique<engine::Runtime>(std::move(runtime_options));
    if (options.profile) runtime_->frame().set_profile(options.profile);
    // What the runtime logged while it was being built (a bad catalogue, say) is printed too.
    for (const engine::LogEntry& entry : runtime_->log().entries()) output_.log(entry);
    // Set after the earlier entries are printed, so that none of them comes out twice. The sink
    // captures `this`, so the host must stay at one address while the runtime can log.
    runtime_->log().set_sink([this](const engine::LogEntry& entry) { output_.log(entry); });

    engine::SceneManager& scenes = runtime_->scenes();
    // Also guards the front() below, which needs a catalogue that is not empty.
    if (scenes.catalogue().empty())
        throw StartupError("the scene catalogue in " + (options.content_dir / "scenes").string() + " lists no scene");
    const std::string scene = options.scene.empty() ? scenes.catalogue().front() : options.scene;
    if (!scenes.has_scene(scene))
        throw StartupError("no scene named '" + scene +
                           "' in the catalogue (it has: " + scene_list(scenes.catalogue()) + ")");
    start_scene_ = scene;
    if (observer_) observer_->opened(*this);
    try {
        // These run while the start scene is not loaded yet. When one throws, the constructor
        // fails, so no caller gets a host to call finish() on; the handler therefore saves the
        // store itself before passing the error on.
        for (const Command& command : options.setup) execute(command, options.setup_file);
    } catch (const ScriptError&) {
        runtime_->storage().save();  // as a run that fails later keeps its writes
        throw;
    }
    if (!scenes.load_now(scene))
        throw StartupError("the scene '" + scene + "' could not be loaded (see the error above)");
    if (observer_) observer_->loaded(*this);
    if (options.watch_content) watch(options.content_dir, output);
}

// Defined here, where the types held by the unique_ptr members are complete, as deleting them
// requires.
Host::~Host() = default;

// Made on the first call and kept from then on, so the time of that call matters: with `reloads`
// set, the constructor makes it before anything else is read.
LiveContent& Host::live_content() {
    if (!live_) live_ = std::make_unique<LiveContent>(content_dir_, settings_file_, setting_overrides_);
    return *live_;
}

void Host::watch(const std::filesystem::path& content_dir, Output& output) {
    watch_ = std::make_unique<ContentWatch>(content_dir, settings_file_);
    if (!watch_->watching()) output.note("steppe: content changes are not watched (" + watch_->why() + ")");
}

// ContentWatch::poll() hands a batch over once and forgets it, so the batch is kept here until
// poll_content() uses it. Asking again meanwhile answers true without another poll.
bool Host::content_due() {
    if (watch_ && watched_changes_.empty()) watched_changes_ = watch_->poll();
    return !watched_changes_.empty();
}

bool Host::poll_content() {
    if (!content_due()) return false;
    // Cleared before the reload, so that a reload that fails is not repeated on each call but
    // waits for the next change. The names serve just as a signal; the reload command is not given
    // them.
    watched_changes_.clear();
    try {
        run_line("reload", "content");
    } catch (const ScriptError& e) {
        output_.error(e.message());
    }
    // True says that a batch was handled, even when the reload failed and its error was printed.
    return true;
}

// The observer is told before the save, so what it writes to the store at that point is still
// saved. The failure count covers the whole run: one failed save followed by a good one still
// returns false, but the message speaks of lost changes only if the store is dirty after the last
// attempt.
bool Host::finish() {
    if (observer_) observer_->finished(*this);
    engine::Storage& storage = runtime_->storage();
    storage.save();  // a failure is reported through the log
    const int failed = storage.failed_saves();
    if (failed == 0) return true;
    std::string message = std::to_string(failed) + (failed == 1 ? " save" : " saves") + " of " +
                          (save_file_.empty() ? std::string("the store") : "'" + save_file_.string() + "'") +
                          " failed during this run";
    if (storage.dirty()) message += "; the changes since the last good save are lost";
    output_.error(message);
    return false;
}

// Both stop tests come before a frame begins, so a frame once started is completed along with its
// observer call and hash. Returning early is not signalled to the caller, who must look at
// interrupt_signal() or the observer.
void Host::step_frames(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        if (observer_ && observer_->done()) return;
        if (interrupt_signal() != 0) return;  // Ctrl-C or SIGTERM: the caller decides what ends
        if (observer_) observer_->before_frame(*this);
        runtime_->step(frame_seconds);
        if (observer_) observer_->after_frame(*this);
        // Counts the runtime's frames, not this call's: with 120, steps of 100 and then 50 frames
        // print once, at frame 120. The test for more than zero comes first and keeps the
        // remainder from dividing by zero.
        if (hash_every_ > 0 && runtime_->frame_count() % static_cast<std::uint64_t>(hash_every_) == 0)
            print_hash({}, "frame");
    }
}

// "hash frame 120 0123456789abcdef" (every N frames) or "hash end frame 600 ..." (a script's end).
void Host::print_hash(const std::string& file, const char* when) {
    const engine::StateHash h = state_hash();
    const std::string hex = engine::StateHash::hex(h.total);
    nlohmann::json parts = nlohmann::json::object();
    for (int i = 0; i < engine::StateHash::part_count; ++i)
        parts[engine::StateHash::part_names[i]] = engine::StateHash::hex(h.parts[i]);
    const nlohmann::json value = {{"when", when}, {"frame", runtime_->frame_count()}, {"hash", hex}, {"parts", parts}};
    output_.result(file, 0, "hash", value,
                   "hash " + std::string(when) + " " + std::to_string(runtime_->frame_count()) + " " + hex);
}

bool Host::report_end_state(const std::string& file) {
    if (hash_final_) print_hash(file, "end");
    if (dump_state_.empty()) return true;
    // Opened for appending, so the dumps of several scripts can gather in one file, each under its
    // "script" line.
    std::ofstream out(dump_state_, std::ios::app);
    if (out) {
        out << "script " << file << "\n";
        hasher_.dump(*runtime_, out);
    }
    // The flush brings out write errors still hidden in the buffer, and a stream that never opened
    // fails here too, so this one test covers both.
    if (out.flush()) return true;
    output_.error("--dump-state " + dump_state_.string() + ": cannot be written");
    return false;
}

Host::Resolved Host::resolve(const Target& target, const std::string& file, int line) const {
    // It always throws; the result type is there so that callers can write `return fail(...)`.
    const auto fail = [&](const std::string& message) -> Resolved { throw ScriptError(file, line, message); };
    Resolved r;
    // This kind has no path: the component is looked up first and its object taken from it. The
    // other kinds find the object first and then, for a component target, search on it.
    if (target.kind == Target::Kind::FirstOfType) {
        r.component = runtime_->find_component(target.type);
        if (!r.component) return fail("no " + target.type + " component among the loaded objects");
        r.object = &r.component->game_object();
        return r;
    }
    r.object = runtime_->find_path(target.path);
    // An object that is found but no longer alive is treated as missing.
    if (!r.object || !r.object->alive())
        return fail("no object at '" + target.path + "' (scene '" + runtime_->scenes().active_scene() + "')" +
                    did_you_mean(target.path, object_paths()));
    if (target.kind == Target::Kind::Component) {
        r.component = r.object->get_component(target.type);
        if (!r.component) return fail("'" + target.path + "' has no " + target.type + " component");
    }
    return r;
}

std::vector<std::string> Host::object_paths() const {
    std::vector<std::string> out;
    for (const engine::GameObject* root : runtime_->roots()) collect_paths(*root, out);
    return out;
}

// An unknown path gives an empty list. Components without type information are skipped, and a type
// held twice is listed twice.
std::vector<std::string> Host::component_types(const std::string& path) const {
    std::vector<std::string> out;
    if (const engine::GameObject* object = runtime_->find_path(path))
        for (const engine::Component* component : object->components())
            if (const engine::TypeInfo* type = component->type_info()) out.push_back(type->name);
    return out;
}

// Stops at the first command that is not setup: for setup, setup, wait, setup it returns 2, and
// the last one stays with the commands that run after the scene has loaded.
std::size_t setup_prefix(const Script& script) {
    std::size_t n = 0;
    while (n < script.commands.size() && script.commands[n].setup()) ++n;
    return n;
}

int play_script(HostOptions options, Output& output, const Script& script) {
    const std::size_t setup = setup_prefix(script);
    // Appended, so setup commands already in the options run before the script's own. The options
    // are taken by value, which leaves the caller's copy unchanged.
    options.setup.insert(options.setup.end(), script.commands.begin(),
                         script.commands.begin() + static_cast<std::ptrdiff_t>(setup));
    options.setup_file = script.file;  // what is already there (--device) cannot fail when it runs
    // Looks through the whole script, because the host's constructor needs the answer before any
    // command has run.
    options.reloads = std::any_of(script.commands.begin(), script.commands.end(),
                                  [](const Command& command) { return command.name == "reload"; });
    Host host(options, output);
    Script rest;
    rest.file = script.file;
    rest.commands.assign(script.commands.begin() + static_cast<std::ptrdiff_t>(setup), script.commands.end());
    return run_script(host, rest);
}

int run_script(Host& host, const Script& script) {
    try {
        // A command that returns false, or a pending signal, ends the script without an error: the
        // end state is still reported and the store saved below.
        for (const Command& command : script.commands)
            if (!host.execute(command, script.file) || interrupt_signal() != 0) break;
    } catch (const ScriptError&) {
        host.finish();  // the writes before the error are kept, as a normal end keeps them
        throw;
    }
    // The hash and the dump are taken before finish() calls the observer and saves.
    const bool reported = host.report_end_state(script.file);
    // The order sets which failure wins: a failed save hides an unwritten dump, and either hides
    // failed expects. A run with a failed save and two failed expects returns status_save_failed.
    if (!host.finish()) return status_save_failed;
    if (!reported) return status_usage;
    return host.failed_expects() > 0 ? status_expect_failed : status_ok;
}

}  // namespace steppe::host
