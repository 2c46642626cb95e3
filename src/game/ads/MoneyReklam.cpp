/*
 * Pays the player money for a rewarded video. Both bound operations store their amount in count
 * and go through ask; the receiver reads count back when the reward arrives, so the amount travels
 * through the field and not through the callback.
 */
#include "game/ads/MoneyReklam.hpp"

#include "game/base/ReklamScript.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/WhileAlive.hpp"
#include "game/player/MoneyManager.hpp"

void MoneyReklam::start() {
    ReklamScript::BannerGoster();
    theMM = runtime().find_object_of_type<MoneyManager>();
    count = 1;
}

void MoneyReklam::VidmoRewarded() {
    count = 1;
    ask();
}

void MoneyReklam::RewardedWithCount(int Count) {
    count = Count;
    ask();
}

void MoneyReklam::ask() {
    // The manager is kept across scene changes while this component may not be, so the receiver is
    // bound through while_alive.
    ReklamScript::RewardedReklamGoster(engine::while_alive(this, &MoneyReklam::RewardedReklamGosterildi));
}

void MoneyReklam::RewardedReklamGosterildi(const Reward&) {
    if (theMM) theMM->AddMoney(count);
}

STEPPE_COMPONENT(MoneyReklam)
    .field("theMM", &MoneyReklam::theMM)
    .field("count", &MoneyReklam::count)
    .op("VidmoRewarded", &MoneyReklam::VidmoRewarded)
    .op("RewardedWithCount", &MoneyReklam::RewardedWithCount);
