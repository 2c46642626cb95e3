#include "host/Recording.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <sstream>

#include <xxhash.h>

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"
#include "host/FrontEnd.hpp"
#include "host/TempDir.hpp"

namespace steppe::host {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view magic = "STEPPE-RECORDING\n";
constexpr int hash_words = engine::StateHash::part_count + 1;  // the parts, then the total

// --- bytes -------------------------------------------------------------------------------------

class Writer {
public:
    explicit Writer(std::string& out) : out_(out) { out_.clear(); }
    void u8(unsigned char v) { out_.push_back(static_cast<char>(v)); }
    void uv(std::uint64_t v) {  // LEB128
        do {
            unsigned char b = v & 0x7f;
            v >>= 7;
            u8(v ? b | 0x80 : b);
        } while (v);
    }
    void sv(std::int64_t v) { uv((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void u32(std::uint32_t v) { fixed(&v, sizeof v); }
    void u64(std::uint64_t v) { fixed(&v, sizeof v); }
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void text(std::string_view s) {
        uv(s.size());
        out_.append(s);
    }

private:
    void fixed(const void* p, std::size_t n) {
        static_assert(std::endian::native == std::endian::little, "recordings are little-endian");
        out_.append(static_cast<const char*>(p), n);
    }
    std::string& out_;
};

class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    Reader(std::string_view bytes, std::size_t base) : bytes_(bytes), base_(base) {}
    bool at_end() const { return at_ == bytes_.size(); }
    std::size_t offset() const { return base_ + at_; }
    unsigned char u8() {
        need(1, "a byte");
        return static_cast<unsigned char>(bytes_[at_++]);
    }
    std::uint64_t uv() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const unsigned char b = u8();
            v |= std::uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) return v;
        }
        fail("a number of at most 64 bits");
    }
    std::int64_t sv() {
        const std::uint64_t z = uv();
        return static_cast<std::int64_t>((z >> 1) ^ (~(z & 1) + 1));
    }
    std::uint32_t u32() { return fixed<std::uint32_t>(); }
    std::uint64_t u64() { return fixed<std::uint64_t>(); }
    float f32() { return std::bit_cast<float>(u32()); }
    std::string text() {
        const std::uint64_t n = uv();
        need(n, "a text of " + std::to_string(n) + " bytes");
        std::string s(bytes_.substr(at_, n));
        at_ += n;
        return s;
    }
    std::string_view take(std::uint64_t n, const std::string& what) {
        need(n, what);
        const std::string_view s = bytes_.substr(at_, n);
        at_ += n;
        return s;
    }
    [[noreturn]] void fail(const std::string& expected) const {
        throw RecordingError("at byte " + std::to_string(offset()) + ": expected " + expected);
    }

private:
    void need(std::uint64_t n, const std::string& what) const {
        if (n > bytes_.size() - at_) fail(what + ", got the end of the file (an unfinished recording?)");
    }
    template <class T>
    T fixed() {
        T v;
        std::memcpy(&v, take(sizeof v, std::to_string(sizeof v) + " bytes").data(), sizeof v);
        return v;
    }
    std::string_view bytes_;
    std::size_t base_;
    std::size_t at_ = 0;
};

// --- what identifies a build and a content -----------------------------------------------------

std::string hex64(std::uint64_t v) { return engine::StateHash::hex(v); }

std::string hash_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    XXH3_state_t* state = XXH3_createState();
    XXH3_64bits_reset(state);
    std::vector<char> chunk(1 << 16);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        XXH3_64bits_update(state, chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    const std::uint64_t h = XXH3_64bits_digest(state);
    XXH3_freeState(state);
    return hex64(h);
}

// The slots as a recording keeps them: key and a 32-bit digest.
struct Slot {
    std::uint64_t object = 0;
    std::uint32_t component = 0, field = 0;
    std::uint32_t digest = 0;
    bool same_key(const Slot& o) const { return object == o.object && component == o.component && field == o.field; }
    bool key_before(const Slot& o) const {
        if (object != o.object) return object < o.object;
        if (component != o.component) return component < o.component;
        return field < o.field;
    }
};

