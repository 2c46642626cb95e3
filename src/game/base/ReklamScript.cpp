/*
 * Looks the manager up afresh for each call and holds the raw pointer only for that call, so a
 * manager replaced or destroyed between two calls is noticed by the second.
 */
#include "game/base/ReklamScript.hpp"

#include <utility>

namespace {

// The manager in charge, or null: a manager that is gone reads as none.
AdvertManager* manager() { return ReklamScript::instance.get().get(); }

}  // namespace

void ReklamScript::BannerGoster() {
    if (AdvertManager* m = manager()) m->BannerGoster();
}

void ReklamScript::BannerGizle() {
    if (AdvertManager* m = manager()) m->BannerGizle();
}

void ReklamScript::BannerReklamAl() {
    if (AdvertManager* m = manager()) m->BannerReklamAl();
}

void ReklamScript::InsterstitialGoster() {
    if (AdvertManager* m = manager()) m->InsterstitialGoster();
}

bool ReklamScript::InterstitialHazirMi() {
    const AdvertManager* m = manager();
    // The pointer is tested first, so without a manager the query is false and nothing is
    // dereferenced.
    return m && m->InterstitialHazirMi();
}

void ReklamScript::InterstitialReklamAl() {
    if (AdvertManager* m = manager()) m->InterstitialReklamAl();
}

void ReklamScript::RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu) {
    // Moved because the parameter is already this function's own copy; without a manager it is
    // destroyed on return.
    if (AdvertManager* m = manager()) m->RewardedReklamGoster(std::move(odulFonksiyonu));
}

bool ReklamScript::RewardedReklamHazirMi() {
    const AdvertManager* m = manager();
    return m && m->RewardedReklamHazirMi();
}

void ReklamScript::RewardedReklamAl() {
    if (AdvertManager* m = manager()) m->RewardedReklamAl();
}
