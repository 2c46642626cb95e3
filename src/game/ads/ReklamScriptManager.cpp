/*
 * Keeps three adverts requested in advance and shows them on demand. A load creates an advert,
 * attaches its events and starts it; a close leads straight back to a new load, a failure leads
 * there through a retry time that update watches. A show uses a loaded advert at once or leaves it
 * to wait_then_show. The handles are the shared state: an empty one means nothing is requested, so
 * the next show starts a new load. awake comes first, because it initialises and configures the
 * service before the first request.
 */
#include "game/ads/ReklamScriptManager.hpp"

#include <utility>

#include "game/base/ReklamScript.hpp"
#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "engine/WhileAlive.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/SimulatedAdService.hpp"

using platform::AdKind;

STEPPE_SETTING(banner_unit, "bannerUnitId", Text, "steppe-banner-1",
               "the banner's advert unit identifier; empty: no banner");
STEPPE_SETTING(interstitial_unit, "interstitialUnitId", Text, "steppe-interstitial-1",
               "the interstitial's advert unit identifier; empty: no interstitial");
STEPPE_SETTING(rewarded_unit, "rewardedUnitId", Text, "steppe-rewarded-1",
               "the rewarded video's advert unit identifier; empty: no rewarded video");
STEPPE_SETTING(test_banner_unit, "testBannerUnitId", Text, "test-banner", "the advert service's test banner unit");
STEPPE_SETTING(test_interstitial_unit, "testInterstitialUnitId", Text, "test-interstitial",
               "the advert service's test interstitial unit");
STEPPE_SETTING(test_rewarded_unit, "testRewardedUnitId", Text, "test-rewarded",
               "the advert service's test rewarded unit");
STEPPE_SETTING(ad_test_device, "adTestDeviceId", Text, "",
               "the test device registered with the advert service in test mode");

namespace {

// For "  ab \n" the first kept index is 2 and the last 3, so substr(2, 2) gives "ab". Text made of
// white space alone has to return early, since substr throws on npos; it becomes empty and so
// counts as no identifier.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Without a current runtime the result is empty, so the constructor does not depend on one
// existing.
std::string setting(const char* name) {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->settings().text(name) : std::string();
}

}  // namespace

// These are starting values: the same members are registered as fields for scene data, and awake
// trims whatever they hold by then.
ReklamScriptManager::ReklamScriptManager()
    : bannerKimligi(setting("bannerUnitId")),
      interstitialKimligi(setting("interstitialUnitId")),
      rewardedVideoKimligi(setting("rewardedUnitId")),
      testDeviceID(setting("adTestDeviceId")) {}

platform::AdService& ReklamScriptManager::service() const { return platform::AdService::of(runtime()); }
double ReklamScriptManager::now() const { return runtime().real_time(); }

// Returns a reference so that callers can replace or clear the stored handle itself. The return
// after the switch is reached only by a value outside the three kinds.
platform::AdHandle& ReklamScriptManager::advert(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return bannerReklam;
        case AdKind::Interstitial: return interstitialReklam;
        case AdKind::Rewarded: return rewardedVideoReklam;
    }
    return bannerReklam;
}

