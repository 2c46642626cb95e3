// AdvertManager: the interface of the component that stands behind the static advert calls.
//
// Callers never see it: they use ReklamScript's static operations, which forward here while a
// manager is ReklamScript::instance and do nothing otherwise. The manager that shows real
// adverts derives from this class, registers with `.base<AdvertManager>()` and puts itself into
// ReklamScript::instance (and empties it again when it removes itself), so no caller changes
// when it arrives. Tests put a counting double here.
#pragma once

#include <functional>
#include <string>

#include "engine/Component.hpp"

// What the advert service reports when a rewarded video has been watched to the end. No
// receiver in the game looks at it; it is passed on as given.
struct Reward {
    std::string type;   // the kind of reward, as configured for the advert unit
    double amount = 0;  // how much of it
};

// The receiver of a rewarded video: called once the player has earned the reward, never when the
// video is not shown or not watched to the reward.
using RewardedVideoOdul = std::function<void(const Reward&)>;

class AdvertManager : public engine::Component {
public:
    ~AdvertManager() override = 0;

    virtual void BannerGoster() = 0;               // show the banner, requesting one first if none exists
    virtual void BannerGizle() = 0;                // hide the banner if one exists
    virtual void BannerReklamAl() = 0;             // request a new banner
    virtual void InsterstitialGoster() = 0;        // show an interstitial now or once it loads in time
    virtual bool InterstitialHazirMi() const = 0;  // an interstitial is loaded
    virtual void InterstitialReklamAl() = 0;       // request an interstitial
    // Show a rewarded video; keeps `odulFonksiyonu` (replacing an earlier one) until the reward.
    virtual void RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu) = 0;
    virtual bool RewardedReklamHazirMi() const = 0;  // a rewarded video is loaded
    virtual void RewardedReklamAl() = 0;             // request a rewarded video
};
