/*
 * Stores log entries in the order written and answers queries by scanning them.
 */
#include "engine/Log.hpp"

#include <algorithm>

namespace engine {

void Log::write(LogLevel level, double time, std::string_view text) {
    entries_.push_back({time, level, std::string(text)});
    // The sink gets a reference into entries_, which a later write or clear may invalidate; it
    // must copy what it keeps.
    if (sink_) sink_(entries_.back());
}

bool Log::contains(std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

// Counts entries, not occurrences: "a a" searched for "a" adds one.
std::size_t Log::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; }));
}

std::size_t Log::error_count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const LogEntry& e) { return e.level == LogLevel::Error; }));
}

}  // namespace engine