void ReklamScriptManager::awake() {
    remove_if_no_ads();
    // A later manager stops here, before it initialises the service or requests anything, so its
    // handles stay empty and its on_destroy has no advert of its own to remove.
    if (ReklamScript::instance.get()) {
        runtime().destroy(&game_object());
        return;
    }
    ReklamScript::instance = engine::Ref<AdvertManager>(this);  // stays empty once removal was asked for
    runtime().keep_across_scenes(&game_object());
    bannerKimligi = trimmed(bannerKimligi);
    interstitialKimligi = trimmed(interstitialKimligi);
    rewardedVideoKimligi = trimmed(rewardedVideoKimligi);
    testDeviceID = trimmed(testDeviceID);

    // The completion does nothing but log; the requests at the end of awake do not wait for it.
    service().initialize(
        engine::while_alive(this, [](ReklamScriptManager& self, const std::vector<platform::AdapterStatus>& adapters) {
            for (const platform::AdapterStatus& a : adapters)
                self.log("Adapter: " + engine::printable(a.name) + (a.ready ? " is initialized." : " not ready."));
        }));
    platform::RequestConfiguration configuration;
    // Test mode has two forms. With a device identifier, that device is registered here and the
    // normal units are requested; without one, nothing is registered and the loads switch to the
    // test units.
    if (testModu && !testDeviceID.empty()) configuration.test_device_ids.push_back(testDeviceID);
    configuration.child_directed = cocuklaraYonelikReklamGoster;
    // Set before the three loads below, so that the test device and the child-directed tag are in
    // place when the first requests go out.
    service().set_request_configuration(std::move(configuration));
    BannerReklamYukle();
    InterstitialReklamYukle();
    RewardedReklamYukle();
}

void ReklamScriptManager::update() {
    const double t = now() + clock_slack;
    // A time of never is infinity, so the comparison stays false until a failed load sets a real
    // time. Clearing it before the request makes one due time give one request.
    if (t >= bannerOtomatikYeniIstekZamani) {
        bannerOtomatikYeniIstekZamani = never;
        BannerReklamYukle();
    }
    if (t >= interstitialOtomatikYeniIstekZamani) {
        interstitialOtomatikYeniIstekZamani = never;
        InterstitialReklamYukle();
    }
    if (t >= rewardedVideoOtomatikYeniIstekZamani) {
        rewardedVideoOtomatikYeniIstekZamani = never;
        RewardedReklamYukle();
    }
}

void ReklamScriptManager::on_destroy() {
    // The comparison protects the kept manager: a duplicate being destroyed must not empty the
    // reference that callers use to reach the first one.
    if (ReklamScript::instance.get().get() == this) ReklamScript::instance = engine::Ref<AdvertManager>();
    for (const AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded}) {
        service().destroy(advert(kind));
        // Emptied so that this object no longer holds a handle to a destroyed advert.
        advert(kind) = {};
    }
}

// The manager goes when adverts were bought off; the caller goes on with its step.
bool ReklamScriptManager::remove_if_no_ads() {
    // The result depends on the stored value alone: it is true even if removal was already asked
    // for, so a show called again in the same frame still stops. The alive test guards just the
    // destroy call.
    if (Prefs::get_int(keys::NoAds) != 1) return false;
    if (game_object().alive()) runtime().destroy(&game_object());
    return true;
}

void ReklamScriptManager::BannerReklamYukle() {
    remove_if_no_ads();
    if (bannerKimligi.empty()) return;
    // Unlike the full-screen kinds, a banner is replaced even when it is loaded. The old one is
    // destroyed first, because the assignment below overwrites the handle to it.
    service().destroy(bannerReklam);
    // With testModu on and no device identifier, the test unit is created with the adaptive size
    // at bannerPozisyonu. In the other cases, including test mode with a device, it is the normal
    // unit, standard size, at the bottom.
    const bool test_unit = testModu && testDeviceID.empty();
    bannerReklam =
        test_unit
            ? service().create_banner(setting("testBannerUnitId"), platform::AdSize::FullWidthAdaptive, bannerPozisyonu)
            : service().create_banner(bannerKimligi, platform::AdSize::Standard, platform::AdPosition::Bottom);
    platform::AdEvents events;
    events.failed_to_load = engine::while_alive(this, &ReklamScriptManager::BannerYuklenemedi);
    // Attached before load, so that a failure of this request finds its handler in place.
    service().set_events(bannerReklam, std::move(events));
    service().load(bannerReklam, ReklamIstegiOlustur());
    service().hide(bannerReklam);  // shown only by BannerGoster
}

void ReklamScriptManager::InterstitialReklamYukle() {
    remove_if_no_ads();
    if (interstitialKimligi.empty()) return;
    // The deadline moves only when a new request was made. A request at 100 s sets 110; a call
    // that kept a loaded advert leaves the old value.
    if (request_full_screen(AdKind::Interstitial)) interstitialIstekTimeoutZamani = now() + interstitial_deadline;
}