Slot recorded(const engine::StateSlot& s) {
    return {s.object, s.component, s.field, static_cast<std::uint32_t>(s.digest)};
}

void write_hash(Writer& w, const engine::StateHash& h) {
    for (std::uint64_t part : h.parts) w.u64(part);
    w.u64(h.total);
}

engine::StateHash read_hash(Reader& r) {
    engine::StateHash h;
    for (std::uint64_t& part : h.parts) part = r.u64();
    h.total = r.u64();
    return h;
}

nlohmann::json save_entries(const engine::Storage& storage) {
    nlohmann::json out = nlohmann::json::array();
    for (const engine::StoredEntry& e : listing(storage)) {
        nlohmann::json j = {{"key", e.key}, {"guarded", e.guarded}};
        if (e.kind == engine::StoredEntry::Kind::Int)
            j["int"] = e.i;
        else
            j["floatBits"] = std::bit_cast<std::uint32_t>(e.f);
        out.push_back(std::move(j));
    }
    return out;
}

nlohmann::json read_settings(const fs::path& file) {
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    try {
        return nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        return nullptr;  // the host has refused it already
    }
}

}  // namespace

std::string build_id() {
    static const std::string id = [] {
        const std::string h = hash_file("/proc/self/exe");
        return h.empty() ? std::string("unknown") : h;
    }();
    return id;
}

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
    for (auto it = fs::recursive_directory_iterator(content_dir, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(content_dir);
        const std::string name = relative.generic_string();
        if (name == "scripts" || name.starts_with("scripts/") || name == "settings.json") {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) files.emplace_back(name, hash_file(it->path()));
    }
    std::sort(files.begin(), files.end());
    nlohmann::json listed = nlohmann::json::object();
    std::string all;
    for (const auto& [name, hash] : files) {
        listed[name] = hash;
        all += name + '\0' + hash + '\n';
    }
    return {{"hash", hex64(XXH3_64bits(all.data(), all.size()))}, {"files", listed}};
}

std::string content_difference(const nlohmann::json& recorded, const nlohmann::json& now) {
    std::vector<std::string> changes;
    const nlohmann::json& was = recorded.contains("files") ? recorded["files"] : nlohmann::json::object();
    const nlohmann::json& is = now.contains("files") ? now["files"] : nlohmann::json::object();
    for (const auto& [name, hash] : was.items()) {
        if (!is.contains(name))
            changes.push_back(name + " missing");
        else if (is[name] != hash)
            changes.push_back(name + " changed");
    }
    for (const auto& [name, hash] : is.items())
        if (!was.contains(name)) changes.push_back(name + " added");
    std::string out;
    const std::size_t shown = std::min<std::size_t>(changes.size(), 8);
    for (std::size_t i = 0; i < shown; ++i) out += (i ? ", " : "") + engine::printable(changes[i]);
    if (changes.size() > shown) out += " and " + std::to_string(changes.size() - shown) + " more";
    return out;
}

// --- Recorder ----------------------------------------------------------------------------------

Recorder::Recorder(const RecordingOptions& options) : options_(options), part_(options.file.string() + ".part") {
    if (options_.every < 1) options_.every = 1;
    out_.open(part_, std::ios::binary | std::ios::trunc);
    if (!out_) throw StartupError("--record " + options.file.string() + ": " + part_.string() + " cannot be written");
    out_ << magic;
}

Recorder::~Recorder() {
    if (closed_) return;
    out_.close();
    std::error_code ignored;
    fs::remove(part_, ignored);
}

void Recorder::record(char tag, const std::string& bytes) {
    std::string head;
    Writer w(head);
    w.u8(static_cast<unsigned char>(tag));
    w.uv(bytes.size());
    out_ << head << bytes;
}

