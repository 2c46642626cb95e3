/*
 * Turns clock readings taken during a frame into a record per frame, and finished records into CSV
 * and a text summary. A frame is begin_frame(), then mark() and mark_system() as work changes
 * hands, then end_frame(). They share mark_, the last reading, so no stretch of time is charged
 * twice. System names must be set before begin_frame(), which sizes the record's system list by
 * them.
 */
#include "engine/FrameProfile.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <sstream>

namespace engine {

void FrameProfile::set_system_names(std::vector<std::string> names) { system_names_ = std::move(names); }

void FrameProfile::begin_frame(std::uint64_t frame) {
    current_ = Record{};
    current_.frame = frame;
    if (!spare_systems_.empty()) {
        current_.system = std::move(spare_systems_.back());
        spare_systems_.pop_back();
    }
    // Sizes and zeroes the list in either case; a reused one keeps its capacity, so this need not
    // allocate.
    current_.system.assign(system_names_.size(), 0.0);
    frame_start_ = mark_ = clock::now();
    // No phase is running yet, so time before the first mark() counts in the total but in no
    // phase.
    running_ = phase_count;
}

void FrameProfile::mark(Phase next) {
    const auto now = clock::now();
    // Adds rather than assigns, since a phase may be entered several times in one frame.
    if (running_ != phase_count) current_.phase[running_] += seconds(now - mark_);
    mark_ = now;
    running_ = next;
}

void FrameProfile::mark_system(std::size_t index) {
    const auto now = clock::now();
    const double spent = seconds(now - mark_);
    // An index beyond the named systems gets no column of its own, but its time still counts in
    // the systems phase.
    if (index < current_.system.size()) current_.system[index] += spent;
    current_.phase[systems] += spent;
    mark_ = now;
    running_ = phase_count;
}

void FrameProfile::end_frame() {
    // Closes the last phase before the total is read; otherwise its time would be missing from the
    // phases.
    mark(phase_count);
    current_.total = seconds(clock::now() - frame_start_);
    frames_.push_back(std::move(current_));
}

std::vector<std::pair<std::string, double>> FrameProfile::slowest_types(std::size_t count) const {
    std::vector<std::pair<std::string, double>> out;
    out.reserve(type_seconds_.size());
    for (const auto& [type, timed] : type_seconds_)
        if (timed.since_clear) out.emplace_back(std::string(type), timed.seconds);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        // Equal times are ordered by name, as the map's own order is unspecified.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    if (out.size() > count) out.resize(count);
    return out;
}

void FrameProfile::clear() {
    for (Record& r : frames_) spare_systems_.push_back(std::move(r.system));
    frames_.clear();
    for (auto& [type, timed] : type_seconds_) timed = Timed{};
}

namespace {

std::string us(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", seconds * 1e6);
    return buf;
}

}  // namespace

std::string profile_csv(const FrameProfile& profile) {
    std::ostringstream out;
    out << "frame,total_us";
    for (std::size_t p = 0; p < FrameProfile::phase_count; ++p) out << ',' << FrameProfile::phase_names[p] << "_us";
    // Rows are written in this same column order. They line up only while the names are those the
    // frames were recorded with.
    for (const std::string& name : profile.system_names()) out << ",system_" << name << "_us";
    out << '\n';
    for (const FrameProfile::Record& r : profile.frames()) {
        out << r.frame << ',' << us(r.total);
        for (double p : r.phase) out << ',' << us(p);
        for (double s : r.system) out << ',' << us(s);
        out << '\n';
    }
    return out.str();
}

FrameTotals frame_totals(const std::vector<FrameProfile::Record>& frames) {
    if (frames.empty()) return {};
    std::vector<double> sorted;
    sorted.reserve(frames.size());
    double sum = 0;
    for (const auto& r : frames) {
        sorted.push_back(r.total);
        sum += r.total;
    }
    std::sort(sorted.begin(), sorted.end());
    // The index is cut to a whole number: 250 frames give 247, the third largest total, and 50
    // give 49, the largest.
    const std::size_t at =
        std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size())));
    return {sum / static_cast<double>(sorted.size()), sorted[at], sorted.back()};
}

std::string profile_summary(const FrameProfile& profile, std::size_t top_types) {
    const auto& frames = profile.frames();
    if (frames.empty()) return "profile: no frame ran\n";
    std::array<double, FrameProfile::phase_count> phases{};
    double sum = 0;
    for (const auto& r : frames) {
        sum += r.total;
        for (std::size_t p = 0; p < phases.size(); ++p) phases[p] += r.phase[p];
    }
    const FrameTotals totals = frame_totals(frames);
    std::ostringstream out;
    out << "profile: " << frames.size() << " frames, mean " << us(totals.mean) << " us, p99 " << us(totals.p99)
        << " us, max " << us(totals.max) << " us\n";
    out << "profile: by phase:";
    for (std::size_t p = 0; p < phases.size(); ++p) {
        char share[16];
        // Shares are taken of the summed time, so long frames weigh more than short ones. A zero
        // sum prints 0.0% instead of dividing by zero.
        std::snprintf(share, sizeof share, "%.1f%%", sum > 0 ? phases[p] / sum * 100 : 0.0);
        out << ' ' << FrameProfile::phase_names[p] << ' ' << share;
    }
    out << '\n';
    const auto types = profile.slowest_types(top_types);
    if (!types.empty()) {
        out << "profile: slowest component types:";
        // The average runs over all recorded frames, even those where the type did not run: 3 ms
        // over 300 frames prints 10.00 us/frame.
        for (const auto& [type, s] : types)
            out << ' ' << type << ' ' << us(s / static_cast<double>(frames.size())) << " us/frame";
        out << '\n';
    }
    return out.str();
}

}  // namespace engine
