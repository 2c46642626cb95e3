// ReklamScriptManager: the advert manager, registered for scene data and scripts as "ReklamScript"
// (the C++ name ReklamScript is the static calling surface every caller uses; see ReklamScript.hpp).
//
// It owns the banner, the interstitial and the rewarded video of AdService: requests them in
// advance, retries failed loads, waits briefly for one asked for while it loads, and pays the
// rewarded video's receiver. The first one created puts itself in ReklamScript::instance and is
// kept across scene changes for the whole run; a later one removes itself.
//
// Time: every time here is real seconds since the run began (runtime().real_time()), and the
// waits are real-time routines polling once a frame, so all of it runs on while the time scale
// is 0 (a level-complete menu shows its interstitial).
//
// Order of things:
// - awake: if "NoAds" reads 1, the manager's object is removed (at the end of the frame: the rest
//   of awake still runs, but ReklamScript::instance can no longer take it). Then, when no manager
//   is instance, it becomes instance: the identifiers are trimmed, AdService is initialised (its
//   completion logs each adapter), the request configuration applied, and a banner, an
//   interstitial and a rewarded video requested, in this order. Otherwise it removes itself.
// - update: for the banner, the interstitial and the rewarded video in this order, a due
//   automatic request time (set 30 s after a failed load) is cleared and the advert requested.
// - AdService events arrive in the service's frame step; a failed load logs its text, schedules
//   the retry and forgets the advert; a closed interstitial or video is requested again at once.
// - on_destroy: the adverts it holds are destroyed (a banner never outlives its manager).
// The requests of the banner and the interstitial remove the manager when "NoAds" reads 1 (and
// go on); the rewarded video's does not look. So do BannerGoster and InsterstitialGoster, which
// then show nothing: a player who bought adverts off never sees one already loaded. An empty
// unit identifier is never requested.
#pragma once

#include <limits>
#include <string>

#include "game/base/AdvertManager.hpp"
#include "engine/Routine.hpp"
#include "platform/AdService.hpp"

class ReklamScriptManager : public AdvertManager {
public:
    static constexpr double never = std::numeric_limits<double>::infinity();
    static constexpr double interstitial_deadline = 10;  // a request older than this is renewed by a show
    static constexpr double rewarded_deadline = 30;
    static constexpr double retry_after = 30;         // after a failed load
    static constexpr double interstitial_wait = 2.5;  // a show waits this long for the load
    static constexpr double rewarded_wait = 10;
    // Real time sums frame times, so "42.0" may read a hair below 42: times within this count as reached.
    static constexpr double clock_slack = 1e-6;

    ReklamScriptManager();  // the identifiers start as the settings give them

    std::string bannerKimligi, interstitialKimligi, rewardedVideoKimligi;  // unit ids; empty: never requested
    bool testModu = false;
    std::string testDeviceID;                                          // the test device in test mode
    bool cocuklaraYonelikReklamGoster = false;                         // tag requests as directed at children
    platform::AdPosition bannerPozisyonu = platform::AdPosition::Top;  // the test banner's place only

    platform::AdHandle bannerReklam, interstitialReklam, rewardedVideoReklam;  // empty: none
    double interstitialIstekTimeoutZamani = 0;                                 // request time + 10
    double rewardedVideoIstekTimeoutZamani = 0;                                // request time + 30
    double bannerOtomatikYeniIstekZamani = never;  // next automatic request; never: none due
    double interstitialOtomatikYeniIstekZamani = never;
    double rewardedVideoOtomatikYeniIstekZamani = never;
    RewardedVideoOdul odulDelegate;  // the pending receiver, or none

    // AdvertManager (the static surface of ReklamScript forwards here).
    void BannerGoster() override;
    void BannerGizle() override;
    void BannerReklamAl() override { BannerReklamYukle(); }
    void InsterstitialGoster() override;
    bool InterstitialHazirMi() const override;
    void InterstitialReklamAl() override { InterstitialReklamYukle(); }
    void RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu) override;
    bool RewardedReklamHazirMi() const override;
    void RewardedReklamAl() override { RewardedReklamYukle(); }

    void BannerReklamYukle();
    void InterstitialReklamYukle();
    void RewardedReklamYukle();
    platform::AdRequest ReklamIstegiOlustur() const { return {}; }

    // AdService's events.
    void BannerYuklenemedi(const std::string& error);
    void InterstitialYuklenemedi(const std::string& error);
    void RewardedVideoYuklenemedi(const std::string& error);
    void InterstitialDelegate();
    void RewardedVideoDelegate();
    void RewardedVideoOdullendir(const Reward& reward);

    // Read by scripts: "none", "requested", "loaded", "shown", ... of each advert.
    std::string banner_state() const;
    std::string interstitial_state() const;
    std::string rewarded_state() const;
    bool waiting_for_interstitial() const { return is_running(interstitial_wait_); }
    bool waiting_for_rewarded() const { return is_running(rewarded_wait_); }

protected:
    void awake() override;
    void update() override;
    void on_destroy() override;

private:
    platform::AdService& service() const;
    double now() const;
    bool remove_if_no_ads();
    void failed(platform::AdHandle& ad, double& retry_time, const std::string& error);
    bool request_full_screen(platform::AdKind kind);  // false when a loaded one was kept
    // Shows `ad` now if loaded, else waits up to `seconds` for it (a routine polling each frame).
    void show_full_screen(platform::AdKind kind);
    engine::Routine wait_then_show(platform::AdKind kind, double seconds);
    platform::AdHandle& advert(platform::AdKind kind);

    engine::RoutineHandle interstitial_wait_, rewarded_wait_;
};
