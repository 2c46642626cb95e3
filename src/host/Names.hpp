// The names the host offers back: what the registry declares (for Tab completion and for
// listings) and the nearest of them to a name that was mistyped.
//
// did_you_mean() compares by edit distance (insertions, deletions, substitutions, and a swap of
// two neighbours, each costing one), ignoring case; a candidate is near when its distance is at
// most a third of the typed name's length (at least 1, at most 3). Up to three of the nearest are
// suggested, in the candidates' order among equals.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class TypeInfo;
}

namespace steppe::host {

// " (did you mean 'Button'?)", " (did you mean 'A', 'B' or 'C'?)", or "" when none is near.
std::string did_you_mean(std::string_view typed, const std::vector<std::string>& candidates);

// Every registered component type's name, in registration order.
std::vector<std::string> type_names();
// The fields of `type` and its base types, the type's own first.
std::vector<std::string> field_names(const engine::TypeInfo& type);
// The operations of `type` and its base types, the type's own first.
std::vector<std::string> op_names(const engine::TypeInfo& type);

}  // namespace steppe::host
