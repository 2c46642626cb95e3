/*
 * Plays a recorded game session again and checks that it reaches the same state hashes.
 * read_recording first goes through the file from start to end record, checking it and keeping the
 * header and the launches. A second RecordStream then hands the records one by one to a Driver,
 * which the host calls around its frames: commands, input and reloaded files go in before a frame,
 * and hashes are compared after it. replay() runs the launches straight through and stops at the
 * first difference, while ReplaySession can move about on one timeline of frames. Launches must
 * first be played in order, because each one starts on the save the one before it left.
 */
#include "host/ReplaySession.hpp"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <bit>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>

#include "engine/OutsideFiles.hpp"
#include "engine/Printable.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/scene/JsonReader.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/Assert.hpp"
#include "host/Console.hpp"
#include "host/FrontEnd.hpp"
#include "host/Interrupt.hpp"
#include "host/LiveContent.hpp"
#include "host/RecordingBytes.hpp"
#include "host/TempDir.hpp"

namespace steppe::host {

namespace fs = std::filesystem;
using namespace recording;

namespace {

// One decoded record, with fields that count only for the tags noted beside them. RecordStream
// decodes into the same object each time and does not reset the rest, so a field of another tag
// may still hold an earlier record's value.
struct Record {
    char tag = 0;
    std::size_t offset = 0;  // of its body in the file, for messages
    // Stays unset for 'h', 'l' and 'z', whose bodies carry no frame number. For the others it
    // counts frames within the launch, not along the whole recording.
    std::uint64_t frame = 0;
    std::string text;           // 'c'; the JSON of 'h' and 'l'
    engine::InputEvent input;   // 'i'
    engine::StateHash hash;     // 'f', 'e'
    std::vector<Slot> changed;  // 's'
    std::vector<Slot> gone;     // 's' (digests unused)
    // 'r': a content file by name (empty: the settings, whose JSON is `text`), as the recording
    // began or as a reload read it; `text` holds its bytes when it is there.
    bool at_start = false;
    bool present = false;
    std::string name;
};

struct Launch {
    std::string scene;
    std::vector<std::string> setup;
    // Taken from the launch's 'e' record. Zero means the launch ended before its first frame, a
    // case Driver::loaded has to finish because no after_frame will come.
    std::uint64_t end_frame = 0;
    std::uint64_t record_at = 0;  // the file offset of its launch record
};

// What a replay needs before it plays: the header, each launch's start, and the content files the
// reloads changed as they were when the recording began (none: not there then). The frames' records
// stay in the file and are read again as they are replayed.
struct Recording {
    nlohmann::json header;
    std::vector<Launch> launches;
    // Set by any 'r' record, a settings reload included, so it can be true while `began` is empty.
    // It decides whether the replay gets its own copy of the content.
    bool carries_content = false;
    std::map<std::string, std::optional<std::string>> began;
};

// The body of an 'r' record: a checked name (no path out of the content folder), and settings this
// build takes.
void read_content_record(Record& rec, ByteReader& r) {
    // The first byte gives the moment (0 as the recording began, 1 as a reload read it), then come
    // the name and whether the file is there. The bytes follow only for a file that is present.
    const unsigned when = r.u8();
    if (when > 1) r.fail("0 (as the recording began) or 1 (as a reload read it)");
    rec.at_start = when == 0;
    rec.name = r.text();
    const unsigned present = r.u8();
    if (present > 1) r.fail("0 or 1 (whether the file is there)");
    rec.present = present == 1;
    rec.text = rec.present ? r.text() : std::string();
    // An empty name stands for the settings. They appear only as a reload read them, since their
    // state at the start is in the header, and they cannot be absent.
    if (rec.name.empty()) {
        if (rec.at_start || !rec.present) r.fail("the settings as a reload read them");
        try {
            // The parsed settings are dropped; the call is made for its exception, so that
            // settings this build refuses stop the first reading and not the middle of a replay.
            engine::Settings::from_json(engine::JsonReader::parse(rec.text, "the recorded settings"),
                                        "the recorded settings");
        } catch (const std::exception& e) {
            r.fail(std::string("settings this build takes (") + e.what() + ")");
        }
    } else if (!is_content_file(rec.name)) {
        r.fail("a content file's name (items.json, or a .json file in scenes/, templates/ or animators/), got '" +
               engine::printable(rec.name) + "'");
    }
}

// Decodes a record's body by its tag, which the caller has already set. 'h', 'l' and 'z' are text
// from end to end; the other tags start with a frame number and go on with fields of their own.
void read_body(Record& rec, ByteReader& r) {
    const char tag = rec.tag;
    if (tag == 'h' || tag == 'l' || tag == 'z') {
        rec.text = r.take(r.left(), "the record");
        return;
    }
    rec.frame = r.uv();
    switch (tag) {
        case 'c': rec.text = r.text(); break;
        case 'i': {
            const unsigned kind = r.u8();
            // The range is checked before the cast, so input.kind never holds a value outside the
            // enumeration.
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
        case 'r': read_content_record(rec, r); break;
        case 's': {
            // Reads the three numbers that identify a slot and leaves the digest alone, because
            // entries in `gone` carry no digest. For `changed` the digest follows each key and is
            // read right after this call.
            const auto key = [&r] {
                Slot s;
                s.object = r.uv();
                s.component = static_cast<std::uint32_t>(r.uv());
                s.field = static_cast<std::uint32_t>(r.uv());
                return s;
            };
            // The record object is used again for the next 's', so without clearing, slots of an
            // earlier record would be merged a second time.
            rec.changed.clear();
            rec.gone.clear();
            for (std::uint64_t i = 0, n = r.uv(); i < n; ++i) {
                rec.changed.push_back(key());
                rec.changed.back().digest = r.u32();
            }
            for (std::uint64_t i = 0, n = r.uv(); i < n; ++i) rec.gone.push_back(key());
            break;
        }
        default:
            r.fail("a record tag (h, l, c, i, r, f, s, e or z), got byte " +
                   std::to_string(static_cast<unsigned char>(tag)));
    }
    // A body longer than its fields is refused as well, so a record whose length and contents
    // disagree does not pass unnoticed.
    if (!r.at_end()) r.fail("the end of the '" + std::string(1, tag) + "' record");
}

// A recording's records, read from the file one at a time, so a replay holds one record however
// long the session was. Throws RecordingError for bytes that are no record, OutsideFileError for
// a file that cannot be read.
class RecordStream {
public:
    // Checks the size and the opening bytes before any record is read. Both constructors come
    // through here, so reopening at an offset repeats these checks on the file as it is now.
    explicit RecordStream(const fs::path& file) : file_(file) {
        if (file_.size() > max_recording_bytes)
            throw RecordingError("is " + std::to_string(file_.size()) + " bytes, more than the " +
                                 std::to_string(max_recording_bytes) + " bytes a recording may hold");
        std::string start(magic.size(), '\0');
        // Cut to the number of bytes really read, so a file shorter than the magic compares
        // unequal and gets the same message as any other foreign file.
        start.resize(file_.read(start.data(), start.size()));
        if (start != magic)
            throw RecordingError("is not a steppe recording (it does not start with 'STEPPE-RECORDING')");
        offset_ = magic.size();
    }
    // The same file read from `offset`, a record's start that an earlier reading gave.
    RecordStream(const fs::path& file, std::uint64_t offset) : RecordStream(file) {
        // The magic was read straight from the file and not through buffer_, which is still empty
        // here. The seek therefore leaves no bytes of the old place behind, and offset_ only has
        // to be set to match.
        file_.seek(offset);
        offset_ = offset;
    }
    std::uint64_t position() const { return offset_; }  // where the record after the last one read starts

    // The next record, or null at the end of the file; valid until pop().
    const Record* peek() {
        // Decodes only when no record is held, so repeated calls return the same record until
        // pop(). Callers rely on this to look at a tag and leave the record for someone else.
        if (!held_ && !read_next()) return nullptr;
        return &record_;
    }
    // Only lets go of the record. The next peek() decodes over the same object, so whatever is
    // needed beyond that call has to be copied first.
    void pop() { held_ = false; }

private:
    // A record is a tag byte, the length of its body as a variable-length number, and the body.
    // The end of the file is accepted only before a tag; anywhere later it is an error.
    bool read_next() {
        unsigned char tag = 0;
        if (!byte(tag, false)) return false;
        std::uint64_t length = 0;
        // Each byte gives seven bits, lowest first, and its top bit says that another follows. The
        // bytes 0xAC 0x02 give 44 + (2 << 7) = 300.
        for (int shift = 0;; shift += 7) {
            unsigned char b = 0;
            byte(b, true);
            // Nine bytes fill bits 0 to 62, so a tenth may add only bit 63. Any value above 1
            // would overflow, and since the continuation bit also counts here, the loop cannot run
            // past the tenth byte.
            if (shift >= 63 && b > 1) fail("a number of at most 64 bits");
            length |= std::uint64_t{b & 0x7fu} << shift;
            if (!(b & 0x80)) break;
        }
        // Tested before the body is sized, so a damaged length cannot ask for a huge allocation.
        if (length > max_record_bytes)
            fail("a record of at most " + std::to_string(max_record_bytes) + " bytes, got one of " +
                 std::to_string(length));
        // offset_ now stands at the first byte of the body. It moves on while the body is copied,
        // so the place is kept here for the messages.
        const std::size_t at = static_cast<std::size_t>(offset_);
        body_.resize(static_cast<std::size_t>(length));
        // A body may span several fills of the buffer, so each round copies what the buffer still
        // has or what the body still lacks, whichever is less. An empty body skips the loop.
        for (std::size_t got = 0; got < body_.size();) {
            if (next_ == buffer_.size() && !refill())
                fail("a record of " + std::to_string(length) +
                     " bytes, got the end of the file (an unfinished recording?)");
            const std::size_t n = std::min(body_.size() - got, buffer_.size() - next_);
            std::memcpy(body_.data() + got, buffer_.data() + next_, n);
            got += n, next_ += n, offset_ += n;
        }
        record_.tag = static_cast<char>(tag);
        record_.offset = at;
        // The reader is given the body's place in the file.
        ByteReader body(body_, at);
        read_body(record_, body);
        // Set last, so a record that fails to decode is not held and cannot be handed out by a
        // later peek().
        held_ = true;
        return true;
    }
    // Takes one byte, refilling the buffer when it is used up. `needed` tells a cut-off record
    // from the regular end: only the tag byte is asked for with false.
    bool byte(unsigned char& out, bool needed) {
        if (next_ == buffer_.size() && !refill()) {
            if (needed) fail("a byte, got the end of the file (an unfinished recording?)");
            return false;
        }
        out = static_cast<unsigned char>(buffer_[next_++]);
        ++offset_;
        return true;
    }
    bool refill() {
        // Called only when every buffered byte has been used, so overwriting is fine. The buffer
        // is widened to 65536 bytes for the read and then cut to what came, which makes next_ ==
        // buffer_.size() the one test for "used up".
        buffer_.resize(1 << 16);
        buffer_.resize(file_.read(buffer_.data(), buffer_.size()));
        next_ = 0;
        return !buffer_.empty();
    }
    [[noreturn]] void fail(const std::string& expected) const {
        throw RecordingError("at byte " + std::to_string(offset_) + ": expected " + expected);
    }

    engine::InputFile file_;
    std::string buffer_, body_;
    std::size_t next_ = 0;
    std::uint64_t offset_ = 0;
    Record record_;
    bool held_ = false;
};

// Gives the parsed object, or fails at the record's place in the file, so a JSON error in a header
// or launch names where in the recording it lies.
nlohmann::json parse_json(std::string_view text, const ByteReader& at, const char* what) {
    try {
        nlohmann::json j = engine::JsonReader::parse(text, what);
        if (!j.is_object()) at.fail(std::string(what) + " as a JSON object");
        return j;
    } catch (const engine::SceneDataError& e) {
        at.fail(std::string(what) + " as JSON (" + e.what() + ")");
    }
}

// The header's members as the replay reads them; RecordingError naming the first that is not.
void check_header(const nlohmann::json& h, const ByteReader& at) {
    // Each call tests one member and fails at once, so the order of the calls below decides which
    // fault is told first. Members that may be missing are passed as fine when `has` does not find
    // them.
    const auto need = [&](const char* key, bool ok, const char* expected) {
        if (!ok) at.fail(std::string("the header's \"") + key + "\" as " + expected);
    };
    const auto has = [&](const char* key) { return h.contains(key); };
    need("build", has("build") && h["build"].is_string(), "a text");
    need("compiler", !has("compiler") || h["compiler"].is_string(), "a text");
    need("seed", has("seed") && h["seed"].is_number_unsigned(), "a whole number");
    // Missing and null settings are both accepted; write_settings then starts from an empty
    // object.
    need("settings", !has("settings") || h["settings"].is_object() || h["settings"].is_null(), "an object or null");
    if (has("settings") && h["settings"].is_object()) {
        try {
            engine::Settings::from_json(h["settings"], "the header's settings");
        } catch (const engine::SettingsError& e) {
            at.fail(std::string("settings this build takes (") + e.what() + ")");
        }
    }
    // The checks run from the outside in, and && stops at the first that fails, so no member is
    // looked up in something that is not an object.
    const bool content = has("content") && h["content"].is_object() && h["content"].contains("hash") &&
                         h["content"]["hash"].is_string() && h["content"].contains("files") &&
                         h["content"]["files"].is_object();
    need("content", content, "an object with a hash and its files");
    // An entry needs a text key and either a whole "int" or "floatBits" that fit in 32 bits,
    // because write_save turns those bits into a float unchanged. An empty list is fine and gives
    // an empty save.
    bool save = has("save") && h["save"].is_array();
    for (const nlohmann::json& e : save ? h["save"] : nlohmann::json::array())
        save = save && e.is_object() && e.contains("key") && e["key"].is_string() &&
               (!e.contains("guarded") || e["guarded"].is_boolean()) &&
               ((e.contains("int") && e["int"].is_number_integer()) ||
                (e.contains("floatBits") && e["floatBits"].is_number_unsigned() &&
                 e["floatBits"].get<std::uint64_t>() <= 0xffffffffu));
    need("save", save, "a list of entries, each a key with an int or floatBits");
}

// Reads the whole file once, checking every record, and keeps the header and the launches'
// starts. Throws RecordingError for a file that is no whole recording of this format.
Recording read_recording(const fs::path& file) {
    RecordStream records(file);
    Recording rec;
    bool ended = false;
    // Decides whether a launch is complete: its last record must be 'e'. Records that come after
    // an 'e' in the same launch overwrite this and make the launch count as unended.
    char last = 0;  // the last record's tag of the current launch
    while (!ended) {
        // Read before peek(), while no record is held, so it is the offset of the record's tag
        // byte and a later RecordStream can be opened right there.
        const std::uint64_t record_at = records.position();  // each record is taken before the next is read
        const Record* r = records.peek();
        if (!r) break;
        // Used here for its place in the file, to give the failures below an offset; for tags
        // without text its bytes mean nothing.
        const ByteReader at(r->text, r->offset);
        if (rec.header.is_null() && r->tag != 'h') at.fail("the header record first");
        switch (r->tag) {
            case 'h': {
                if (!rec.header.is_null()) at.fail("one header");
                rec.header = parse_json(r->text, at, "the header");
                // On this non-const object, looking up a missing "format" inserts null. The test
                // below then refuses it as format null, with no separate check for absence.
                const auto& format = rec.header["format"];
                // The format is judged before the other members, so a recording of an unsupported
                // format is reported as that and not as a header with something wrong in it.
                if (!format.is_number_unsigned() || format.get<std::uint64_t>() < oldest_recording_format ||
                    format.get<std::uint64_t>() > recording_format)
                    throw RecordingError("is a recording of format " + format.dump() + "; this build reads formats " +
                                         std::to_string(oldest_recording_format) + " to " +
                                         std::to_string(recording_format));
                check_header(rec.header, at);
                break;
            }
            case 'l': {
                // The launch before must have ended. The same test follows the loop for the final
                // launch, which has no later 'l' to trigger it.
                if (!rec.launches.empty() && last != 'e')
                    throw RecordingError("launch " + std::to_string(rec.launches.size()) + " has no end record");
                const nlohmann::json j = parse_json(r->text, at, "a launch");
                Launch launch;
                if (!j.contains("scene") || !j["scene"].is_string()) at.fail("a launch with its scene");
                launch.scene = j["scene"];
                // A launch without "setup" gets no lines, and entries that are not text are passed
                // over.
                for (const auto& line : j.value("setup", nlohmann::json::array()))
                    if (line.is_string()) launch.setup.push_back(line);
                // Points at the launch record itself and not behind it, because skip_to_launch
                // expects to meet that record and take it.
                launch.record_at = record_at;
                rec.launches.push_back(std::move(launch));
                last = 'l';
                break;
            }
            // Reading stops at the end record; what follows it in the file is not looked at.
            case 'z': ended = true; break;
            default:
                if (rec.launches.empty()) at.fail("a launch record before the frames");
                if (r->tag == 'e') rec.launches.back().end_frame = r->frame;
                if (r->tag == 'r') {
                    // Any 'r' record counts, but only content files as they were at the start go
                    // into `began`. If a name comes twice, try_emplace keeps the first.
                    rec.carries_content = true;
                    if (r->at_start && !r->name.empty())
                        rec.began.try_emplace(r->name, r->present ? std::optional(r->text) : std::nullopt);
                }
                last = r->tag;
        }
        records.pop();
    }
    // Leaving the loop without a 'z' means the file ran out exactly between two records, which
    // RecordStream by itself takes for a regular end.
    if (!ended) throw RecordingError("ends before its end record (an unfinished recording?)");
    if (!rec.launches.empty() && last != 'e')
        throw RecordingError("launch " + std::to_string(rec.launches.size()) + " has no end record");
    return rec;
}

// The recorded settings, with the key file and the pictures kept inside the replay's folder.
fs::path write_settings(const nlohmann::json& recorded, const nlohmann::json& overrides, const fs::path& dir) {
    nlohmann::json settings = recorded.is_object() ? recorded : nlohmann::json::object();
    // Overrides replace the recorded values key by key. The two settings below are handled
    // afterwards, so neither the recording nor an override can point them outside `dir`.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) settings[it.key()] = it.value();
    settings.erase("guardedKeyFile");
    settings["picturesFolder"] = (dir / "pictures").string();
    const fs::path file = dir / "settings.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when its path is returned.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << settings.dump(2);
    return file;
}

// The recorded save as a fresh save file in `dir` (its guarded values sealed under a new key).
fs::path write_save(const nlohmann::json& entries, const fs::path& dir) {
    const fs::path file = dir / "save.db";
    engine::StorageOptions options;
    // The key lies beside the save and shares its "save.db" prefix, which is how save_files picks
    // it up: a guarded value kept without its key could not be read again.
    options.key_file = dir / "save.db.key";
    options.durable = false;
    std::unique_ptr<engine::Storage> store = engine::Storage::open_file(file, options);
    for (const nlohmann::json& e : entries) {
        const std::string key = e.value("key", "");
        // Guarded entries are stored as whole numbers. Floats travel as their bits, so they come
        // back exactly: floatBits 1065353216 is 0x3f800000, which is 1.0.
        if (e.value("guarded", false)) store->guarded_set_int(key, e.value("int", 0));
        else if (e.contains("floatBits"))
            store->set_float(key, std::bit_cast<float>(e["floatBits"].get<std::uint32_t>()));
        else store->set_int(key, e.value("int", 0));
    }
    if (!store->save()) throw StartupError("the recorded save could not be written to " + file.string());
    return file;
}

// The first place where the replay left the recording. ReplaySession adds the launch's start to
// `frame` to place it on the whole timeline.
struct Divergence {
    bool found = false;
    std::string report;
    std::uint64_t frame = 0;  // of its launch
};

// Feeds one launch's records to a host before their frames and compares its hashes after them.
class Driver : public FrameObserver {
public:
    // Keeps references to the launch, the records, the options and the output, so all of them must
    // outlive the driver. The host in turn calls the driver, so the host has to go first.
    Driver(const Launch& launch, RecordStream& records, int launch_number, const ReplayOptions& options, Output& output,
           bool stop_at_difference)
        : launch_(launch),
          records_(records),
          number_(launch_number),
          options_(options),
          output_(output),
          stop_at_difference_(stop_at_difference) {}

    void loaded(Host& host) override {
        // A launch with no frames gets no after_frame call, so its remaining commands and its end
        // hash are dealt with as soon as it is loaded.
        if (launch_.end_frame == 0) finish_launch(host);
    }
    void before_frame(Host& host) override { apply_gap(host); }
    void after_frame(Host& host) override {
        const std::uint64_t frame = host.runtime().frame_count();
        // Takes the hashes and slots up to the frame just run and stops at the first other tag:
        // commands, input and files belong to the gap before the next frame, where apply_gap takes
        // them.
        for (const Record* r; (r = next_record()) && r->frame <= frame && (r->tag == 'f' || r->tag == 's');) {
            // Slots without a hash before them still have to be merged, since each 's' holds only
            // the changes since the previous one.
            if (r->tag == 's') {
                apply_slots(*r);
                records_.pop();
                continue;
            }
            // Copied out because the next_record() below decodes over the record that `r` points
            // to.
            const engine::StateHash hash = r->hash;
            const std::uint64_t at = r->frame;
            records_.pop();
            // The slots recorded with this hash belong to the same state.
            if (const Record* s = next_record(); s && s->tag == 's' && s->frame == at) {
                apply_slots(*s);
                records_.pop();
            }
            // Hashes are counted even after a difference, but no longer compared: once the states
            // have parted, later differences tell nothing new.
            ++compared_;
            if (!divergence_.found) compare(host, hash, at, "after frame");
        }
        // The frame's own hash has been compared by now. What remains of the launch is its last
        // gap and its end record.
        if (frame >= launch_.end_frame) finish_launch(host);
    }
    // With stop_at_difference_ the host can stop at the first difference, as replay_launch wants.
    // A ReplaySession passes false, so the launch can be played on to its end.
    bool done() const override { return done_ || (divergence_.found && stop_at_difference_); }

    const Divergence& divergence() const { return divergence_; }
    int compared() const { return compared_; }

private:
    // The next record of this launch, or null at its end.
    const Record* next_record() {
        // The next launch record and the end record are seen but left in the stream, because
        // skip_to_launch must still find the 'l' to begin the following launch.
        const Record* r = records_.peek();
        return r && r->tag != 'l' && r->tag != 'z' ? r : nullptr;
    }

    // The commands and input events recorded after the frame just run.
    void apply_gap(Host& host) {
        // Records in a gap carry the number of frames run when they were made: those stamped 12
        // are applied once 12 frames have run, before the 13th. They go in strictly in file order,
        // since a command may depend on the input or file ahead of it.
        const std::uint64_t frame = host.runtime().frame_count();
        for (const Record* r;
             (r = next_record()) && r->frame <= frame && (r->tag == 'c' || r->tag == 'i' || r->tag == 'r');) {
            if (r->tag == 'i') {
                host.runtime().input().apply(r->input);
                records_.pop();
                continue;
            }
            if (r->tag == 'r') {
                // Files as they were at the start were laid by lay_content before the launch, so
                // here they are only passed over.
                if (!r->at_start) lay_reloaded_file(host, *r);
                records_.pop();
                continue;
            }
            // Copied and taken before it runs, so if running the command leads back into this
            // driver, the next record is met and not the same command again.
            const std::string line = r->text;
            records_.pop();
            try {
                host.run_line(line, options_.file.string());
            } catch (const ScriptError& e) {
                // A command that ran in the recording but fails now is itself a difference. The
                // loop goes on with the rest of the gap.
                diverge(host, "the recorded command '" + engine::printable(line) + "' could not run: " + e.message());
            }
        }
    }

    // A file as a recorded reload read it, written into the replay's own copy of the content (or
    // its settings file) for the reload's command that follows.
    void lay_reloaded_file(Host& host, const Record& r) {
        // The driver holds the options as the person gave them, while the host runs on the folder
        // chosen for the replay. The two are equal only when no copy was made, that is, when the
        // first reading met no 'r' record.
        if (host.runtime().content_dir() == options_.content_dir) {  // the user's folder: never written
            diverge(host, "the recording changed while it was replayed: it carries files its first reading did not");
            return;
        }
        std::error_code error;
        if (r.name.empty()) {
            // Goes through write_settings as at the start, so the overrides still win and the key
            // file and pictures stay in the replay's folder after a reload.
            write_settings(engine::JsonReader::parse(r.text, "the recorded settings"), options_.setting_overrides,
                           host.settings_file().parent_path());
            return;
        }
        const fs::path file = host.runtime().content_dir() / r.name;
        if (!r.present) {
            // Removing a file that is already gone sets no error, so a file recorded as absent
            // twice is no difference.
            fs::remove(file, error);
        } else {
            fs::create_directories(file.parent_path(), error);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << r.text;
            // Flushing brings out write errors that would otherwise show only on closing, where
            // they would be lost. A file that could not be opened fails here too.
            if (!out.flush()) error = std::make_error_code(std::errc::io_error);
        }
        if (error) diverge(host, "the recorded file " + r.name + " could not be laid in the replay's content folder");
    }

    // Can be reached from loaded() and from after_frame(); done_ makes every call after the first
    // do nothing.
    void finish_launch(Host& host) {
        if (done_) return;
        // Commands given after the last frame lie before the end record and can change the state,
        // so they must run before the end hash is compared.
        apply_gap(host);
        if (const Record* e = next_record(); e && e->tag == 'e') {
            const engine::StateHash hash = e->hash;
            const std::uint64_t at = e->frame;
            records_.pop();
            ++compared_;
            if (!divergence_.found) compare(host, hash, at, "at the end, frame");
        }
        done_ = true;
    }

    // Brings table_ up to date by walking three lists that must all be in key_before order. With
    // keys 1, 3, 5 in the table, 3 and 4 changed and 5 gone, it keeps 1, takes the new 3, adds 4
    // and drops 5, giving 1, 3, 4.
    void apply_slots(const Record& r) {
        std::vector<Slot> merged;
        merged.reserve(table_.size() + r.changed.size());
        std::size_t a = 0, b = 0, g = 0;
        while (a < table_.size() || b < r.changed.size()) {
            // The changed slot goes next when the table has run out or its key is not before the
            // changed one. Equal keys come this way too, and the old slot is then skipped so that
            // the new digest replaces it.
            const bool take_changed =
                a == table_.size() || (b < r.changed.size() && !table_[a].key_before(r.changed[b]));
            if (take_changed) {
                if (a < table_.size() && table_[a].same_key(r.changed[b])) ++a;
                merged.push_back(r.changed[b++]);
                continue;
            }
            while (g < r.gone.size() && r.gone[g].key_before(table_[a])) ++g;
            // g only moves forward, because the table's keys rise. Keys in `gone` that the table
            // does not hold are passed over without effect.
            if (!(g < r.gone.size() && r.gone[g].same_key(table_[a]))) merged.push_back(table_[a]);
            ++a;
        }
        table_ = std::move(merged);
    }

    void compare(Host& host, const engine::StateHash& recorded, std::uint64_t frame, const char* when) {
        // The usual case ends here with one hash and no list of slots. After a difference the
        // state is hashed once more, this time collecting them.
        if (hasher_.hash(host.runtime()).total == recorded.total) return;
        // Only a difference needs the slots that name where it is.
        std::vector<engine::StateSlot> slots;
        const engine::StateHash now = hasher_.hash(host.runtime(), &slots);
        std::string report = "launch " + std::to_string(number_) + ", " + when + " " + std::to_string(frame) + ": " +
                             now.differing_parts(recorded) + " differ (recorded " + hex64(recorded.total) +
                             ", replayed " + hex64(now.total) + ")";
        // No slots are read along with an end hash, so after the last commands table_ may describe
        // an earlier state and would name the wrong field. The test goes by the text finish_launch
        // passes as `when`; the two must be changed together.
        if (std::string_view(when) != "at the end, frame") report += first_slot(host, slots);
        diverge(host, report);
        // diverge() has filled in the host's own frame count; it is replaced by the frame the
        // compared hash was recorded at.
        divergence_.frame = frame;
        if (!options_.dump_state.empty()) {
            std::ofstream out(options_.dump_state, std::ios::trunc);
            out << "replay " << options_.file.string() << " launch " << number_ << " frame " << frame << "\n";
            hasher_.dump(host.runtime(), out);
            if (!out.flush()) output_.error("--dump-state " + options_.dump_state.string() + ": cannot be written");
        }
    }

    // The first slot, in walk order, whose digest differs from the recording's.
    std::string first_slot(Host& host, const std::vector<engine::StateSlot>& slots) {
        // Walks the recorded and the replayed slots side by side, both in key order. If 1 is equal
        // in both and then 2 stands against 3, slot 2 is reported as missing from the replay,
        // because its key comes first.
        std::size_t a = 0, b = 0;
        while (a < table_.size() || b < slots.size()) {
            // The placeholder for a finished list is not compared: the conditions below test b
            // against the size before they use `now`.
            const Slot now = b < slots.size() ? recorded(slots[b]) : Slot{};
            if (a < table_.size() && b < slots.size() && table_[a].same_key(now)) {
                if (table_[a].digest != now.digest) return "; first at " + describe(host, slots[b], "");
                ++a, ++b;
                continue;
            }
            if (b == slots.size() || (a < table_.size() && table_[a].key_before(now))) {
                // A slot missing from the replay has no StateSlot of its own, so one is built from
                // the recorded key for describe() to name.
                engine::StateSlot gone;
                gone.object = table_[a].object, gone.component = table_[a].component, gone.field = table_[a].field;
                return "; first at " + describe(host, gone, "recorded, but not in the replay: ");
            }
            return "; first at " + describe(host, slots[b], "in the replay, but not recorded: ");
        }
        // Reached when both lists agree from end to end though the totals do not. The report then
        // rests on the differing parts it has already named.
        return "; no object or field differs (the difference is in the parts named)";
    }

    // Names a slot by object, component and field, leaving the component out when its number is 0
    // and the value out when there is none, as can be the case for a slot the replay lacks.
    std::string describe(Host& host, const engine::StateSlot& slot, const std::string& prefix) {
        const engine::SlotInfo info = hasher_.describe(host.runtime(), slot);
        std::string where = prefix + "object '" + engine::printable(info.object) + "'";
        if (slot.component != 0) where += " component " + info.component;
        where += " field '" + info.field + "'";
        if (!info.value.empty()) where += " (replayed: " + engine::printable(info.value) + ")";
        return where;
    }

    void diverge(Host& host, const std::string& report) {
        // Only the first difference is kept, whether it came from a hash, a command or a file,
        // since what follows may be no more than its consequence.
        if (divergence_.found) return;
        divergence_ = {true, report, host.runtime().frame_count()};
        host.set_banner("DIVERGED: " + report);
    }

    const Launch& launch_;
    RecordStream& records_;
    int number_;
    const ReplayOptions& options_;
    Output& output_;
    bool stop_at_difference_;
    // The recorded state's slots as of the last 's' record merged, sorted by key_before. Both
    // apply_slots and first_slot depend on that order.
    std::vector<Slot> table_;
    engine::StateHasher hasher_;
    Divergence divergence_;
    int compared_ = 0;
    bool done_ = false;
};

// Moves the records past the next launch record.
void skip_to_launch(RecordStream& records) {
    // Also passes over whatever an earlier launch left unread. The launch record is taken, so the
    // next peek() gives the launch's first record.
    while (const Record* r = records.peek()) {
        const bool launch = r->tag == 'l';
        records.pop();
        if (launch) return;
    }
    throw RecordingError("changed while it was replayed: a launch is missing");
}

// The content folder's files a fingerprint covers, copied into `dir`, with the carried files laid
// over them as the recording began; returns the copy's folder.
fs::path lay_content(const Recording& rec, const fs::path& content, const fs::path& dir) {
    const fs::path copy = dir / "content";
    fs::create_directories(copy);
    std::error_code error;
    // Folders are visited before what is in them, so the folder a file is copied into has already
    // been made in the copy.
    for (auto it = fs::recursive_directory_iterator(content, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const fs::path relative = it->path().lexically_relative(content);
        const std::string name = relative.generic_string();
        if (name == "scripts" || name.starts_with("scripts/") || name == "settings.json") {
            // Without this the iterator would go down into the scripts folder and test each entry
            // only to skip it.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) fs::create_directories(copy / relative);
        else if (it->is_regular_file()) fs::copy_file(it->path(), copy / relative);
    }
    for (const auto& [name, bytes] : rec.began) {
        const fs::path file = copy / name;
        // No bytes means the file did not exist when the recording began. It may exist now, so it
        // is taken out of the copy.
        if (!bytes) {
            fs::remove(file);
            continue;
        }
        // The user's folder may no longer have the subfolder a carried file was in, in which case
        // the copying above did not make it.
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << *bytes;
        if (!out.flush()) throw StartupError("the replay's content could not be written to " + copy.string());
    }
    return copy;
}

// What makes the recording unfit for `played` (the content folder, or the replay's copy of it):
// "recorded on another content ...", or empty; a recording by another build replays, with a note.
std::string content_problem(const Recording& rec, const ReplayOptions& options, const fs::path& played,
                            Output& output) {
    const std::string name = options.file.string();
    // The fingerprint is taken of what will really be played. For a recording with reloads that is
    // the copy with its files set back, so changes the reloads brought in do not count as other
    // content.
    const nlohmann::json content = content_fingerprint(played);
    if (rec.header.value("content", nlohmann::json::object()).value("hash", "") != content["hash"])
        return "recorded on another content than " + options.content_dir.string() + ": " +
               content_difference(rec.header.value("content", nlohmann::json::object()), content);
    // Another build may still reach the same states, and the hashes will show it if not, so this
    // is a note and not a refusal.
    if (rec.header.value("build", "") != build_id())
        output.note(name + ": recorded by another build (" + engine::printable(rec.header.value("build", "?")) + ", " +
                    engine::printable(rec.header.value("compiler", "?")) + "); replaying on " + build_id() + " (" +
                    compiler_id() + ")");
    return {};
}

// False, with the error told, when the recording was made on another content than `played`.
bool same_content(const Recording& rec, const ReplayOptions& options, const fs::path& played, Output& output) {
    const std::string problem = content_problem(rec, options, played, output);
    if (!problem.empty()) output.error(options.file.string() + ": " + problem);
    return problem.empty();
}

// The host every launch starts from: the recorded save, settings and seed, in `dir`.
HostOptions replay_host_options(const Recording& rec, const ReplayOptions& options, const std::filesystem::path& dir) {
    HostOptions host_options;
    // Callers pass the options whose content_dir is already the replay's copy when there is one;
    // the original options would run the host on the user's folder.
    host_options.content_dir = options.content_dir;
    host_options.save_file = write_save(rec.header.value("save", nlohmann::json::array()), dir);
    host_options.durable_save = false;
    host_options.settings_file =
        write_settings(rec.header.value("settings", nlohmann::json()), options.setting_overrides, dir);
    host_options.seed = rec.header.value("seed", std::uint64_t{0});
    host_options.setup_file = options.file.string();
    return host_options;
}

struct ReplayTally {
    int compared = 0;
    std::uint64_t frames = 0;
};

// Replays launch `number` (from 1); the status to exit with when it diverged or ended early.
std::optional<int> replay_launch(const Launch& launch, int number, const HostOptions& host_options,
                                 RecordStream& records, const ReplayOptions& options, Output& output,
                                 Output& game_output, ReplayTally& tally) {
    const std::string name = options.file.string();
    // All launches read from the same stream, so this moves from wherever the previous launch
    // stopped to the start of this one.
    skip_to_launch(records);
    Driver driver(launch, records, number, options, output, true);
    // Scene, observer and setup belong to this launch alone, so they go into a copy. The save file
    // stays the same one, which carries the progress over from launch to launch.
    HostOptions o = host_options;
    o.scene = launch.scene;
    o.observer = &driver;
    for (const std::string& line : launch.setup)
        if (auto command = parse_line(line, name, 0)) o.setup.push_back(*command);
    // Declared after the driver and so destroyed before it, which keeps the observer alive for as
    // long as the host may call it.
    Host host(o, game_output);
    host.set_replaying(true);
    while (!driver.done()) {
        const std::uint64_t before = host.runtime().frame_count();
        host.step_frames(1);
        // A frame count that stands still means the host will run no more frames. Without this the
        // loop would not end for a launch that stops before its recorded end.
        if (host.runtime().frame_count() == before) break;
    }
    // Done before the results are judged. It writes the save that the next launch opens.
    host.finish();
    tally.compared += driver.compared();
    tally.frames += host.runtime().frame_count();
    if (driver.divergence().found) {
        output.error(name + ": " + driver.divergence().report);
        return status_expect_failed;
    }
    // Not done and without a difference: the host stopped too soon, so the end hash was not
    // compared and the launch cannot count as equal.
    if (!driver.done()) {
        output.error(name + ": launch " + std::to_string(number) + " ended at frame " +
                     std::to_string(host.runtime().frame_count()) + " before the recorded end at frame " +
                     std::to_string(launch.end_frame));
        return status_expect_failed;
    }
    return std::nullopt;
}

}  // namespace

int watch_replay(const ReplayOptions& options, Output& output);

int replay(const ReplayOptions& options, Output& output) {
    const std::string name = options.file.string();
    if (options.window) return watch_replay(options, output);
    Recording rec;
    try {
        rec = read_recording(options.file);
    } catch (...) {
        return failure_status(output, name);
    }
    // A recording with reloads plays on a private copy of the content, as it began.
    std::optional<TempDir> content_copy;
    // Differs from `options` only in the content folder. Both are needed: this one for the host,
    // the original for messages and for lay_reloaded_file's test.
    ReplayOptions played = options;
    try {
        if (rec.carries_content) {
            content_copy.emplace("steppe-replay-content", "the replay's content");
            played.content_dir = lay_content(rec, options.content_dir, content_copy->path());
        }
    } catch (const fs::filesystem_error& e) {
        output.error(name + ": the replay's copy of the content could not be made: " + e.what());
        return status_usage;
    } catch (...) {
        return failure_status(output, name);
    }
    if (!same_content(rec, options, played.content_dir, output)) return status_usage;

    // The game's output is collected here and dropped unless --verbose is given, so that the
    // replay's own result stands alone.
    std::ostringstream quiet_out, quiet_err;
    Output quiet(quiet_out, quiet_err, false);
    Output& game_output = options.verbose ? output : quiet;
    ReplayTally tally;
    try {
        TempDir dir("steppe-replay", "the replay's save");
        const HostOptions host_options = replay_host_options(rec, played, dir.path());
        // A second reading of the same file, opened once for all the launches so that each goes on
        // where the last one stopped.
        RecordStream records(options.file);
        for (std::size_t i = 0; i < rec.launches.size(); ++i)
            if (const std::optional<int> status = replay_launch(rec.launches[i], static_cast<int>(i + 1), host_options,
                                                                records, options, output, game_output, tally))
                return *status;
    } catch (...) {
        return failure_status(output, name);
    }
    output.result(name, 0, "replay",
                  {{"launches", rec.launches.size()}, {"frames", tally.frames}, {"hashes", tally.compared}},
                  "replay " + name + ": " + std::to_string(rec.launches.size()) +
                      (rec.launches.size() == 1 ? " launch, " : " launches, ") + std::to_string(tally.frames) +
                      " frames, " + std::to_string(tally.compared) + " hashes equal");
    return status_ok;
}

namespace {

// The observer of a session's hosts: the replaying driver until the session goes live, and the
// new recording (if any) all along, told after the driver so it sees what the driver fed in.
class SessionObserver : public FrameObserver {
public:
    // Borrowed, like the recorder. ReplaySession points it at the new driver before each host is
    // made.
    FrameObserver* driver = nullptr;
    FrameObserver* recorder = nullptr;
    bool live = false;

    void opened(Host& h) override {
        each([&h](FrameObserver& o) { o.opened(h); });
    }
    void loaded(Host& h) override {
        each([&h](FrameObserver& o) { o.loaded(h); });
    }
    void command_ran(Host& h, const Command& c) override {
        each([&](FrameObserver& o) { o.command_ran(h, c); });
    }
    void before_frame(Host& h) override {
        each([&h](FrameObserver& o) { o.before_frame(h); });
    }
    void after_frame(Host& h) override {
        each([&h](FrameObserver& o) { o.after_frame(h); });
    }
    void finished(Host& h) override {
        each([&h](FrameObserver& o) { o.finished(h); });
    }
    // Once live, the recording's end no longer stops the host.
    bool done() const override { return !live && driver && driver->done(); }

private:
    template <class F> void each(F&& call) {
        if (driver && !live) call(*driver);
        if (recorder) call(*recorder);
    }
};

// What a launch starts on in a replay's folder: the save ("save.db" and what the stores keep
// beside it) and the settings file (a recorded reload of the settings rewrites it).
std::vector<fs::path> save_files(const fs::path& dir) {
    // The list is complete before it is returned, so copy_save can delete these files without
    // changing a folder that is still being walked. The launch-K folders beside them are not
    // regular files and stay out.
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && (name.starts_with("save.db") || name == "settings.json")) files.push_back(e.path());
    }
    return files;
}

// The files of the replay's copy of the content that recorded reloads rewrite, as they are now
// (none: not there).
using CarriedFiles = std::map<std::string, std::optional<std::string>>;

CarriedFiles read_carried(const Recording& rec, const fs::path& content) {
    CarriedFiles files;
    for (const auto& [name, began] : rec.began) {
        if (name.empty()) continue;  // the settings: in the replay's folder
        std::ifstream in(content / name, std::ios::binary);
        // A file that cannot be opened is kept as absent, and lay_carried then removes it.
        files[name] = in ? std::optional(std::string(std::istreambuf_iterator<char>(in), {})) : std::nullopt;
    }
    return files;
}

void lay_carried(const CarriedFiles& files, const fs::path& content) {
    for (const auto& [name, bytes] : files) {
        const fs::path file = content / name;
        // No folders are made here: a file with bytes was read from this same path, so its folder
        // is there already.
        if (!bytes) {
            fs::remove(file);
            continue;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << *bytes;
        if (!out.flush()) throw StartupError("the replay's content could not be written to " + file.string());
    }
}

void copy_save(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    // Old files go first, or something beside the save that only the later state had would be
    // mixed with the older save copied in.
    for (const fs::path& old : save_files(to)) fs::remove(old);
    for (const fs::path& file : save_files(from))
        fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing);
}

}  // namespace

// All a session holds. Members are destroyed in reverse order, so the host goes before the driver,
// the driver before the records it reads, and all of them before the temporary folders.
struct ReplaySession::State {
    ReplayOptions options;
    Output& game_output;
    Recording rec;
    // Launches of 100 and 50 frames start at 0 and 100, and `length` is 150.
    std::vector<std::uint64_t> starts;  // each launch's first position
    std::vector<int> compared;          // hashes compared in each launch played to its end
    std::uint64_t length = 0;
    TempDir dir{"steppe-replay", "the replay's save"};
    std::optional<TempDir> content_copy;  // for a recording with reloads: the content as it began
    fs::path played;                      // the content played: the folder, or that copy
    HostOptions host_options;
    // Grows by one as each launch is first started and is always the size of `carried`. A launch
    // with a lower index can be started again at any time.
    std::size_t kept = 0;               // launches whose starting save is kept (dir/launch-K)
    std::vector<CarriedFiles> carried;  // each kept launch's carried files at its start
    std::size_t current = 0;
    bool finished = false;  // the current launch's host has ended (saved)
    std::unique_ptr<Recorder> recorder;
    SessionObserver observer;
    std::unique_ptr<RecordStream> records;
    std::optional<Driver> driver;
    std::optional<Host> host;  // re-made in place: one address for the session's life

