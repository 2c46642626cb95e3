// The runtime's log: messages and error messages stamped with the game time.
//
// Tests read entries(); the host installs a sink that prints each entry as it is written.
// clear() forgets the entries so far (the sink has already seen them).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogEntry {
    double time = 0.0;  // game time when written
    LogLevel level = LogLevel::Info;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;

    void write(LogLevel level, double time, std::string_view text);
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view text) const;  // any entry whose text contains `text`
    std::size_t count(std::string_view text) const;
    std::size_t error_count() const;
    void clear() { entries_.clear(); }
    void set_sink(Sink sink) { sink_ = std::move(sink); }

private:
    std::vector<LogEntry> entries_;
    Sink sink_;
};

}  // namespace engine
