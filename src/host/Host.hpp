// Host: one run of the game driven by commands, as `steppe play` and `steppe run` use it.
//
// What it does:
// - Opens the save (or an in-memory store), reads the settings, builds the Runtime, runs the
//   options' setup commands (a script's leading device, net, prefs, guarded, ads, consent and
//   store commands) and then
//   loads the start scene, before any frame; so the start scene's objects wake up on the device
//   and save the script describes. A problem with any of these is a StartupError (the program
//   exits 2) and leaves the save file as it was.
// - Owns the frame loop: time advances only through `wait` and `frames`, in fixed frames of
//   1/60 s (runtime.step(1.0 / 60)). So the same seed, commands and save give the same run.
// - Prints the runtime's log as it is written (links the game opens among it) and every
//   command's result through Output.
// - finish() is the normal end (end of a script, `quit`, end of input): it saves the store.
//
// Where the grammar leaves a choice:
// - call/get/set on an object (no #Type) use its first component, in order, that has the
//   operation or field; `call` converts ARG to what the operation takes, and an object argument
//   is a path resolved in the live world. `set` reads VALUE as scene data would, so a reference
//   field takes "path" or "path#Type".
// - tap clicks the object's Button, or else its Toggle (Button::click / Toggle::click, which do
//   nothing for a control that is inactive, disabled or not interactable).
// - move sets the world position; the object keeps its parent.
// - prefs get prints a stored float with its decimal point ("2.0"), a missing key as 0.
// - expect active on an object that does not exist reads false (a missing object is not active);
//   `expect exists PATH` says whether it exists. expect text/field on a missing object is an
//   error, not a false.
//
// A command that cannot run (an unknown target, a field that does not take the value) throws
// ScriptError naming the file and line; nothing of that command has run, except for `set` of a
// list or record field, which may have taken its first elements.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/StateHash.hpp"
#include "engine/storage/Storage.hpp"
#include "host/Output.hpp"
#include "host/Script.hpp"

namespace engine {
class Component;
class FrameProfile;
class GameObject;
class Runtime;
class Settings;
}  // namespace engine

namespace steppe::host {

// The process's exit statuses.
enum Status : int {
    status_ok = 0,             // every expect held
    status_expect_failed = 1,  // an expect did not hold
    status_usage = 2,          // a usage, script, settings or save-file error
    status_save_failed = 3,    // a save of the store failed during the run
};

// The exit status of the failure being handled, once reported on `output`; call it inside a catch
// block. Every failure of a run that is no bug of ours ends in status_usage: a script error as
// "FILE:LINE: MESSAGE", a window that cannot open as "--window: ...", and a startup, settings,
// save or recording error as its message after `context` ("FILE: ", empty for none). Anything
// else is rethrown.
int failure_status(Output& output, const std::string& context = "");

class ContentWatch;
class Host;
class LiveContent;

// Watches a run from outside, frame by frame: the recorder and the replayer (host/Recording.hpp).
// A host calls it for every command whose form the command table marks as changing the game from
// outside (tap, call, set, move, turn, destroy, the stores' writes, device, net, ads, consent,
// store; the input commands reach the game's input state, which the observer reads itself),
// before each frame and after it.
// The calls, in a launch's order: opened (the runtime and its store exist, before the setup
// commands), command_ran for each setup command, loaded (the start scene is in), then
// command_ran, before_frame and after_frame as the run goes, and finished (at finish(), before its
// save). While done() holds, step_frames runs no frame (a replay that reached its end).
class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    virtual void opened(Host&) {}
    virtual void loaded(Host&) {}
    virtual void command_ran(Host&, const Command&) {}
    virtual void before_frame(Host&) {}
    virtual void after_frame(Host&) {}
    virtual void finished(Host&) {}
    virtual bool done() const { return false; }
};

