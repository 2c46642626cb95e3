/*
 * Applies a no-adverts purchase to the scene's buttons and the banner. The stored NoAds value is
 * what links the methods: RemoveAds writes it, awake and Control read it, so Control has to come
 * after the write or it returns without doing anything.
 */
#include "game/ads/NoAds.hpp"

#include "game/base/ReklamScript.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"

void NoAds::awake() {
    if (Prefs::get_int(keys::NoAds) != 1) return;
    if (NoAdsButton) runtime().destroy(NoAdsButton.get());
    remove_reward_buttons();
}

void NoAds::remove_reward_buttons() {
    // Reached from both awake and Control; the tests cover scenes that leave a button unset.
    if (Reward1Button) runtime().destroy(Reward1Button.get());
    if (Reward2Button) runtime().destroy(Reward2Button.get());
}

void NoAds::RemoveAds() { Prefs::set_int(keys::NoAds, 1); }

void NoAds::Control() {
    if (Prefs::get_int(keys::NoAds) != 1) return;
    ReklamScript::BannerGizle();
    if (NoAdsButton) runtime().destroy(NoAdsButton.get(), button_delay);
    remove_reward_buttons();
}

STEPPE_COMPONENT(NoAds)
    .field("NoAdsButton", &NoAds::NoAdsButton)
    .field("Reward1Button", &NoAds::Reward1Button)
    .field("Reward2Button", &NoAds::Reward2Button)
    .op("RemoveAds", &NoAds::RemoveAds)
    .op("Control", &NoAds::Control);
