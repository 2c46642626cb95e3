/*
 * Formats each kind of host message once for people and once for programs, the choice being fixed
 * when the object is made. The JSON forms all pass through emit(), while the plain forms write
 * straight to one of the two streams. Each write is flushed, so a reader on a pipe sees a message
 * as soon as it is made.
 */
#include "host/Output.hpp"

#include <cmath>
#include <cstdio>

#include "engine/Printable.hpp"
#include "host/Format.hpp"

namespace steppe::host {

// Seven characters keep the times aligned, as in "[  2.517]"; from 1000 seconds on the bracket
// just grows wider.
std::string format_time(double seconds) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "[%7.3f]", seconds);
    return buffer;
}

namespace {
double json_time(double seconds) { return std::round(seconds * 1e6) / 1e6; }  // microseconds are plenty
// The value in an object whose keys keep their order (values come sorted from the game's JSON).
Ordered ordered(const nlohmann::json& value) {
    // Going through text converts between the two JSON types. The replace handler is needed here
    // too, since dump() throws on invalid UTF-8 by default.
    return Ordered::parse(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
}  // namespace

void Output::emit(const Ordered& object) {
    // Invalid UTF-8 from a script or the game is replaced, never a reason to stop printing.
    out_ << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

void Output::log(const engine::LogEntry& entry) {
    const bool error = entry.level == engine::LogLevel::Error;
    if (json_) {
        // In JSON an error entry goes to standard output like the rest and is told apart by its
        // level.
        emit(Ordered{{"type", "log"},
                     {"time", json_time(entry.time)},
                     {"level", error ? "error" : "info"},
                     {"text", entry.text}});
        return;
    }
    if (error) err_ << format_time(entry.time) << " error: " << entry.text << '\n' << std::flush;
    else out_ << format_time(entry.time) << ' ' << entry.text << '\n' << std::flush;
}

void Output::result(const std::string& file, int line, std::string_view command, const nlohmann::json& value,
                    const std::string& text) {
    if (json_) {
        Ordered j = {{"type", "result"}};
        if (!file.empty()) j["file"] = file;
        if (line > 0) j["line"] = line;
        j["command"] = command;
        j["value"] = ordered(readable_json(value));
        emit(j);
        return;
    }
    if (text.empty()) return;
    out_ << text;
    // A text that already ends its last line gets no second newline.
    if (text.back() != '\n') out_ << '\n';
    out_ << std::flush;
}

void Output::expect(const std::string& file, int line, const std::string& expect, bool ok, const nlohmann::json& left,
                    const nlohmann::json& right) {
    if (json_) {
        // JSON reports an expect that held as well; plain text prints failures only.
        emit(Ordered{{"type", "expect"},
                     {"file", file},
                     {"line", line},
                     {"ok", ok},
                     {"expect", expect},
                     {"left", ordered(readable_json(left))},
                     {"right", ordered(readable_json(right))}});
        return;
    }
    if (ok) return;
    err_ << "steppe: " << file << ':' << line << ": expect failed: " << expect << " (left: " << display_json(left)
         << ", right: " << display_json(right) << ")\n"
         << std::flush;
}

void Output::note(const std::string& text) {
    if (!json_) err_ << text << '\n' << std::flush;
}

void Output::error(const std::string& file, int line, const std::string& message) {
    // A message may quote bytes of a script or a save: print them safely.
    const std::string shown_file = engine::printable(file);
    const std::string shown = engine::printable(message);
    if (json_) {
        Ordered j = {{"type", "error"}};
        if (!file.empty()) j["file"] = shown_file;
        if (line > 0) j["line"] = line;
        j["message"] = shown;
        emit(j);
        return;
    }
    err_ << "steppe: ";
    if (!file.empty()) err_ << shown_file << ':' << (line > 0 ? std::to_string(line) + ": " : std::string(" "));
    err_ << shown << '\n' << std::flush;
}

}  // namespace steppe::host