class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct HostOptions {
    std::filesystem::path content_dir;       // holds scenes/ and templates/
    std::filesystem::path save_file;         // empty: an in-memory store, nothing kept
    bool durable_save = true;                // false: a throwaway save whose saves skip fsync
    bool save_made_by_first_save = false;    // a missing save is made by the first save with writes, not at the start
    std::function<void()> make_save_folder;  // with it: makes the save's folder first (engine::StorageOptions)
    // False when no command of this host reloads the content (a run whose scripts hold no
    // `reload`): the content files are then not stamped at the start. A reload that comes anyway
    // stamps them then, and reports changes from that moment on.
    bool reloads = true;
    std::filesystem::path settings_file;                          // empty: every setting at its default
    nlohmann::json setting_overrides = nlohmann::json::object();  // set over the file's: {"KEY": value}
    std::string scene;  // empty: the first scene of the catalogue (the splash)
    std::uint64_t seed = 0;
    // Run on the runtime before the start scene loads (only forms the command table marks as setup:
    // device, net, prefs, guarded, ads, consent, store; the others need a scene); `setup_file`
    // names them in messages.
    std::vector<Command> setup;
    std::string setup_file;
    // The state hash (engine/StateHash.hpp): `hash_final` prints it when a script ends (before
    // its save), `hash_every` after every N-th frame (0: never); `dump_state` names a file that
    // each script's end state is appended to, readable (the caller empties it first).
    bool hash_final = false;
    std::int64_t hash_every = 0;
    std::filesystem::path dump_state;
    // Told of every outside change and frame from the setup on (nullptr: nobody watches).
    FrameObserver* observer = nullptr;
    // Times every frame of the run (engine/FrameProfile.hpp); nullptr: untimed.
    engine::FrameProfile* profile = nullptr;
    // Where built navigation meshes are kept between runs (empty: in memory only, for this
    // process); the setting "navCacheFolder" replaces it.
    std::filesystem::path nav_cache_folder;
    // Watches the content files and the settings file (host/ContentWatch.hpp) for poll_content().
    bool watch_content = false;
};

class Host {
public:
    static constexpr double frame_seconds = 1.0 / 60.0;

    Host(const HostOptions& options, Output& output);  // throws StartupError
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Runs one command of `file`. Returns false when the command ends the run (`quit`).
    // Throws ScriptError when the command cannot run.
    bool execute(const Command& command, const std::string& file);
    // Parses one line of the command grammar and runs it, as the console does; a front end makes
    // every change it makes to the game other than input this way, so a recording sees it.
    // Returns false when it ends the run. Throws ScriptError.
    bool run_line(std::string_view text, const std::string& origin);
    // Runs `frames` fixed frames of frame_seconds (the observer sees each); stops early once an
    // interrupt is noted (host/Interrupt.hpp).
    void step_frames(std::int64_t frames);
    // A line a front end shows above everything (a replay that diverged); empty: none.
    const std::string& banner() const { return banner_; }
    void set_banner(std::string text) { banner_ = std::move(text); }
    // While a replay drives the game, a front end lets no person's input or clicks reach it (its
    // camera and designer controls still work).
    bool replaying() const { return replaying_; }
    void set_replaying(bool replaying) { replaying_ = replaying; }
    // Reading the content again (host/LiveContent.hpp): what `reload` uses.
    LiveContent& live_content();
    // With HostOptions::watch_content, takes what the watcher saw; when content files changed,
    // runs `reload` as a command line of origin "content" (so a recording keeps it) and prints its
    // outcome (an error too). True when it ran one. Never blocks. A front end calls it once per
    // frame or prompt.
    bool poll_content();
    // Whether poll_content() would reload now (what the watcher saw is kept for it).
    bool content_due();
    // The last reload's outcome as a person reads it ("reloaded scene 'Menu': scenes/Menu.json
    // changed"), and how many reloads have run: a front end shows a new one for a while.
    const std::string& reload_notice() const { return reload_notice_; }
    std::uint64_t reloads() const { return reloads_; }
    void note_reload(std::string notice) {
        reload_notice_ = std::move(notice);
        ++reloads_;
    }
    const std::filesystem::path& settings_file() const { return settings_file_; }

