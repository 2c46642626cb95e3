/*
 * Turns consent states into text and back through one table, and picks the service that answers
 * for a runtime: the routed one if there is one, else the simulated one.
 */
#include "platform/ConsentService.hpp"

#include "platform/Services.hpp"
#include "platform/SimulatedConsentService.hpp"

namespace platform {

namespace {

constexpr std::pair<ConsentStatus, const char*> status_names[] = {
    {ConsentStatus::Unknown, "unknown"},
    {ConsentStatus::NotRequired, "not-required"},
    {ConsentStatus::Required, "required"},
    {ConsentStatus::Obtained, "obtained"},
};

}  // namespace

const char* consent_status_name(ConsentStatus status) {
    for (const auto& [s, name] : status_names)
        if (s == status) return name;
    return "unknown";
}

// Needs the exact spelling, hyphen included: "not-required" is found, "NotRequired" gives nullopt,
// which differs from the valid answer Unknown.
std::optional<ConsentStatus> consent_status_from_name(std::string_view name) {
    for (const auto& [s, text] : status_names)
        if (name == text) return s;
    return std::nullopt;
}

ConsentService& ConsentService::of(engine::Runtime& runtime) {
    if (ConsentService* routed = Services::of(runtime).consent()) return *routed;
    return SimulatedConsentService::of(runtime);
}

}  // namespace platform
