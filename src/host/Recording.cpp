/*
 * Turns a played session into a stream of tagged records as the host's callbacks arrive, and
 * identifies the build and content it ran on. The first opened() writes the header; setup commands
 * gather in a launch entry that loaded() puts out, and input fed after that waits in a journal
 * until it is drained with the current frame number. Commands, new frames and the launch's end
 * drain that journal first, so records keep the order of events. State hashes carry the slots that
 * differ from the previous hash, which is kept between calls. The file gets its final name in
 * close().
 */
#include "host/Recording.hpp"

#include <algorithm>
#include <bit>
#include <sstream>

#include <xxhash.h>

#include "engine/OutsideFiles.hpp"
#include "engine/Printable.hpp"
#include "engine/Settings.hpp"
#include "engine/scene/JsonReader.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"
#include "host/LiveContent.hpp"
#include "host/RecordingBytes.hpp"

namespace steppe::host {

namespace fs = std::filesystem;
using namespace recording;

namespace {

// Reads in pieces of 64 KiB, so a large file is never held whole. A file that cannot be opened
// gives an empty string, while an empty file still gives a hash.
std::string hash_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::vector<char> chunk(1 << 16);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        // The last read usually comes up short and fails the stream; gcount() still counts its
        // bytes, so the tail is hashed before the loop ends.
        XXH3_64bits_update(state, chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    const std::uint64_t h = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return hex64(h);
}

nlohmann::json save_entries(const engine::Storage& storage) {
    nlohmann::json out = nlohmann::json::array();
    for (const engine::StoredEntry& e : listing(storage)) {
        nlohmann::json j = {{"key", e.key}, {"guarded", e.guarded}};
        // Floats go in as their bits because JSON has no NaN or infinity, and a decimal text need
        // not keep the exact value.
        if (e.kind == engine::StoredEntry::Kind::Int) j["int"] = e.i;
        else j["floatBits"] = std::bit_cast<std::uint32_t>(e.f);
        out.push_back(std::move(j));
    }
    return out;
}

nlohmann::json read_settings(const fs::path& file) {
    if (file.empty()) return nullptr;
    try {
        return engine::JsonReader::parse(
            engine::read_whole_file(file, engine::Settings::max_file_bytes, "a settings file"), file.string());
    } catch (const std::runtime_error&) {
        return nullptr;  // the host has refused it already
    }
}

// The settings file's bytes; none without one, or when it cannot be read.
std::optional<std::string> settings_bytes(const fs::path& file) {
    if (file.empty()) return std::nullopt;
    try {
        return engine::read_whole_file(file, engine::Settings::max_file_bytes, "a settings file");
    } catch (const engine::OutsideFileError&) {
        return std::nullopt;
    }
}

// The settings a launch ran with: the file's, and the --setting values over them.
nlohmann::json with_overrides(nlohmann::json settings, const nlohmann::json& overrides) {
    if (overrides.empty()) return settings;
    // Null settings must become an object before keys can be set. Without overrides they stay
    // null, which stands for the defaults.
    if (!settings.is_object()) settings = nlohmann::json::object();
    // An override replaces the whole value of its top-level key; nested objects are not merged.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) settings[it.key()] = it.value();
    return settings;
}

}  // namespace

std::string build_id() {
    // The static runs the hash once per process, however many recordings ask for it.
    static const std::string id = [] {
        const std::string h = hash_file("/proc/self/exe");
        return h.empty() ? std::string("unknown") : h;
    }();
    return id;
}

// Clang is tested first because it defines __GNUC__ as well.
std::string compiler_id() {
#if defined(__clang__)
    return "clang " __clang_version__;
#elif defined(__GNUC__)
    return "g++ " __VERSION__;
#else
    return "unknown";
#endif
}

nlohmann::json content_fingerprint(const fs::path& content_dir) {
    std::vector<std::pair<std::string, std::string>> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(content_dir, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(content_dir);
        const std::string name = relative.generic_string();
        if (name == "scripts" || name.starts_with("scripts/") || name == "settings.json") {
            // Keeps the walk out of scripts/; the loop's increment would otherwise descend into
            // it.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.emplace_back(name, hash_file(it->path()));
    }
    // Directory iteration has no fixed order, so without the sort the same folder could give
    // different hashes.
    std::sort(files.begin(), files.end());
    nlohmann::json listed = nlohmann::json::object();
    std::string all;
    for (const auto& [name, hash] : files) {
        listed[name] = hash;
        // The separators keep name and hash apart, so two different lists cannot run together into
        // the same text; a file name cannot contain a NUL.
        all += name + '\0' + hash + '\n';
    }
    return {{"hash", hex64(XXH3_64bits(all.data(), all.size()))}, {"files", listed}};
}

std::string content_difference(const nlohmann::json& recorded, const nlohmann::json& now) {
    std::vector<std::string> changes;
    // The conditional yields a temporary, whose life the reference extends to the end of the
    // function. A fingerprint without "files" counts as an empty folder.
    const nlohmann::json& was = recorded.contains("files") ? recorded["files"] : nlohmann::json::object();
    const nlohmann::json& is = now.contains("files") ? now["files"] : nlohmann::json::object();
    for (const auto& [name, hash] : was.items()) {
        if (!is.contains(name)) changes.push_back(name + " missing");
        else if (is[name] != hash) changes.push_back(name + " changed");
    }
    for (const auto& [name, hash] : is.items())
        if (!was.contains(name)) changes.push_back(name + " added");
    std::string out;
    // Eight changes are spelled out: with 11, the message ends in "and 3 more".
    const std::size_t shown = std::min<std::size_t>(changes.size(), 8);
    for (std::size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + engine::printable(changes[i]);
    if (changes.size() > shown) out += " and " + std::to_string(changes.size() - shown) + " more";
    return out;
}

// --- Recorder ----------------------------------------------------------------------------------

Recorder::Recorder(const RecordingOptions& options) : options_(options), part_(options.file.string() + ".part") {
    // after_frame() divides by this, so zero must not get through.
    if (options_.every < 1) options_.every = 1;
    // Checked before anything plays: the session ends in a rename onto FILE, which would fail on a
    // folder and swap a device node or a link for a file.
    for (const fs::path& name : {options_.file, part_}) {
        try {
            engine::check_replaceable(name);
        } catch (const engine::OutsideFileError& e) {
            throw StartupError("--record " + options.file.string() + ": " + e.what());
        }
    }
    out_.open(part_, std::ios::binary | std::ios::trunc);
    if (!out_) throw StartupError("--record " + options.file.string() + ": " + part_.string() + " cannot be written");
    out_ << magic;
}

Recorder::~Recorder() {
    // close() sets closed_ before it writes, so a recording whose closing failed keeps its .part
    // file; one that never got that far is removed here.
    if (closed_) return;
    out_.close();
    std::error_code ignored;
    fs::remove(part_, ignored);
}

void Recorder::record(char tag, const std::string& bytes) {
    // The head needs a string of its own: callers pass buffer_ as `bytes`, and a ByteWriter clears
    // its target. A 300-byte record gets the length bytes AC 02.
    std::string head;
    ByteWriter w(head);
    w.u8(static_cast<unsigned char>(tag));
    w.uv(bytes.size());
    out_ << head << bytes;
}

void Recorder::opened(Host& host) {
    engine::Runtime& rt = host.runtime();
    // The header describes the state before the first launch, so later launches skip it and start
    // just a new launch entry.
    if (!header_written_) {
        header_ = {{"format", recording_format},
                   {"build", build_id()},
                   {"compiler", compiler_id()},
                   {"content", content_fingerprint(options_.content_dir)},
                   {"seed", options_.seed},
                   {"settings", with_overrides(read_settings(options_.settings_file), options_.setting_overrides)},
                   {"every", options_.every},
                   {"save", save_entries(rt.storage())}};
        record('h', header_.dump());
        header_written_ = true;
        carried_ = read_content_files(options_.content_dir).files;  // what a later reload's first change replaces
        settings_carried_ = settings_bytes(options_.settings_file);
    }
    launch_ = {{"scene", host.start_scene()}, {"setup", nlohmann::json::array()}};
    in_setup_ = true;
    // With nothing to compare against, the first 'f' of a launch lists all its slots as changed,
    // so launches do not depend on each other's slots.
    last_slots_.clear();
}

void Recorder::loaded(Host& host) {
    in_setup_ = false;
    ++launches_;
    // Written before the journal is attached, so the launch record precedes its input events.
    record('l', launch_.dump());
    host.runtime().input().set_journal(&journal_);
}

void Recorder::drain_input(Host& host) {
    // Pending events share one frame number: with the count at 41, three waiting events get 41 and
    // are applied before frame 42.
    const std::uint64_t frame = host.runtime().frame_count();
    for (const engine::InputEvent& e : journal_) {
        ByteWriter w(buffer_);
        w.uv(frame);
        w.u8(static_cast<unsigned char>(e.kind));
        w.text(e.name);
        w.sv(e.finger);
        w.f32(e.point.x);
        w.f32(e.point.y);
        w.f32(e.value);
        w.u8(e.on ? 1 : 0);
        record('i', buffer_);
    }
    journal_.clear();
}

void Recorder::command_ran(Host& host, const Command& command) {
    if (in_setup_) {
        // Setup commands travel inside the launch record and get no 'c' record.
        launch_["setup"].push_back(command.text);
        return;
    }
    drain_input(host);  // what was fed before the command came before it
    if (command.name == "reload") record_content(host);
    // Created after the two calls above, since they fill buffer_ themselves.
    ByteWriter w(buffer_);
    w.uv(host.runtime().frame_count());
    w.text(command.text);
    record('c', buffer_);
}

// Draining here stamps the events before the frame raises the count.
void Recorder::before_frame(Host& host) { drain_input(host); }

void Recorder::record_content(Host& host) {
    const std::uint64_t frame = host.runtime().frame_count();
    const auto file_record = [&](bool at_start, const std::string& name, const std::string* bytes) {
        ByteWriter w(buffer_);
        w.uv(frame);
        w.u8(at_start ? 0 : 1);
        w.text(name);
        w.u8(bytes ? 1 : 0);
        if (bytes) w.text(*bytes);
        record('r', buffer_);
    };
    std::map<std::string, std::string> now = read_content_files(options_.content_dir).files;
    std::set<std::string> names;
    for (const auto& [name, bytes] : now) names.insert(name);
    for (const auto& [name, bytes] : carried_) names.insert(name);
    // A file changed by two reloads gets three records: its start and new bytes at the first, its
    // new bytes at the second. A file added by a reload has a start record that says it was not
    // there.
    for (const std::string& name : names) {
        const auto was = carried_.find(name), is = now.find(name);
        const bool had = was != carried_.end(), has = is != now.end();
        if (had == has && (!had || was->second == is->second)) continue;
        if (started_.insert(name).second) file_record(true, name, had ? &was->second : nullptr);
        file_record(false, name, has ? &is->second : nullptr);
    }
    // Moved after the loop, which still points into both maps.
    carried_ = std::move(now);
    // The raw bytes decide whether anything changed, but the record holds the parsed settings with
    // the overrides merged in, like the header.
    if (std::optional<std::string> settings = settings_bytes(options_.settings_file); settings != settings_carried_) {
        const std::string json =
            with_overrides(read_settings(options_.settings_file), options_.setting_overrides).dump();
        file_record(false, "", &json);
        settings_carried_ = std::move(settings);
    }
}

void Recorder::hash_record(char tag, Host& host) {
    // The last hash's slots lend theirs to the components that have not changed since.
    const engine::StateHash h = hasher_.hash(host.runtime(), tag == 'f' ? &slots_ : nullptr, &last_slots_);
    ByteWriter w(buffer_);
    w.uv(host.runtime().frame_count());
    write_hash(w, h);
    record(tag, buffer_);
    // The 'e' hash at a launch's end has no slot list and leaves last_slots_ alone.
    if (tag != 'f') return;
    // The slots that changed since the last hash, then those that are gone; both in key order.
    ByteWriter wc(changed_), wg(gone_);
    std::uint64_t n_changed = 0, n_gone = 0;
    // a walks the last hash's slots and b the new ones, a merge that relies on both being in key
    // order. With old keys 1, 2, 3 and new keys 1, 3, 4, where 3 has a new digest, 1 is skipped, 2
    // is gone, and 3 and 4 are written as changed.
    std::size_t a = 0, b = 0;
    const std::span<const engine::StateHasher::Lent> lent = hasher_.lent();
    std::size_t next = 0;  // the next stretch the hasher took as it was from the last hash
    while (a < last_slots_.size() || b < slots_.size()) {
        while (next < lent.size() && lent[next].at < b) ++next;
        // A stretch is skipped when both cursors stand at its start. If it lies at 10 and came
        // from 12 while a is 10, the steps below first write the two gone slots, and b waits at 10
        // until a reaches 12.
        if (next < lent.size() && lent[next].at == b && lent[next].from == a) {
            a += lent[next].count, b += lent[next].count;
            continue;
        }
        // Most slots are as they were: skip a stretch of equal ones (key and whole digest) at once.
        const std::size_t same = std::min(last_slots_.size() - a, slots_.size() - b);
        const auto differs = std::mismatch(slots_.begin() + static_cast<std::ptrdiff_t>(b),
                                           slots_.begin() + static_cast<std::ptrdiff_t>(b + same),
                                           last_slots_.begin() + static_cast<std::ptrdiff_t>(a));
        const auto equal = static_cast<std::size_t>(differs.first - slots_.begin()) - b;
        a += equal, b += equal;
        // The skip can finish both lists, and the code below would then read past the end of
        // slots_.
        if (a == last_slots_.size() && b == slots_.size()) break;
        // On equal keys the new slot is taken, so that its digest is compared with the old one
        // below.
        const bool take_new =
            a == last_slots_.size() || (b < slots_.size() && !recorded(last_slots_[a]).key_before(recorded(slots_[b])));
        if (!take_new) {  // a slot of the last hash that is gone now
            const Slot s = recorded(last_slots_[a++]);
            wg.uv(s.object), wg.uv(s.component), wg.uv(s.field);
            ++n_gone;
            continue;
        }
        const Slot s = recorded(slots_[b++]);
        const bool existed = a < last_slots_.size() && recorded(last_slots_[a]).same_key(s);
        // The increment runs whenever the key existed, whether or not the digest changed; for a
        // new key the short circuit leaves a in place.
        if (existed && recorded(last_slots_[a++]).digest == s.digest) continue;
        wc.uv(s.object), wc.uv(s.component), wc.uv(s.field), wc.u32(s.digest);
        ++n_changed;
    }
    ByteWriter w2(buffer_);
    w2.uv(host.runtime().frame_count());
    w2.uv(n_changed);
    // The count has to precede the entries but is known only after the walk, hence the separate
    // buffers. changed_ must be appended before the next writer clears it.
    buffer_ += changed_;
    ByteWriter wt(changed_);  // reused for the count of the gone
    wt.uv(n_gone);
    buffer_ += changed_;
    buffer_ += gone_;
    record('s', buffer_);
    // Makes this hash the base of the next comparison without copying the slots.
    std::swap(last_slots_, slots_);
}

void Recorder::after_frame(Host& host) {
    // With a spacing of 3, frames 3, 6 and 9 are hashed.
    if (host.runtime().frame_count() % static_cast<std::uint64_t>(options_.every) == 0) hash_record('f', host);
}

void Recorder::finished(Host& host) {
    drain_input(host);
    // The journal is a member of this recorder, so the input state must not keep a pointer to it
    // after the launch.
    host.runtime().input().set_journal(nullptr);
    hash_record('e', host);
}

bool Recorder::close(std::string& error) {
    if (launches_ == 0) return true;  // the game never started: the destructor removes the file
    closed_ = true;
    ByteWriter w(buffer_);
    w.uv(static_cast<std::uint64_t>(launches_));
    record('z', buffer_);
    out_.flush();
    out_.close();
    // Stream errors stick, so this one test also catches a write that failed earlier in the
    // session.
    if (!out_) {
        error = part_.string() + " could not be written";
        return false;
    }
    try {
        engine::check_replaceable(options_.file);  // what stands there now
    } catch (const engine::OutsideFileError& e) {
        error = std::string(e.what()) + " (the session is kept in " + part_.string() + ")";
        return false;
    }
    std::error_code e;
    // The .part file lies in the same folder as the target, so the rename stays on one file system
    // and needs no copy.
    fs::rename(part_, options_.file, e);
    if (e) {
        error = part_.string() + " could not be renamed to " + options_.file.string() + ": " + e.message();
        return false;
    }
    return true;
}

}  // namespace steppe::host
