// NoAds: the one-time purchase that switches adverts off.
//
// awake: when "NoAds" reads 1, NoAdsButton and (where set) Reward1Button and Reward2Button are
// removed. RemoveAds and Control are bound, in this order, to the success of the no-adverts
// purchase: RemoveAds writes "NoAds" = 1 (kept by the next save); Control, when "NoAds" reads 1,
// hides the banner at once, removes NoAdsButton 2.5 seconds later (scaled time) and the reward
// buttons at once. The advert manager then removes itself at its next banner or interstitial
// request, or at the next start.
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"

namespace engine {
class GameObject;
}

class NoAds : public engine::Component {
public:
    static constexpr double button_delay = 2.5;

    engine::Ref<engine::GameObject> NoAdsButton;
    engine::Ref<engine::GameObject> Reward1Button;  // optional
    engine::Ref<engine::GameObject> Reward2Button;  // optional

    void RemoveAds();
    void Control();

protected:
    void awake() override;

private:
    void remove_reward_buttons();
};