    // The normal end: saves the store. False when any save of this run failed (reported).
    bool finish();

    int failed_expects() const { return failed_expects_; }
    engine::StateHash state_hash() { return hasher_.hash(*runtime_); }
    // What the options ask at a script's end: its hash printed, its state appended to the dump
    // file. False (reported) when the dump file cannot be written.
    bool report_end_state(const std::string& file);
    engine::Runtime& runtime() { return *runtime_; }
    const std::string& start_scene() const { return start_scene_; }
    bool observed_by(const FrameObserver* observer) const { return observer_ == observer; }
    const std::filesystem::path& save_file() const { return save_file_; }

    // Completion candidates: the path of every loaded object, in scene order.
    std::vector<std::string> object_paths() const;
    // The registered type names of the components on the object at `path`.
    std::vector<std::string> component_types(const std::string& path) const;

private:
    struct Resolved {
        engine::GameObject* object = nullptr;
        engine::Component* component = nullptr;  // set for PATH#Type and @Type
    };
    friend class Exec;  // one command's execution (Commands.cpp)

    Resolved resolve(const Target& target, const std::string& file, int line) const;
    void print_hash(const std::string& file, const char* when);
    void watch(const std::filesystem::path& content_dir, Output& output);

    Output& output_;
    std::filesystem::path save_file_;
    std::unique_ptr<engine::Runtime> runtime_;
    int failed_expects_ = 0;
    bool hash_final_ = false;
    std::int64_t hash_every_ = 0;
    std::filesystem::path dump_state_;
    engine::StateHasher hasher_;
    FrameObserver* observer_ = nullptr;
    std::string banner_;
    std::string start_scene_;
    bool replaying_ = false;
    std::filesystem::path settings_file_;
    std::filesystem::path content_dir_;
    nlohmann::json setting_overrides_;
    std::unique_ptr<LiveContent> live_;  // null until the first reload when HostOptions::reloads is false
    std::unique_ptr<ContentWatch> watch_;
    std::vector<std::string> watched_changes_;  // seen by content_due(), not yet reloaded
    std::string reload_notice_;
    std::uint64_t reloads_ = 0;
};

// The guarded store's key file that the setting "guardedKeyFile" names for `save`; a relative
// path is taken from the save's folder. Empty: the store's default, the save's path + ".key".
std::filesystem::path guarded_key_file(const engine::Settings& settings, const std::filesystem::path& save);

// Both stores' entries as `prefs list` shows them: the plain store, then the guarded one, each
// sorted by key.
std::vector<engine::StoredEntry> listing(const engine::Storage& storage);

// Whether `left` (a value read from the game) OP `right` holds, as `expect` decides it:
// - a number RIGHT: numbers compare as numbers, equal within 1e-4; a text that reads as a number
//   counts as that number; anything else is not equal (== false, != true, ordering false);
// - true/false: booleans compare as booleans, a text "true"/"false" as that boolean;
// - a word or quoted text: compared with the left side as printed (a text as it is, null as "null");
// - a JSON list or object ([1,2,3]): compared as JSON, numbers within 1e-4.
bool compare_values(const nlohmann::json& left, CompareOp op, const Value& right);

// How many of the script's first commands are setup (Form::setup: device, net, prefs, guarded,
// ads, consent and store) before any other command. They do not touch the scene, so they may run before it loads.
std::size_t setup_prefix(const Script& script);

// Plays `script` as one launch of the game: a Host whose setup is the options' setup followed by
// the script's setup prefix, then the rest of the script as run_script runs it. Throws StartupError and ScriptError.
int play_script(HostOptions options, Output& output, const Script& script);

// Runs a parsed script to its end, to `quit` or to a noted interrupt, then finishes the host. A command that cannot run
// ends the run there: the host is finished (saved) all the same, then the ScriptError is thrown.
// Returns status_ok, status_expect_failed or status_save_failed.
int run_script(Host& host, const Script& script);

}  // namespace steppe::host
