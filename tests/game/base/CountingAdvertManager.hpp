// A test double of the advert manager: counts every call that reaches it, answers the two
// queries with `ready`, and keeps the reward receiver so a test can pay the reward.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "game/base/AdvertManager.hpp"

namespace steppe_test {

class CountingAdvertManager : public AdvertManager {
public:
    mutable std::map<std::string, int> calls;         // operation name -> times called (queries count too)
    bool ready = true;                                // what both queries answer
    RewardedVideoOdul receiver;                       // the last receiver handed over
    std::function<void(const std::string&)> on_call;  // runs at each call, after counting

    int count(const std::string& op) const {
        const auto it = calls.find(op);
        return it == calls.end() ? 0 : it->second;
    }
    void pay(const Reward& reward) {
        if (receiver) receiver(reward);
    }

    void BannerGoster() override { note("BannerGoster"); }
    void BannerGizle() override { note("BannerGizle"); }
    void BannerReklamAl() override { note("BannerReklamAl"); }
    void InsterstitialGoster() override { note("InsterstitialGoster"); }
    bool InterstitialHazirMi() const override {
        note("InterstitialHazirMi");
        return ready;
    }
    void InterstitialReklamAl() override { note("InterstitialReklamAl"); }
    void RewardedReklamGoster(RewardedVideoOdul odulFonksiyonu) override {
        receiver = std::move(odulFonksiyonu);
        note("RewardedReklamGoster");
    }
    bool RewardedReklamHazirMi() const override {
        note("RewardedReklamHazirMi");
        return ready;
    }
    void RewardedReklamAl() override { note("RewardedReklamAl"); }

private:
    void note(const std::string& op) const {
        ++calls[op];
        if (on_call) on_call(op);
    }
};

}  // namespace steppe_test
