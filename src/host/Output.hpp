// Where the host prints: results and the log for people, or one JSON object per line.
//
// Plain text: command results and log lines go to standard output ("[  2.517] text"); error log
// lines ("[  2.517] error: text"), failed expects and diagnostics go to standard error; a failed
// expect and a diagnostic start with "steppe: " there.
// With --json every line on standard output is one JSON object:
//   {"type":"log","time":2.517,"level":"info","text":"..."}           (level "error" too)
//   {"type":"result","file":"a.steppe","line":3,"command":"get","value":...}
//   {"type":"expect","file":"a.steppe","line":4,"ok":false,"expect":"...","left":...,"right":...}
//   {"type":"error","file":"a.steppe","line":5,"message":"..."}       (file and line when known)
// and standard error stays silent, so a reader of standard output sees everything in order.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Log.hpp"

namespace steppe::host {

using Ordered = nlohmann::ordered_json;

class Output {
public:
    Output(std::ostream& out, std::ostream& err, bool json) : out_(out), err_(err), json_(json) {}

    bool json() const { return json_; }
    void log(const engine::LogEntry& entry);
    // `text` is what people see (may span lines; empty: nothing printed in plain text).
    void result(const std::string& file, int line, std::string_view command, const nlohmann::json& value,
                const std::string& text);
    void expect(const std::string& file, int line, const std::string& expect, bool ok, const nlohmann::json& left,
                const nlohmann::json& right);
    // A hint for a person at the console (standard error; nothing with --json).
    void note(const std::string& text);
    // A diagnostic; `line` 0 when there is no place in a script to name.
    void error(const std::string& file, int line, const std::string& message);
    void error(const std::string& message) { error({}, 0, message); }

private:
    void emit(const Ordered& object);

    std::ostream& out_;
    std::ostream& err_;
    bool json_;
};

std::string format_time(double seconds);  // "[  2.517]"

}  // namespace steppe::host
