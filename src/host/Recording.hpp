// Recording: a played session kept as what came from outside, and its replay compared hash by hash.
//
// A recording is one file: the text "STEPPE-RECORDING\n", then records, each a tag byte, its
// length (LEB128) and its bytes; whole numbers are LEB128 (signed ones zig-zagged), hashes and
// floats fixed-width little-endian, texts a length and their bytes.
//   'h' header (JSON, first): format version, build id and compiler, content fingerprint (a hash
//       of every file of the content folder but scripts/ and settings.json, and each file's hash),
//       seed, settings (the file's JSON, null for the defaults), hash spacing, and the save as it
//       was before the first launch (both stores' entries; floats by their bits). The guarded
//       store's key is not kept: a replay seals the same values under a key of its own.
//   'l' a launch (JSON): the start scene, and the setup commands that ran before it loaded.
//   'c' a command that changed the game from outside (a form the command table marks so: tap, call,
//       set, move, turn, destroy, the stores' writes, device, net, ads, consent, store), as its
//       line: the frame it ran after, the text.
//   'i' an input event (engine::InputEvent) fed to the game's input state, whoever fed it: the
//       frame it came after, kind, name, finger, point, value, on. Clicks reach a recording as the
//       `tap` of the control's path, never as pixels.
//   'f' the state hash after a frame (every `every`-th frame): the frame, six parts, the total
//       (XXH3 over the six parts; a replay refuses a hash whose parts do not make it as damaged).
//   's' after each 'f', the slots (StateSlot) whose digest changed since the last 'f', with
//       32-bit digests, then the slots that are gone: what names the first differing field.
//   'r' a content file a `reload` read, before that command's 'c' record: the frame, when (0: as
//       the recording began, written once for a file before its first change; 1: as the reload
//       read it), its name in the content folder ("scenes/Menu.json"; empty: the settings, as
//       the JSON the header keeps), whether it is there, and its bytes when it is. So a session
//       with reloads replays on the files it played on, whatever the folder holds since.
//   'e' the launch's end: its last frame and the hash then (before its save).
//   'z' the recording's end: the number of launches.
// Records of a launch come in the order they happened; a command or input event recorded after
// frame N is applied before frame N + 1 runs. The file is written to FILE.part and renamed to FILE
// when the recording closes, so an interrupted recording never passes for a whole one (one whose
// game never started is removed).
//
// Replay (replay()): reads the recording as a stream, one record at a time (so its memory does not
// grow with the session's length; a file that is no regular file, does not start with the magic
// text, or holds a record over 64 MB is refused unread), refuses one of another format or content (exit 2,
// naming what differs: the format, or the content files changed, added or missing), notes one
// made by another build and replays it all the same. Each launch runs headless on a copy of the
// recorded save in a temporary folder (never the player's save), with the recorded seed, settings
// and setup; the recorded commands and input events go in before their frames, and each recorded
// hash is compared after its frame. At the first difference it stops and reports (exit 1) the
// launch, the frame, the parts that differ and the first differing slot (object path, component
// type, field and the replay's value); with `dump_state` the replay's state at that frame is
// written there, readable. A recorded command that cannot run in the replay is a difference too.
// All equal: exit 0. With `window`, each launch is watched in the front end, which shows a
// DIVERGED banner from the first difference on. A recording that carries content files replays on
// a private copy of the content folder, laid as the recording began (the carried starts over the
// folder's files, checked against the fingerprint), and each reload's files are written there
// before its command runs: the user's files are never read for them, nor written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Input.hpp"
#include "engine/StateHash.hpp"
#include "host/Host.hpp"

namespace steppe::host {

// Format 2 added the content files of reloads ('r'); a recording of format 1 reads as before.
inline constexpr std::uint32_t recording_format = 2;
inline constexpr std::uint32_t oldest_recording_format = 1;

// What identifies this build: a hash of the running executable's bytes (hex), and the compiler.
std::string build_id();
std::string compiler_id();

// The content folder's fingerprint: {"hash": HEX, "files": {"scenes/Menu.json": HEX, ...}}, over
// every regular file but scripts/ and settings.json, by relative path in byte order.
nlohmann::json content_fingerprint(const std::filesystem::path& content_dir);
// What differs between two fingerprints, for a message: "scenes/Menu.json changed, a.json added".
std::string content_difference(const nlohmann::json& recorded, const nlohmann::json& now);

struct RecordingOptions {
    std::filesystem::path file;
    std::filesystem::path content_dir;
    std::filesystem::path settings_file;                          // empty: the defaults
    nlohmann::json setting_overrides = nlohmann::json::object();  // --setting: kept merged into the settings
    std::uint64_t seed = 0;
    std::int64_t every = 1;  // a hash after every N-th frame
};

// Records every launch of the hosts it observes (HostOptions::observer), one after another.
class Recorder : public FrameObserver {
public:
    // Throws StartupError when FILE.part cannot be written, or when FILE or FILE.part is a folder,
    // a device, a link or a pipe (the closing rename would replace it).
    explicit Recorder(const RecordingOptions& options);
    ~Recorder() override;  // a recording never closed is removed (a crash leaves FILE.part)
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void opened(Host& host) override;
    void loaded(Host& host) override;
    void command_ran(Host& host, const Command& command) override;
    void before_frame(Host& host) override;
    void after_frame(Host& host) override;
    void finished(Host& host) override;

    // Ends the recording and renames FILE.part to FILE. False (with `error` set) when writing failed.
    bool close(std::string& error);

private:
    void drain_input(Host& host);
    void record(char tag, const std::string& bytes);
    void hash_record(char tag, Host& host);
    // The content files a reload read that differ from what the recording holds ('r' records).
    void record_content(Host& host);

    RecordingOptions options_;
    std::filesystem::path part_;
    std::ofstream out_;
    nlohmann::json header_;
    bool header_written_ = false;
    bool closed_ = false;
    bool in_setup_ = false;
    int launches_ = 0;
    nlohmann::json launch_;
    std::vector<std::string> pending_;  // a launch's records until its launch record is written
    std::vector<engine::InputEvent> journal_;
    engine::StateHasher hasher_;
    std::vector<engine::StateSlot> slots_, last_slots_;
    std::string buffer_, changed_, gone_;          // kept between frames, so their room is reused
    std::map<std::string, std::string> carried_;   // the content files as the recording holds them
    std::set<std::string> started_;                // the files whose start the recording holds
    std::optional<std::string> settings_carried_;  // the settings file's bytes, likewise
};

struct ReplayOptions {
    std::filesystem::path file;
    std::filesystem::path content_dir;
    bool window = false;
    bool verbose = false;                                         // the game's log and the commands' results printed
    std::filesystem::path dump_state;                             // empty: no dump at a difference
    nlohmann::json setting_overrides = nlohmann::json::object();  // --setting: over the recorded settings
    std::filesystem::path record;                                 // a ReplaySession records anew into it
    std::int64_t record_every = 1;
};

// Replays a recording; returns 0 (every hash equal), 1 (a difference, reported) or 2 (a recording
// that cannot be replayed here: unreadable, another format or another content; reported).
int replay(const ReplayOptions& options, Output& output);

}  // namespace steppe::host
