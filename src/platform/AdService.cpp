/*
 * Turns advert kinds and positions into text, reads positions back, and picks the service that
 * answers for a runtime. One table serves both directions of the position names, so a new position
 * needs a single row.
 */
#include "platform/AdService.hpp"

#include "platform/Services.hpp"
#include "platform/SimulatedAdService.hpp"

namespace platform {

namespace {

constexpr std::pair<AdPosition, const char*> position_names[] = {
    {AdPosition::Top, "Top"},
    {AdPosition::Bottom, "Bottom"},
    {AdPosition::TopLeft, "TopLeft"},
    {AdPosition::TopRight, "TopRight"},
    {AdPosition::BottomLeft, "BottomLeft"},
    {AdPosition::BottomRight, "BottomRight"},
    {AdPosition::Center, "Center"},
};

}  // namespace

const char* ad_kind_name(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "banner";
}

const char* ad_position_name(AdPosition position) {
    for (const auto& [p, name] : position_names)
        if (p == position) return name;
    return "Top";
}

// The match is exact, case included: "Top" is found, "top" gives nullopt.
std::optional<AdPosition> ad_position_from_name(std::string_view name) {
    for (const auto& [p, text] : position_names)
        if (name == text) return p;
    return std::nullopt;
}

// A routed service wins; the simulated one is reached only when no route is set.
AdService& AdService::of(engine::Runtime& runtime) {
    if (AdService* routed = Services::of(runtime).ads()) return *routed;
    return SimulatedAdService::of(runtime);
}

}  // namespace platform