    State(const ReplayOptions& o, Output& game) : options(o), game_output(game) {}
};

ReplaySession::ReplaySession(const ReplayOptions& options, Output& output, Output& game_output)
    : state_(std::make_unique<State>(options, game_output)) {
    State& s = *state_;
    s.rec = read_recording(options.file);
    ReplayOptions played = options;
    if (s.rec.carries_content) {
        s.content_copy.emplace("steppe-replay-content", "the replay's content");
        played.content_dir = lay_content(s.rec, options.content_dir, s.content_copy->path());
    }
    s.played = played.content_dir;
    if (const std::string problem = content_problem(s.rec, options, s.played, output); !problem.empty())
        throw StartupError(problem);
    // Lays the launches end to end, turning a launch and its own frame into one position.
    for (const Launch& launch : s.rec.launches) {
        s.starts.push_back(s.length);
        s.length += launch.end_frame;
    }
    s.compared.assign(s.rec.launches.size(), 0);
    s.host_options = replay_host_options(s.rec, played, s.dir.path());
    if (!options.record.empty()) {
        RecordingOptions r;
        r.file = options.record;
        r.content_dir = options.content_dir;
        const nlohmann::json& settings = s.rec.header.value("settings", nlohmann::json());
        if (settings.is_object()) {
            // A file of its own, because settings.json has the replay's pictures folder in it and
            // is rewritten by reloads. Its name is not one save_files matches, so restarting a
            // launch leaves it alone.
            r.settings_file = s.dir.path() / "recorded-settings.json";
            std::ofstream(r.settings_file, std::ios::binary | std::ios::trunc) << settings.dump();
        }
        r.setting_overrides = options.setting_overrides;
        r.seed = s.rec.header.value("seed", std::uint64_t{0});
        r.every = options.record_every;
        // Made before the first launch starts, so the new recording is told of the first host's
        // opening too.
        s.recorder = std::make_unique<Recorder>(r);
        s.observer.recorder = s.recorder.get();
    }
    if (s.rec.launches.empty()) throw RecordingError("holds no launch: there is nothing to replay");
    start_launch(0);
}

ReplaySession::~ReplaySession() {
    // The host before what it observes.
    if (state_) state_->host.reset();
}

std::uint64_t ReplaySession::length() const { return state_->length; }
std::size_t ReplaySession::launch_count() const { return state_->rec.launches.size(); }
int ReplaySession::launch() const { return static_cast<int>(state_->current) + 1; }
Host& ReplaySession::host() { return *state_->host; }

std::uint64_t ReplaySession::position() const {
    // The end of one launch and the start of the next share a position; `current` tells them
    // apart.
    return state_->starts[state_->current] + state_->host->runtime().frame_count();
}

int ReplaySession::hashes_compared() const {
    const State& s = *state_;
    // The current launch is counted from its driver and earlier ones from `compared`. Launches
    // after the current one are left out, so the number falls again when the session goes back.
    int n = s.driver ? s.driver->compared() : 0;
    for (std::size_t i = 0; i < s.current; ++i) n += s.compared[i];
    return n;
}

// Makes the host anew at the start of a launch. The order matters: before_remake_ still sees the
// old host, the host goes before the driver it calls, and the driver before the record stream it
// refers to is replaced.
void ReplaySession::start_launch(std::size_t index) {
    State& s = *state_;
    if (s.host && before_remake_) before_remake_();
    s.host.reset();
    s.driver.reset();
    const fs::path kept = s.dir.path() / ("launch-" + std::to_string(index + 1));
    // Played before: the save and the carried files are put back as they were at this launch's
    // first start. Otherwise what the previous launch left is the starting state, and it is kept
    // now, before the new host can change it.
    if (index < s.kept) {
        copy_save(kept, s.dir.path());
        lay_carried(s.carried[index], s.played);
    } else {
        STEPPE_ASSERT(index == s.kept, "launches start in order the first time");
        copy_save(s.dir.path(), kept);
        s.carried.push_back(read_carried(s.rec, s.played));
        s.kept = index + 1;
    }
    const Launch& launch = s.rec.launches[index];
    s.records = std::make_unique<RecordStream>(s.options.file, launch.record_at);  // no earlier launch read again
    skip_to_launch(*s.records);
    // Given the session's original options, whose content_dir is the user's folder; the host's
    // options below carry the folder really played.
    s.driver.emplace(launch, *s.records, static_cast<int>(index + 1), s.options, s.game_output, false);
    s.observer.driver = &*s.driver;
    HostOptions o = s.host_options;
    o.scene = launch.scene;
    o.observer = &s.observer;
    for (const std::string& line : launch.setup)
        if (auto command = parse_line(line, s.options.file.string(), 0)) o.setup.push_back(*command);
    s.current = index;
    s.finished = false;
    s.host.emplace(o, s.game_output);
    s.host->set_replaying(!live_);
    // Hosts are made at one address, so a pointer cannot show that the host was replaced; this
    // number can.
    ++generation_;
    // A difference can come up while the host is still being made, as in a launch without frames.
    // play_frame would take it for an old one, so it is kept here.
    if (s.driver->divergence().found) keep({s.starts[index], s.driver->divergence().report});
}

void ReplaySession::keep(const Difference& d) {
    // The earliest position wins. Playing a stretch again after going back finds the same
    // difference at the same place and changes nothing.
    if (!difference_ || d.position < difference_->position) difference_ = d;
    state_->host->set_banner("DIVERGED: " + difference_->report);
}

// Plays one frame of the current launch; false when it has no more.
bool ReplaySession::play_frame() {
    State& s = *state_;
    if (s.finished) return false;
    Host& host = *s.host;
    const std::uint64_t before = host.runtime().frame_count();
    // Remembered so that a difference is passed to keep() only in the frame that brings it up,
    // with its place counted from the launch's start.
    const bool had = s.driver->divergence().found;
    host.step_frames(1);
    if (!had && s.driver->divergence().found)
        keep({s.starts[s.current] + s.driver->divergence().frame, s.driver->divergence().report});
    return host.runtime().frame_count() != before;
}

void ReplaySession::finish_launch() {
    State& s = *state_;
    // The driver is done once the end record has been dealt with; play_frame() gives false when
    // the host stops before that.
    while (!s.driver->done() && play_frame()) {}
    if (interrupt_signal() != 0) return;  // stopped on the way: the launch goes on where it is
    if (!s.driver->done() && !difference_)
        keep({position(), "launch " + std::to_string(s.current + 1) + " ended at frame " +
                              std::to_string(s.host->runtime().frame_count()) + " before the recorded end at frame " +
                              std::to_string(s.rec.launches[s.current].end_frame)});
    // Writes the save that start_launch then keeps as the next launch's start. `finished` prevents
    // a second ending and makes play_frame refuse more frames.
    if (!s.finished) s.host->finish();
    s.finished = true;
    s.compared[s.current] = s.driver->compared();
}

void ReplaySession::seek(std::uint64_t frame) {
    State& s = *state_;
    STEPPE_ASSERT(!live_, "a session that went live plays no recording");
    // Positions past the end are brought back to it, so callers that want to refuse them must
    // compare with length() themselves, as replay_until does.
    frame = std::min(frame, s.length);
    // A position on a border belongs to the launch that ends there. With launches of 100 and 50
    // frames, 100 is the end of the first and 101 is the first frame of the second.
    std::size_t target = 0;
    while (target + 1 < s.starts.size() && frame > s.starts[target] + s.rec.launches[target].end_frame) ++target;
    // The host cannot run backwards, so going back means starting the target launch again from its
    // kept save and playing up to the frame.
    if (target < s.current || (target == s.current && frame < position())) {
        STEPPE_ASSERT(!s.recorder, "a session that records only goes forward");
        start_launch(target);
    }
    // Launches in between are played to their end, not jumped over, because each needs the save
    // the one before it writes. An interrupt leaves the session in the launch it has reached.
    while (s.current < target && interrupt_signal() == 0) {
        finish_launch();
        if (interrupt_signal() == 0) start_launch(s.current + 1);
    }
    while (position() < frame && play_frame()) {}
}

void ReplaySession::step(std::int64_t frames) {
    const std::uint64_t at = position();
    // Going back too far stops at 0 and does not wrap around below it: from position 30, -10 leads
    // to 20 and -50 to 0.
    if (frames < 0) seek(static_cast<std::uint64_t>(-frames) >= at ? 0 : at - static_cast<std::uint64_t>(-frames));
    else seek(at + static_cast<std::uint64_t>(frames));
}

std::optional<ReplaySession::Difference> ReplaySession::first_difference() {
    // Plays on only while no difference is known, so a second call costs little. An interrupt on
    // the way can leave the answer empty although the rest was not compared.
    if (!difference_ && !at_end()) seek(length());
    if (!difference_ && !state_->finished) finish_launch();  // the end's hash
    return difference_;
}

Host& ReplaySession::go_live() {
    // The driver gets no more calls from here on, so leftover records are neither fed in nor
    // compared. A recorder goes on, and its recording then holds the replayed part and the live
    // part together.
    live_ = true;
    state_->observer.live = true;
    state_->host->set_replaying(false);
    return *state_->host;
}

bool ReplaySession::close_recording(std::string& error) { return !state_->recorder || state_->recorder->close(error); }

// The window with the replay's timeline; the status as replay() gives it for what was watched.
int watch_replay(const ReplayOptions& options, Output& output) {
    const std::string name = options.file.string();
    // A stream without a buffer discards what is written to it, so nothing piles up however long
    // the window stays open.
    std::ostream null_out(nullptr), null_err(nullptr);
    Output quiet(null_out, null_err, false);
    try {
        const FrontEnd* front = front_end();
        if (!front || !front->watch) throw FrontEndError("this build has no window");
        std::optional<ReplaySession> session;
        session.emplace(options, output, options.verbose ? output : quiet);
        front->watch(*session);
        // Judges only what was watched: a difference in a part that was not played does not affect
        // the status.
        if (const auto& d = session->difference()) {
            output.error(name + ": " + d->report);
            return status_expect_failed;
        }
        output.result(
            name, 0, "replay",
            {{"frame", session->position()}, {"frames", session->length()}, {"hashes", session->hashes_compared()}},
            "replay " + name + ": watched to frame " + std::to_string(session->position()) + " of " +
                std::to_string(session->length()) + ", " + std::to_string(session->hashes_compared()) +
                " hashes equal");
        return status_ok;
    } catch (...) {
        return failure_status(output, name);
    }
}

namespace {

// Where `replay --until` stopped, before the console opens.
void tell_stop(ReplaySession& session, Output& output, const std::string& name) {
    const std::string launch = session.launch_count() == 1
                                   ? ""
                                   : " (launch " + std::to_string(session.launch()) + ", its frame " +
                                         std::to_string(session.host().runtime().frame_count()) + ")";
    const std::uint64_t at = session.position();
    output.result(name, 0, "replay",
                  {{"frame", at},
                   {"frames", session.length()},
                   {"launch", session.launch()},
                   {"hashes", session.hashes_compared()},
                   {"diverged", session.difference().has_value()}},
                  "replay " + name + ": at frame " + std::to_string(at) + " of " + std::to_string(session.length()) +
                      launch + ", " + std::to_string(session.hashes_compared()) + " hashes compared" +
                      (session.difference() ? ", diverged" : ", all equal") + "; playing live from here");
}

}  // namespace

int replay_until(const ReplayOptions& options, std::uint64_t until, std::istream& in, std::ostream& out,
                 std::ostream& err, bool json, bool interactive, const fs::path& history) {
    Output output(out, err, json);
    // Ctrl-C stops the replay where it is and opens the console there; SIGTERM ends it, saved.
    if (&in == &std::cin) catch_interrupts(true);
    const std::string name = options.file.string();
    // The game's output reaches the person only from the console on (all along with --verbose).
    std::ostream game_out(options.verbose ? out.rdbuf() : nullptr), game_err(options.verbose ? err.rdbuf() : nullptr);
    Output game_output(game_out, game_err, json);
    // Declared after the outputs, because the session refers to the game's output and has to be
    // destroyed before it.
    std::optional<ReplaySession> session;
    try {
        session.emplace(options, output, game_output);
        // seek() would quietly stop at the end, so a frame past it is refused here, with the
        // lengths told.
        if (until > session->length()) {
            const std::size_t launches = session->launch_count();
            output.error(name + ": --until " + std::to_string(until) + " is past the recording's end: it holds " +
                         std::to_string(session->length()) + " frames (" + std::to_string(launches) +
                         (launches == 1 ? " launch)" : " launches, counted one after another)"));
            return status_usage;
        }
        session->seek(until);
    } catch (...) {
        return failure_status(output, name);
    }
    if (const auto& d = session->difference()) output.error(name + ": " + d->report);
    // Done even when a signal stopped the replay early, so the game goes on, or is saved, from the
    // frame it reached.
    Host& host = session->go_live();
    int status = status_ok;
    const int signal = take_interrupt();
    if (signal != 0) output.note("interrupted at frame " + std::to_string(session->position()));
    if (signal == SIGTERM) {
        // SIGTERM skips the console. The host is ended here, and a save that fails takes
        // precedence over the signal's status.
        status = host.finish() ? interrupted_status(signal) : status_save_failed;
    } else {
        tell_stop(*session, output, name);
        // From here the player sees the game's output. Giving a stream a buffer also clears the
        // error state it has without one, so writing works at once.
        game_out.rdbuf(out.rdbuf());
        game_err.rdbuf(err.rdbuf());
        try {
            status = run_console(host, output, in, interactive, history);
        } catch (...) {
            status = failure_status(output);
        }
    }
    std::string error;
    // Closed last, so that it covers the console's part too. A recording that could not be
    // finished overrides the status the console gave.
    if (!session->close_recording(error)) {
        output.error("--record: " + error);
        return status_usage;
    }
    // A difference turns only a successful status into a failed one; a status that already tells
    // of another failure is kept.
    if (status == status_ok && session->difference()) return status_expect_failed;
    return status;
}

}  // namespace steppe::host