void Recorder::opened(Host& host) {
    engine::Runtime& rt = host.runtime();
    if (!header_written_) {
        header_ = {{"format", recording_format},
                   {"build", build_id()},
                   {"compiler", compiler_id()},
                   {"content", content_fingerprint(options_.content_dir)},
                   {"seed", options_.seed},
                   {"settings", read_settings(options_.settings_file)},
                   {"every", options_.every},
                   {"save", save_entries(rt.storage())}};
        record('h', header_.dump());
        header_written_ = true;
    }
    launch_ = {{"scene", host.start_scene()}, {"setup", nlohmann::json::array()}};
    in_setup_ = true;
    last_slots_.clear();
}

void Recorder::loaded(Host& host) {
    in_setup_ = false;
    ++launches_;
    record('l', launch_.dump());
    host.runtime().input().set_journal(&journal_);
}

void Recorder::drain_input(Host& host) {
    const std::uint64_t frame = host.runtime().frame_count();
    for (const engine::InputEvent& e : journal_) {
        Writer w(buffer_);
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
        launch_["setup"].push_back(command.text);
        return;
    }
    drain_input(host);  // what was fed before the command came before it
    Writer w(buffer_);
    w.uv(host.runtime().frame_count());
    w.text(command.text);
    record('c', buffer_);
}

void Recorder::before_frame(Host& host) { drain_input(host); }

void Recorder::hash_record(char tag, Host& host) {
    const engine::StateHash h = hasher_.hash(host.runtime(), tag == 'f' ? &slots_ : nullptr);
    Writer w(buffer_);
    w.uv(host.runtime().frame_count());
    write_hash(w, h);
    record(tag, buffer_);
    if (tag != 'f') return;
    // The slots that changed since the last hash, then those that are gone; both in key order.
    std::string changed, gone;
    Writer wc(changed), wg(gone);
    std::uint64_t n_changed = 0, n_gone = 0;
    std::size_t a = 0, b = 0;
    while (a < last_slots_.size() || b < slots_.size()) {
        const bool take_new = a == last_slots_.size() ||
                              (b < slots_.size() && !recorded(last_slots_[a]).key_before(recorded(slots_[b])));
        if (!take_new) {  // a slot of the last hash that is gone now
            const Slot s = recorded(last_slots_[a++]);
            wg.uv(s.object), wg.uv(s.component), wg.uv(s.field);
            ++n_gone;
            continue;
        }
        const Slot s = recorded(slots_[b++]);
        const bool existed = a < last_slots_.size() && recorded(last_slots_[a]).same_key(s);
        if (existed && recorded(last_slots_[a++]).digest == s.digest) continue;
        wc.uv(s.object), wc.uv(s.component), wc.uv(s.field), wc.u32(s.digest);
        ++n_changed;
    }
    Writer w2(buffer_);
    w2.uv(host.runtime().frame_count());
    w2.uv(n_changed);
    buffer_ += changed;
    std::string tail;
    Writer wt(tail);
    wt.uv(n_gone);
    buffer_ += tail + gone;
    record('s', buffer_);
    std::swap(last_slots_, slots_);
}

void Recorder::after_frame(Host& host) {
    if (host.runtime().frame_count() % static_cast<std::uint64_t>(options_.every) == 0) hash_record('f', host);
}

void Recorder::finished(Host& host) {
    drain_input(host);
    host.runtime().input().set_journal(nullptr);
    hash_record('e', host);
}

bool Recorder::close(std::string& error) {
    if (launches_ == 0) return true;  // the game never started: the destructor removes the file
    closed_ = true;
    Writer w(buffer_);
    w.uv(static_cast<std::uint64_t>(launches_));
    record('z', buffer_);
    out_.flush();
    out_.close();
    if (!out_) {
        error = part_.string() + " could not be written";
        return false;
    }
    std::error_code e;
    fs::rename(part_, options_.file, e);
    if (e) {
        error = part_.string() + " could not be renamed to " + options_.file.string() + ": " + e.message();
        return false;
    }
    return true;
}

// --- reading a recording -----------------------------------------------------------------------

