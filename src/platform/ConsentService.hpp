// ConsentService: the user-consent role. It learns whether the player's consent is needed, loads
// the consent form and shows it.
//
// Reach it with ConsentService::of(runtime); the stand-in is SimulatedConsentService (a world
// system, order 41), whose answers a test or the host sets (`consent status required`). A front
// end routes the role to the platform's own service with Services::route_consent.
//
// Rules:
// - Every completion runs on the game thread in the service's frame step (after the components'
//   update) following the call; never inside the call that asked for it. A completion carries an
//   error text, or none.
// - status() is what the last information update learnt (unknown before the first one).
// - A form is shown until the player dismisses it (answering it is one way); the dismissal's
//   completion then runs. show_form() of a form that is not loaded does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}

namespace platform {

enum class ConsentStatus : std::uint8_t { Unknown, NotRequired, Required, Obtained };
const char* consent_status_name(ConsentStatus status);  // "unknown", "not-required", "required", "obtained"
std::optional<ConsentStatus> consent_status_from_name(std::string_view name);

enum class DebugGeography : std::uint8_t { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
    DebugGeography geography = DebugGeography::Disabled;
    std::vector<std::string> test_device_ids;
};

struct ConsentRequestParameters {
    bool tag_for_under_age_of_consent = false;
    ConsentDebugSettings debug;
};

using ConsentError = std::optional<std::string>;  // empty: no error

struct ConsentForm {
    std::uint32_t id = 0;  // 0: no form
    explicit operator bool() const { return id != 0; }
    bool operator==(const ConsentForm&) const = default;
};

class ConsentService {
public:
    virtual ~ConsentService() = default;

    static ConsentService& of(engine::Runtime& runtime);

    virtual void update(const ConsentRequestParameters& parameters, std::function<void(ConsentError)> done) = 0;
    virtual bool is_form_available() const = 0;
    virtual void load_form(std::function<void(ConsentForm, ConsentError)> done) = 0;
    virtual ConsentStatus status() const = 0;
    // `dismissed` runs once the player has left the form (or at once, next frame, with an error).
    virtual void show_form(ConsentForm form, std::function<void(ConsentError)> dismissed) = 0;
};

}  // namespace platform
