/*
 * Ranks known names by their closeness to a mistyped one and words the best as a hint, and
 * collects such names from the registry. The two halves meet only in the caller, which may pass
 * one of the collected lists as the candidates.
 */
#include "host/Names.hpp"

#include <algorithm>
#include <cctype>

#include "engine/Registry.hpp"
#include "engine/Printable.hpp"

namespace steppe::host {

namespace {

// The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can be.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Optimal string alignment distance, case ignored.
std::size_t distance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b. Row and
    // column 0 are pure insertions or deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap looks two rows back, which is why the whole table is kept: "Txet" is 1 from
            // "Text", not 2.
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::string did_you_mean(std::string_view typed, const std::vector<std::string>& candidates) {
    constexpr std::size_t longest = 64;  // past this a name is not a typo of ours
    if (typed.empty() || typed.size() > longest) return "";
    // A name of 2 letters allows 1 edit, one of 7 allows 2, and one of 9 or more allows 3.
    const std::size_t limit = std::clamp<std::size_t>(typed.size() / 3, 1, 3);
    std::vector<std::pair<std::size_t, std::size_t>> near;  // distance, index
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Only an exact match is skipped; a name that differs just in case has distance 0 and is
        // suggested first.
        if (candidates[i] == typed || candidates[i].size() > longest) continue;
        if (const std::size_t d = distance(typed, candidates[i]); d <= limit) near.emplace_back(d, i);
    }
    if (near.empty()) return "";
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (near.size() > 3) near.resize(3);
    std::string out = " (did you mean ";
    for (std::size_t i = 0; i < near.size(); ++i) {
        out += i == 0 ? "" : i + 1 == near.size() ? " or " : ", ";
        out += "'" + engine::printable(candidates[near[i].second]) + "'";
    }
    return out + "?)";
}

std::vector<std::string> type_names() {
    std::vector<std::string> out;
    for (const engine::TypeInfo* type : engine::Registry::instance().all()) out.push_back(type->name);
    return out;
}

std::vector<std::string> field_names(const engine::TypeInfo& type) {
    std::vector<std::string> out;
    // Names are not made unique: one declared in both a type and its base is listed twice.
    for (const engine::TypeInfo* t = &type; t; t = t->base)
        for (const engine::FieldInfo& field : t->fields) out.push_back(field.name);
    return out;
}

std::vector<std::string> op_names(const engine::TypeInfo& type) {
    std::vector<std::string> out;
    for (const engine::TypeInfo* t = &type; t; t = t->base)
        for (const engine::OpInfo& op : t->ops) out.push_back(op.name);
    return out;
}

}  // namespace steppe::host