namespace {

struct Record {
    char tag = 0;
    std::uint64_t frame = 0;
    std::string text;               // 'c'
    engine::InputEvent input;       // 'i'
    engine::StateHash hash;         // 'f', 'e'
    std::vector<Slot> changed;      // 's'
    std::vector<Slot> gone;         // 's' (digests unused)
};

struct Launch {
    std::string scene;
    std::vector<std::string> setup;
    std::vector<Record> records;  // c, i, f, s, e in order
    std::uint64_t end_frame = 0;
};

struct Recording {
    nlohmann::json header;
    std::vector<Launch> launches;
};

Record read_record(char tag, Reader& r) {
    Record rec;
    rec.tag = tag;
    rec.frame = r.uv();
    switch (tag) {
        case 'c': rec.text = r.text(); break;
        case 'i': {
            const unsigned kind = r.u8();
            if (kind > static_cast<unsigned>(engine::InputEvent::Kind::Button)) r.fail("an input kind of 0 to 7");
            rec.input.kind = static_cast<engine::InputEvent::Kind>(kind);
            rec.input.name = r.text();
            rec.input.finger = static_cast<int>(r.sv());
            rec.input.point.x = r.f32();
            rec.input.point.y = r.f32();
            rec.input.value = r.f32();
            rec.input.on = r.u8() != 0;
            break;
        }
        case 'f':
        case 'e': rec.hash = read_hash(r); break;
        case 's': {
            const auto key = [&r] {
                Slot s;
                s.object = r.uv();
                s.component = static_cast<std::uint32_t>(r.uv());
                s.field = static_cast<std::uint32_t>(r.uv());
                return s;
            };
            for (std::uint64_t i = 0, n = r.uv(); i < n; ++i) {
                rec.changed.push_back(key());
                rec.changed.back().digest = r.u32();
            }
            for (std::uint64_t i = 0, n = r.uv(); i < n; ++i) rec.gone.push_back(key());
            break;
        }
        default: break;
    }
    if (!r.at_end()) r.fail("the end of the '" + std::string(1, tag) + "' record");
    return rec;
}

nlohmann::json parse_json(std::string_view text, const Reader& at, const char* what) {
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) at.fail(std::string(what) + " as a JSON object");
        return j;
    } catch (const nlohmann::json::exception& e) {
        at.fail(std::string(what) + " as JSON (" + e.what() + ")");
    }
}

// Throws RecordingError for a file that is no recording of this format.
Recording read_recording(const std::string& bytes) {
    if (!bytes.starts_with(magic)) throw RecordingError("is not a steppe recording (it does not start with 'STEPPE-RECORDING')");
    Reader file(std::string_view(bytes).substr(magic.size()), magic.size());
    Recording rec;
    bool ended = false;
    while (!file.at_end() && !ended) {
        const char tag = static_cast<char>(file.u8());
        const std::uint64_t length = file.uv();
        const std::size_t at = file.offset();
        Reader body(file.take(length, "a record of " + std::to_string(length) + " bytes"), at);
        if (rec.header.is_null() && tag != 'h') body.fail("the header record first");
        switch (tag) {
            case 'h': {
                if (!rec.header.is_null()) body.fail("one header");
                rec.header = parse_json(body.take(length, "the header"), body, "the header");
                const auto& format = rec.header["format"];
                if (!format.is_number_unsigned() || format.get<std::uint64_t>() != recording_format)
                    throw RecordingError("is a recording of format " + format.dump() + "; this build reads format " +
                                         std::to_string(recording_format));
                break;
            }
            case 'l': {
                const nlohmann::json j = parse_json(body.take(length, "the launch"), body, "a launch");
                Launch launch;
                if (!j.contains("scene") || !j["scene"].is_string()) body.fail("a launch with its scene");
                launch.scene = j["scene"];
                for (const auto& line : j.value("setup", nlohmann::json::array()))
                    if (line.is_string()) launch.setup.push_back(line);
                rec.launches.push_back(std::move(launch));
                break;
            }
            case 'c':
            case 'i':
            case 'f':
            case 's':
            case 'e': {
                if (rec.launches.empty()) body.fail("a launch record before the frames");
                Launch& launch = rec.launches.back();
                launch.records.push_back(read_record(tag, body));
                if (tag == 'e') launch.end_frame = launch.records.back().frame;
                break;
            }
            case 'z': ended = true; break;
            default: body.fail("a record tag (h, l, c, i, f, s, e or z), got byte " + std::to_string(static_cast<unsigned char>(tag)));
        }
    }
    if (!ended) throw RecordingError("ends before its end record (an unfinished recording?)");
    for (std::size_t i = 0; i < rec.launches.size(); ++i)
        if (rec.launches[i].records.empty() || rec.launches[i].records.back().tag != 'e')
            throw RecordingError("launch " + std::to_string(i + 1) + " has no end record");
    return rec;
}


