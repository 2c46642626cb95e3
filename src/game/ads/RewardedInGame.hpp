// RewardedInGame: the in-game offer: a watched rewarded video pays 2 money, once.
//
// start: finds the scene's MoneyManager; when "NoAds" reads 1 the Button3x object is removed (no
// adverts, so no offer). VidmoRewarded asks for a rewarded video; its reward adds 2 money, hides
// Button3x and removes this component's own object.
#pragma once

#include "game/base/AdvertManager.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"

class MoneyManager;
namespace engine {
class GameObject;
}

class RewardedInGame : public engine::Component {
public:
    static constexpr int reward_money = 2;

    engine::Ref<MoneyManager> theMM;           // found at start
    engine::Ref<engine::GameObject> Button3x;  // the offer's button; optional

    void VidmoRewarded();
    void RewardedReklamGosterildi(const Reward& reward);

protected:
    void start() override;
};
