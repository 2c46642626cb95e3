// AdService: the advertising role. Banners, interstitials and rewarded videos, each an advert
// object made on a unit identifier, loaded with a request, shown, and destroyed by its owner.
//
// Reach it with AdService::of(runtime). The stand-in behind it is SimulatedAdService (a world
// system, order 40), whose answers a test or the host sets (`ads fill interstitial after 1.5`).
// A front end routes the role to the platform's own service with Services::route_ads.
//
// Rules:
// - Handles (AdHandle) read as gone once their advert is destroyed; every call with a gone
//   handle does nothing (is_loaded answers false).
// - Events (failed to load, closed, reward earned) and the initialisation's completion are never
//   raised inside the call that caused them: they are delivered on the game thread, in the
//   service's frame step (after the components' update, before scheduled calls and routines), so a
//   routine polling is_loaded sees a load the frame it completes.
// - A destroyed advert raises nothing more: a load still under way is dropped.
// - show() of an interstitial or rewarded video that is not loaded does nothing. A shown
//   interstitial or rewarded video is used up: it stays on screen until the viewer closes it,
//   and is_loaded reads false from the moment it shows. One full-screen advert shows at a time; a
//   second show() meanwhile does nothing.
// - A banner is on screen while it is loaded and not hidden; it starts unhidden, as made, and
//   show()/hide() only set whether it may be seen, loaded or not.
// - Rewarded: watching to the end raises reward_earned, then closed, in the same frame; closing
//   early raises closed only.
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

enum class AdKind : std::uint8_t { Banner, Interstitial, Rewarded };
const char* ad_kind_name(AdKind kind);  // "banner", "interstitial", "rewarded"

enum class AdSize : std::uint8_t { Standard, FullWidthAdaptive };
enum class AdPosition : std::uint8_t { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ad_position_name(AdPosition position);  // "Top", "BottomLeft", ...
std::optional<AdPosition> ad_position_from_name(std::string_view name);

struct AdReward {
    std::string type;  // the kind of reward configured for the unit
    double amount = 0;
};

struct AdapterStatus {
    std::string name;
    bool ready = false;
};

struct AdRequest {};  // a load's request; the game adds nothing to it

struct RequestConfiguration {
    std::vector<std::string> test_device_ids;
    bool child_directed = false;  // tag every request as directed at children
};

struct AdHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: no advert
    bool operator==(const AdHandle&) const = default;
    explicit operator bool() const { return generation != 0; }
};

// What an advert's owner hears; each may be empty.
struct AdEvents {
    std::function<void(const std::string& error)> failed_to_load;
    std::function<void()> closed;                        // interstitial and rewarded
    std::function<void(const AdReward&)> reward_earned;  // rewarded
};

class AdService {
public:
    virtual ~AdService() = default;

    static AdService& of(engine::Runtime& runtime);

    // `done` hears each adapter's name and state, in the service's next frame step.
    virtual void initialize(std::function<void(const std::vector<AdapterStatus>&)> done) = 0;
    virtual void set_request_configuration(RequestConfiguration configuration) = 0;
    virtual AdHandle create_banner(std::string unit, AdSize size, AdPosition position) = 0;
    // An interstitial or a rewarded video on `unit` (a banner kind is refused: empty handle).
    virtual AdHandle create(AdKind kind, std::string unit) = 0;
    virtual void set_events(AdHandle ad, AdEvents events) = 0;  // replaces the earlier ones
    virtual void load(AdHandle ad, const AdRequest& request) = 0;
    virtual bool is_loaded(AdHandle ad) const = 0;
    virtual void show(AdHandle ad) = 0;
    virtual void hide(AdHandle ad) = 0;  // banners only
    virtual void destroy(AdHandle ad) = 0;
};

}  // namespace platform
