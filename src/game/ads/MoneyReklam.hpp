// MoneyReklam: a button that pays money for a watched rewarded video.
//
// start: shows the banner, finds the scene's MoneyManager, sets count to 1. VidmoRewarded (count
// 1) and RewardedWithCount(n) ask for a rewarded video with RewardedReklamGosterildi as its
// receiver, which adds `count` money when the video was watched to the reward. The count paid is
// the one set by the last ask before the reward. Without a MoneyManager the reward pays nothing.
#pragma once

#include "game/base/AdvertManager.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

class MoneyManager;

class MoneyReklam : public engine::Component {
public:
    engine::Ref<MoneyManager> theMM;  // found at start
    int count = 1;                    // money paid per watched video

    void VidmoRewarded();
    void RewardedWithCount(int Count);
    void RewardedReklamGosterildi(const Reward& reward);

protected:
    void start() override;

private:
    void ask();
};
