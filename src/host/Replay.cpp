#include "host/Recording.hpp"

#include <algorithm>
#include <bit>
#include <sstream>

#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"
#include "engine/storage/Storage.hpp"
#include "host/FrontEnd.hpp"
#include "host/RecordingBytes.hpp"
#include "host/TempDir.hpp"

namespace steppe::host {

namespace fs = std::filesystem;
using namespace recording;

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

Record read_record(char tag, ByteReader& r) {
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

nlohmann::json parse_json(std::string_view text, const ByteReader& at, const char* what) {
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) at.fail(std::string(what) + " as a JSON object");
        return j;
    } catch (const nlohmann::json::exception& e) {
        at.fail(std::string(what) + " as JSON (" + e.what() + ")");
    }
}

// The header's members as the replay reads them; RecordingError naming the first that is not.
void check_header(const nlohmann::json& h, const ByteReader& at) {
    const auto need = [&](const char* key, bool ok, const char* expected) {
        if (!ok) at.fail(std::string("the header's \"") + key + "\" as " + expected);
    };
    const auto has = [&](const char* key) { return h.contains(key); };
    need("build", has("build") && h["build"].is_string(), "a text");
    need("compiler", !has("compiler") || h["compiler"].is_string(), "a text");
    need("seed", has("seed") && h["seed"].is_number_unsigned(), "a whole number");
    need("settings", !has("settings") || h["settings"].is_object() || h["settings"].is_null(), "an object or null");
    const bool content = has("content") && h["content"].is_object() && h["content"].contains("hash") &&
                         h["content"]["hash"].is_string() && h["content"].contains("files") && h["content"]["files"].is_object();
    need("content", content, "an object with a hash and its files");
    bool save = has("save") && h["save"].is_array();
    for (const nlohmann::json& e : save ? h["save"] : nlohmann::json::array())
        save = save && e.is_object() && e.contains("key") && e["key"].is_string() && (!e.contains("guarded") || e["guarded"].is_boolean()) &&
               ((e.contains("int") && e["int"].is_number_integer()) || (e.contains("floatBits") && e["floatBits"].is_number_unsigned() &&
                                                                        e["floatBits"].get<std::uint64_t>() <= 0xffffffffu));
    need("save", save, "a list of entries, each a key with an int or floatBits");
}

// Throws RecordingError for a file that is no recording of this format.
Recording read_recording(const std::string& bytes) {
    if (!bytes.starts_with(magic)) throw RecordingError("is not a steppe recording (it does not start with 'STEPPE-RECORDING')");
    ByteReader file(std::string_view(bytes).substr(magic.size()), magic.size());
    Recording rec;
    bool ended = false;
    while (!file.at_end() && !ended) {
        const char tag = static_cast<char>(file.u8());
        const std::uint64_t length = file.uv();
        const std::size_t at = file.offset();
        ByteReader body(file.take(length, "a record of " + std::to_string(length) + " bytes"), at);
        if (rec.header.is_null() && tag != 'h') body.fail("the header record first");
        switch (tag) {
            case 'h': {
                if (!rec.header.is_null()) body.fail("one header");
                rec.header = parse_json(body.take(length, "the header"), body, "the header");
                const auto& format = rec.header["format"];
                if (!format.is_number_unsigned() || format.get<std::uint64_t>() != recording_format)
                    throw RecordingError("is a recording of format " + format.dump() + "; this build reads format " +
                                         std::to_string(recording_format));
                check_header(rec.header, body);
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
fs::path write_settings(const nlohmann::json& recorded, const nlohmann::json& overrides, const fs::path& dir) {
    nlohmann::json settings = recorded.is_object() ? recorded : nlohmann::json::object();
    for (auto it = overrides.begin(); it != overrides.end(); ++it) settings[it.key()] = it.value();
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
    std::string report;
};

// Feeds one launch's records to a host before their frames and compares its hashes after them.
class Driver : public FrameObserver {
public:
    Driver(const Launch& launch, int launch_number, const ReplayOptions& options, Output& output)
        : launch_(launch), number_(launch_number), options_(options), output_(output) {}

    void loaded(Host& host) override {
        if (launch_.end_frame == 0) finish_launch(host);
    }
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
                diverge(host, "the recorded command '" + engine::printable(r.text) + "' could not run: " + e.message());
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
        if (hasher_.hash(host.runtime()).total == recorded.total) return;
        // Only a difference needs the slots that name where it is.
        std::vector<engine::StateSlot> slots;
        const engine::StateHash now = hasher_.hash(host.runtime(), &slots);
        std::string report = "launch " + std::to_string(number_) + ", " + when + " " + std::to_string(frame) + ": " +
                             now.differing_parts(recorded) + " differ (recorded " + hex64(recorded.total) +
                             ", replayed " + hex64(now.total) + ")";
        if (std::string_view(when) != "at the end, frame") report += first_slot(host, slots);
        diverge(host, report);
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

    void diverge(Host& host, const std::string& report) {
        if (divergence_.found) return;
        divergence_ = {true, report};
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
    } catch (...) {
        return failure_status(output, name);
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
        host_options.settings_file = write_settings(rec.header.value("settings", nlohmann::json()), options.setting_overrides, dir.path());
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
    } catch (...) {
        return failure_status(output, name);
    }
    output.result(name, 0, "replay", {{"launches", rec.launches.size()}, {"frames", frames}, {"hashes", compared}},
                  "replay " + name + ": " + std::to_string(rec.launches.size()) +
                      (rec.launches.size() == 1 ? " launch, " : " launches, ") + std::to_string(frames) +
                      " frames, " + std::to_string(compared) + " hashes equal");
    return status_ok;
}

}  // namespace steppe::host