void ReklamScriptManager::RewardedReklamYukle() {
    if (rewardedVideoKimligi.empty()) return;
    if (request_full_screen(AdKind::Rewarded)) rewardedVideoIstekTimeoutZamani = now() + rewarded_deadline;
}

// A loaded advert is kept; one still loading (or failed, or used up) is replaced by a new request.
bool ReklamScriptManager::request_full_screen(AdKind kind) {
    // A reference to the member, so the assignment after create replaces the manager's own handle.
    platform::AdHandle& ad = advert(kind);
    // Keeping a loaded advert makes repeated calls cheap, for instance when a retry comes due
    // after a show has already requested and loaded a new one. The false result tells the caller
    // to leave its deadline alone.
    if (ad && service().is_loaded(ad)) return false;
    service().destroy(ad);
    const bool interstitial = kind == AdKind::Interstitial;
    const bool test_unit = testModu && testDeviceID.empty();
    // Test mode without a device picks the test unit of the kind, so a rewarded request uses
    // testRewardedUnitId; otherwise the kind's own trimmed identifier is used.
    const std::string unit = test_unit      ? setting(interstitial ? "testInterstitialUnitId" : "testRewardedUnitId")
                             : interstitial ? interstitialKimligi
                                            : rewardedVideoKimligi;
    ad = service().create(kind, unit);
    platform::AdEvents events;
    if (interstitial) {
        events.closed = engine::while_alive(this, &ReklamScriptManager::InterstitialDelegate);
        events.failed_to_load = engine::while_alive(this, &ReklamScriptManager::InterstitialYuklenemedi);
    } else {
        events.closed = engine::while_alive(this, &ReklamScriptManager::RewardedVideoDelegate);
        events.failed_to_load = engine::while_alive(this, &ReklamScriptManager::RewardedVideoYuklenemedi);
        // Converts the service's reward into the game's Reward, so receivers do not depend on the
        // service's types.
        events.reward_earned = engine::while_alive(this, [](ReklamScriptManager& self, const platform::AdReward& r) {
            self.RewardedVideoOdullendir(Reward{r.type, r.amount});
        });
    }
    service().set_events(ad, std::move(events));
    service().load(ad, ReklamIstegiOlustur());
    return true;
}

// Shared by the three failure handlers, which pass their own handle and retry time by reference. A
// failure at 20 s sets the retry to 50. Emptying the handle also lets a show before then request
// at once instead of waiting for the retry.
void ReklamScriptManager::failed(platform::AdHandle& ad, double& retry_time, const std::string& error) {
    log(engine::printable(error));
    retry_time = now() + retry_after;
    service().destroy(ad);
    ad = {};
}

void ReklamScriptManager::BannerYuklenemedi(const std::string& error) {
    failed(bannerReklam, bannerOtomatikYeniIstekZamani, error);
}
void ReklamScriptManager::InterstitialYuklenemedi(const std::string& error) {
    failed(interstitialReklam, interstitialOtomatikYeniIstekZamani, error);
}
void ReklamScriptManager::RewardedVideoYuklenemedi(const std::string& error) {
    failed(rewardedVideoReklam, rewardedVideoOtomatikYeniIstekZamani, error);
}
void ReklamScriptManager::InterstitialDelegate() { InterstitialReklamYukle(); }
void ReklamScriptManager::RewardedVideoDelegate() { RewardedReklamYukle(); }

void ReklamScriptManager::RewardedVideoOdullendir(const Reward& reward) {
    // Without a pending receiver the reward is dropped.
    if (!odulDelegate) return;
    // Taken out before the call, so a receiver that asks for the next video keeps its new receiver.
    RewardedVideoOdul receiver = std::move(odulDelegate);
    // Moving from a callable does not promise to leave it empty, so it is cleared explicitly;
    // otherwise the test above could pass again for a receiver already paid.
    odulDelegate = nullptr;
    receiver(reward);
}