// The recorded settings, with the key file and the pictures kept inside the replay's folder.
fs::path write_settings(const nlohmann::json& recorded, const fs::path& dir) {
    nlohmann::json settings = recorded.is_object() ? recorded : nlohmann::json::object();
    settings.erase("guardedKeyFile");
    settings["picturesFolder"] = (dir / "pictures").string();
    const fs::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << settings.dump(2);
    return file;
}

// The recorded save as a fresh save file in `dir` (its guarded values sealed under a new key).
fs::path write_save(const nlohmann::json& entries, const fs::path& dir) {
    const fs::path file = dir / "save.db";
    engine::StorageOptions options;
    options.key_file = dir / "save.db.key";
    options.durable = false;
    std::unique_ptr<engine::Storage> store = engine::Storage::open_file(file, options);
    for (const nlohmann::json& e : entries) {
        const std::string key = e.value("key", "");
        if (e.value("guarded", false))
            store->guarded_set_int(key, e.value("int", 0));
        else if (e.contains("floatBits"))
            store->set_float(key, std::bit_cast<float>(e["floatBits"].get<std::uint32_t>()));
        else
            store->set_int(key, e.value("int", 0));
    }
    if (!store->save()) throw StartupError("the recorded save could not be written to " + file.string());
    return file;
}

struct Divergence {
    bool found = false;
    std::uint64_t frame = 0;
    std::string report;
};

// Feeds one launch's records to a host before their frames and compares its hashes after them.
class Driver : public FrameObserver {
public:
    Driver(const Launch& launch, int launch_number, const ReplayOptions& options, Output& output)
        : launch_(launch), number_(launch_number), options_(options), output_(output) {}

    void opened(Host&) override {}
    void loaded(Host& host) override {
        if (launch_.end_frame == 0) finish_launch(host);
    }
    void command_ran(Host&, const Command&) override {}
    void before_frame(Host& host) override { apply_gap(host); }
    void after_frame(Host& host) override {
        const std::uint64_t frame = host.runtime().frame_count();
        while (next_ < launch_.records.size() && launch_.records[next_].frame <= frame &&
               (launch_.records[next_].tag == 'f' || launch_.records[next_].tag == 's')) {
            const Record& r = launch_.records[next_++];
            if (r.tag == 's') {
                apply_slots(r);
                continue;
            }
            // The slots recorded with this hash belong to the same state.
            if (next_ < launch_.records.size() && launch_.records[next_].tag == 's' && launch_.records[next_].frame == r.frame)
                apply_slots(launch_.records[next_++]);
            ++compared_;
            if (!divergence_.found) compare(host, r.hash, r.frame, "after frame");
        }
        if (frame >= launch_.end_frame) finish_launch(host);
    }
    void finished(Host&) override {}
    bool done() const override { return done_ || (divergence_.found && !options_.window); }

    const Divergence& divergence() const { return divergence_; }
    int compared() const { return compared_; }

private:
    // The commands and input events recorded after the frame just run.
    void apply_gap(Host& host) {
        const std::uint64_t frame = host.runtime().frame_count();
        while (next_ < launch_.records.size() && launch_.records[next_].frame <= frame &&
               (launch_.records[next_].tag == 'c' || launch_.records[next_].tag == 'i')) {
            const Record& r = launch_.records[next_++];
            if (r.tag == 'i') {
                host.runtime().input().apply(r.input);
                continue;
            }
            try {
                host.run_line(r.text, options_.file.string());
            } catch (const ScriptError& e) {
                diverge(host, r.frame, "the recorded command '" + engine::printable(r.text) + "' could not run: " + e.message());
            }
        }
    }

