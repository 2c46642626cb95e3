// ReklamScript: the static advert calls every part of the game uses.
//
// No caller needs a reference to the advert manager and every caller works whether or not one
// exists. Each operation first looks at `instance`:
// - empty (no manager yet, or it has removed itself): the operation returns at once and does
//   nothing; the two queries answer false; a reward receiver is dropped and never called;
// - set: the call goes to the manager (see AdvertManager), which owns every advert and all state.
// The operations keep no state of their own.
#pragma once

#include "game/base/AdvertManager.hpp"
#include "engine/Object.hpp"
#include "engine/RunValue.hpp"

class ReklamScript {
public:
    ReklamScript() = delete;

    // The single advert manager; empty until one has been created, and for every new run.
    static inline engine::RunValue<engine::Ref<AdvertManager>> instance;

    static void BannerGoster();
    static void BannerGizle();
    static void BannerReklamAl();
    static void InsterstitialGoster();
    static bool InterstitialHazirMi();
    static void InterstitialReklamAl();
    static void RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu);
    static bool RewardedReklamHazirMi();
    static void RewardedReklamAl();
};
