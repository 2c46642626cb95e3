// src/game/player/EarnGold.hpp — the one-time gold pickup: hidden for good once it has been taken.
//
// When the component starts it shows GoldBox unless "10GoldEarned" reads 1, and hides it then.
// GoldEarned() writes "10GoldEarned" = 1 (no save: it becomes durable with the next save of
// either store, such as the one that follows the payment). EarnGold pays nothing itself: the
// pickup's scene data binds the payment (see PayMoney) beside GoldEarned.
#pragma once

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

class EarnGold : public engine::Component {
public:
    engine::Ref<engine::GameObject> GoldBox;  // the pickup; unset: nothing to show or hide

    void GoldEarned();

protected:
    void start() override;
};