    void finish_launch(Host& host) {
        if (done_) return;
        apply_gap(host);
        if (next_ < launch_.records.size() && launch_.records[next_].tag == 'e') {
            const Record& e = launch_.records[next_++];
            ++compared_;
            if (!divergence_.found) compare(host, e.hash, e.frame, "at the end, frame");
        }
        done_ = true;
    }

    void apply_slots(const Record& r) {
        std::vector<Slot> merged;
        merged.reserve(table_.size() + r.changed.size());
        std::size_t a = 0, b = 0, g = 0;
        while (a < table_.size() || b < r.changed.size()) {
            const bool take_changed = a == table_.size() || (b < r.changed.size() && !table_[a].key_before(r.changed[b]));
            if (take_changed) {
                if (a < table_.size() && table_[a].same_key(r.changed[b])) ++a;
                merged.push_back(r.changed[b++]);
                continue;
            }
            while (g < r.gone.size() && r.gone[g].key_before(table_[a])) ++g;
            if (!(g < r.gone.size() && r.gone[g].same_key(table_[a]))) merged.push_back(table_[a]);
            ++a;
        }
        table_ = std::move(merged);
    }

    void compare(Host& host, const engine::StateHash& recorded, std::uint64_t frame, const char* when) {
        std::vector<engine::StateSlot> slots;
        const engine::StateHash now = hasher_.hash(host.runtime(), &slots);
        if (now.total == recorded.total) return;
        std::string report = "launch " + std::to_string(number_) + ", " + when + " " + std::to_string(frame) + ": " +
                             now.differing_parts(recorded) + " differ (recorded " + hex64(recorded.total) +
                             ", replayed " + hex64(now.total) + ")";
        if (std::string_view(when) != "at the end, frame") report += first_slot(host, slots);
        diverge(host, frame, report);
        if (!options_.dump_state.empty()) {
            std::ofstream out(options_.dump_state, std::ios::trunc);
            out << "replay " << options_.file.string() << " launch " << number_ << " frame " << frame << "\n";
            hasher_.dump(host.runtime(), out);
            if (!out.flush()) output_.error("--dump-state " + options_.dump_state.string() + ": cannot be written");
        }
    }

    // The first slot, in walk order, whose digest differs from the recording's.
    std::string first_slot(Host& host, const std::vector<engine::StateSlot>& slots) {
        std::size_t a = 0, b = 0;
        while (a < table_.size() || b < slots.size()) {
            const Slot now = b < slots.size() ? recorded(slots[b]) : Slot{};
            if (a < table_.size() && b < slots.size() && table_[a].same_key(now)) {
                if (table_[a].digest != now.digest) return "; first at " + describe(host, slots[b], "");
                ++a, ++b;
                continue;
            }
            if (b == slots.size() || (a < table_.size() && table_[a].key_before(now))) {
                engine::StateSlot gone;
                gone.object = table_[a].object, gone.component = table_[a].component, gone.field = table_[a].field;
                return "; first at " + describe(host, gone, "recorded, but not in the replay: ");
            }
            return "; first at " + describe(host, slots[b], "in the replay, but not recorded: ");
        }
        return "; no object or field differs (the difference is in the parts named)";
    }

    std::string describe(Host& host, const engine::StateSlot& slot, const std::string& prefix) {
        const engine::SlotInfo info = hasher_.describe(host.runtime(), slot);
        std::string where = prefix + "object '" + engine::printable(info.object) + "'";
        if (slot.component != 0) where += " component " + info.component;
        where += " field '" + info.field + "'";
        if (!info.value.empty()) where += " (replayed: " + engine::printable(info.value) + ")";
        return where;
    }

    void diverge(Host& host, std::uint64_t frame, const std::string& report) {
        if (divergence_.found) return;
        divergence_ = {true, frame, report};
        host.set_banner("DIVERGED: " + report);
    }

    const Launch& launch_;
    int number_;
    const ReplayOptions& options_;
    Output& output_;
    std::size_t next_ = 0;
    std::vector<Slot> table_;
    engine::StateHasher hasher_;
    Divergence divergence_;
    int compared_ = 0;
    bool done_ = false;
};