// Once adverts are bought off, a banner or an interstitial already loaded is not shown either:
// the manager removes itself instead.
void ReklamScriptManager::BannerGoster() {
    if (remove_if_no_ads()) return;
    // A new banner is left hidden by its load, so the show below has to come after this call.
    if (!bannerReklam) BannerReklamYukle();
    if (!bannerReklam) return;  // no unit identifier
    service().show(bannerReklam);
}

void ReklamScriptManager::BannerGizle() {
    // Hides without destroying, so a later BannerGoster can show the same banner without a new
    // load.
    if (bannerReklam) service().hide(bannerReklam);
}

bool ReklamScriptManager::InterstitialHazirMi() const { return service().is_loaded(interstitialReklam); }
bool ReklamScriptManager::RewardedReklamHazirMi() const { return service().is_loaded(rewardedVideoReklam); }

void ReklamScriptManager::InsterstitialGoster() {
    if (remove_if_no_ads()) return;
    show_full_screen(AdKind::Interstitial);
}

void ReklamScriptManager::RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu) {
    // Done before the receiver is stored: when no video can be requested, the call returns with
    // odulDelegate unchanged and the function passed in is not kept.
    if (!rewardedVideoReklam) RewardedReklamYukle();
    if (!rewardedVideoReklam) return;
    // Ends a wait started by an earlier call before its receiver is replaced, so the wait that
    // follows belongs to the newest receiver.
    stop_routine(rewarded_wait_);
    odulDelegate = std::move(odulFonksiyonu);
    show_full_screen(AdKind::Rewarded);
}

void ReklamScriptManager::show_full_screen(AdKind kind) {
    const bool interstitial = kind == AdKind::Interstitial;
    platform::AdHandle& ad = advert(kind);
    // The handle is empty after a failed load, so a show makes a fresh request here. It stays
    // empty when the kind has no unit identifier, and the show ends.
    if (!ad) interstitial ? InterstitialReklamYukle() : RewardedReklamYukle();
    if (!ad) return;
    engine::RoutineHandle& wait = interstitial ? interstitial_wait_ : rewarded_wait_;
    // There is one wait per kind. Stopping the old one first keeps two quick calls from leaving
    // two routines that would both show the advert.
    stop_routine(wait);
    if (service().is_loaded(ad)) {
        service().show(ad);
        return;
    }
    // A request that has taken too long is replaced before waiting. For an interstitial requested
    // at 100 s, a show at 105 waits on that request, while a show at 110 starts a new one and
    // waits on it.
    if (now() + clock_slack >= (interstitial ? interstitialIstekTimeoutZamani : rewardedVideoIstekTimeoutZamani))
        interstitial ? InterstitialReklamYukle() : RewardedReklamYukle();
    wait = start_routine(wait_then_show(kind, interstitial ? interstitial_wait : rewarded_wait));
}

engine::Routine ReklamScriptManager::wait_then_show(AdKind kind, double seconds) {
    const double deadline = now() + seconds;
    for (;;) {
        // Read again on each pass, because a failure or a renewal during the wait can empty or
        // replace the stored handle; a copy taken before the loop could refer to a destroyed
        // advert.
        const platform::AdHandle ad = advert(kind);
        if (!ad) co_return;
        if (service().is_loaded(ad)) {
            service().show(ad);
            co_return;
        }
        // Checked after the loaded test, so an advert that is ready on the last pass is still
        // shown. An interstitial wait begun at 100 s gives up on the first pass after 102.5; the
        // advert itself is kept and can serve the next show.
        if (now() > deadline + clock_slack) co_return;
        co_await engine::next_frame();
    }
}

std::string ReklamScriptManager::banner_state() const {
    return platform::SimulatedAdService::state_name(platform::SimulatedAdService::of(runtime()).state(bannerReklam));
}
std::string ReklamScriptManager::interstitial_state() const {
    return platform::SimulatedAdService::state_name(
        platform::SimulatedAdService::of(runtime()).state(interstitialReklam));
}
std::string ReklamScriptManager::rewarded_state() const {
    return platform::SimulatedAdService::state_name(
        platform::SimulatedAdService::of(runtime()).state(rewardedVideoReklam));
}

// The banner's place in scene data: its name ("Top", "BottomLeft", ...).
template <> struct engine::FieldTraits<platform::AdPosition> {
    // A value that is not a string, or a name that is not known, gives an empty optional. The
    // dereference needs a value, so this relies on ctx.fail not returning.
    static void read(platform::AdPosition& out, const Json& j, DataContext& ctx) {
        const auto position = j.is_string() ? platform::ad_position_from_name(j.get<std::string>()) : std::nullopt;
        if (!position) ctx.fail("Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight or Center", j);
        out = *position;
    }
    static Json write(const platform::AdPosition& p) { return platform::ad_position_name(p); }
};

// Registered under the design's name: scene data and scripts say "ReklamScript".
[[maybe_unused]] static const engine::ComponentDecl<ReklamScriptManager> reklam_script_registration =
    engine::ComponentDecl<ReklamScriptManager>("ReklamScript")
        .base<AdvertManager>()
        .field("bannerKimligi", &ReklamScriptManager::bannerKimligi)
        .field("interstitialKimligi", &ReklamScriptManager::interstitialKimligi)
        .field("rewardedVideoKimligi", &ReklamScriptManager::rewardedVideoKimligi)
        .field("testModu", &ReklamScriptManager::testModu)
        .field("testDeviceID", &ReklamScriptManager::testDeviceID)
        .field("cocuklaraYonelikReklamGoster", &ReklamScriptManager::cocuklaraYonelikReklamGoster)
        .field("bannerPozisyonu", &ReklamScriptManager::bannerPozisyonu)
        .field("interstitialIstekTimeoutZamani", &ReklamScriptManager::interstitialIstekTimeoutZamani)
        .field("rewardedVideoIstekTimeoutZamani", &ReklamScriptManager::rewardedVideoIstekTimeoutZamani)
        .field("bannerOtomatikYeniIstekZamani", &ReklamScriptManager::bannerOtomatikYeniIstekZamani)
        .field("interstitialOtomatikYeniIstekZamani", &ReklamScriptManager::interstitialOtomatikYeniIstekZamani)
        .field("rewardedVideoOtomatikYeniIstekZamani", &ReklamScriptManager::rewardedVideoOtomatikYeniIstekZamani)
        .view("bannerReklam", &ReklamScriptManager::banner_state)
        .view("interstitialReklam", &ReklamScriptManager::interstitial_state)
        .view("rewardedVideoReklam", &ReklamScriptManager::rewarded_state)
        .view("interstitialWaiting", &ReklamScriptManager::waiting_for_interstitial)
        .view("rewardedWaiting", &ReklamScriptManager::waiting_for_rewarded)
        .op("BannerGoster", &ReklamScriptManager::BannerGoster)
        .op("BannerGizle", &ReklamScriptManager::BannerGizle)
        .op("BannerReklamAl", &ReklamScriptManager::BannerReklamAl)
        .op("InsterstitialGoster", &ReklamScriptManager::InsterstitialGoster)
        .op("InterstitialReklamAl", &ReklamScriptManager::InterstitialReklamAl)
        .op("RewardedReklamAl", &ReklamScriptManager::RewardedReklamAl)
        .op("BannerReklamYukle", &ReklamScriptManager::BannerReklamYukle)
        .op("InterstitialReklamYukle", &ReklamScriptManager::InterstitialReklamYukle)
        .op("RewardedReklamYukle", &ReklamScriptManager::RewardedReklamYukle)
        .op("InterstitialDelegate", &ReklamScriptManager::InterstitialDelegate)
        .op("RewardedVideoDelegate", &ReklamScriptManager::RewardedVideoDelegate);