std::string read_file(const fs::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int replay(const ReplayOptions& options, Output& output) {
    const std::string name = options.file.string();
    bool readable = false;
    const std::string bytes = read_file(options.file, readable);
    if (!readable) {
        output.error(name + ": cannot be read");
        return status_usage;
    }
    Recording rec;
    try {
        rec = read_recording(bytes);
    } catch (const RecordingError& e) {
        output.error(name + ": " + e.what());
        return status_usage;
    }
    const nlohmann::json content = content_fingerprint(options.content_dir);
    if (rec.header.value("content", nlohmann::json::object()).value("hash", "") != content["hash"]) {
        output.error(name + ": recorded on another content than " + options.content_dir.string() + ": " +
                     content_difference(rec.header.value("content", nlohmann::json::object()), content));
        return status_usage;
    }
    if (rec.header.value("build", "") != build_id())
        output.note(name + ": recorded by another build (" + engine::printable(rec.header.value("build", "?")) + ", " +
                    engine::printable(rec.header.value("compiler", "?")) + "); replaying on " + build_id() + " (" +
                    compiler_id() + ")");

    std::ostringstream quiet_out, quiet_err;
    Output quiet(quiet_out, quiet_err, false);
    Output& game_output = options.verbose ? output : quiet;
    int compared = 0;
    std::uint64_t frames = 0;
    try {
        TempDir dir("steppe-replay", "the replay's save");
        HostOptions host_options;
        host_options.content_dir = options.content_dir;
        host_options.save_file = write_save(rec.header.value("save", nlohmann::json::array()), dir.path());
        host_options.durable_save = false;
        host_options.settings_file = write_settings(rec.header.value("settings", nlohmann::json()), dir.path());
        host_options.seed = rec.header.value("seed", std::uint64_t{0});
        host_options.setup_file = name;
        for (std::size_t i = 0; i < rec.launches.size(); ++i) {
            const Launch& launch = rec.launches[i];
            Driver driver(launch, static_cast<int>(i + 1), options, output);
            HostOptions o = host_options;
            o.scene = launch.scene;
            o.observer = &driver;
            for (const std::string& line : launch.setup)
                if (auto command = parse_line(line, name, 0)) o.setup.push_back(*command);
            Host host(o, game_output);
            host.set_replaying(true);
            const FrontEnd* front = options.window ? front_end() : nullptr;
            if (options.window && !front) throw FrontEndError("this build has no window");
            if (front) {
                front->play(host);
            } else {
                while (!driver.done()) {
                    const std::uint64_t before = host.runtime().frame_count();
                    host.step_frames(1);
                    if (host.runtime().frame_count() == before) break;
                }
            }
            if (!front) host.finish();
            compared += driver.compared();
            frames += host.runtime().frame_count();
            if (driver.divergence().found) {
                output.error(name + ": " + driver.divergence().report);
                return status_expect_failed;
            }
            if (!driver.done()) {
                output.error(name + ": launch " + std::to_string(i + 1) + " ended at frame " +
                             std::to_string(host.runtime().frame_count()) + " before the recorded end at frame " +
                             std::to_string(launch.end_frame));
                return status_expect_failed;
            }
        }
    } catch (const StartupError& e) {
        output.error(name + ": " + e.what());
        return status_usage;
    } catch (const FrontEndError& e) {
        output.error(std::string("--window: ") + e.what());
        return status_usage;
    } catch (const ScriptError& e) {
        output.error(e.file(), e.line(), e.message());
        return status_usage;
    } catch (const engine::StorageError& e) {
        output.error(name + ": " + e.what());
        return status_usage;
    }
    output.result(name, 0, "replay", {{"launches", rec.launches.size()}, {"frames", frames}, {"hashes", compared}},
                  "replay " + name + ": " + std::to_string(rec.launches.size()) +
                      (rec.launches.size() == 1 ? " launch, " : " launches, ") + std::to_string(frames) +
                      " frames, " + std::to_string(compared) + " hashes equal");
    return status_ok;
}

}  // namespace steppe::host
