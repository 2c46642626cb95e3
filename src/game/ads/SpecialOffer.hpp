// SpecialOffer: after the fourth play, an offer panel or the rating request opens.
//
// `chance` is drawn uniformly from 0 to 8 when the component is created (awake) and again each
// time it is disabled. start logs "chance: N"; when "PlayCount" reads 4 or more it schedules one
// call `time` seconds later (scaled time): CallNormalOffer for chance 0 to 2, CallSpecialOffer
// for 7, CallRatePanel for 3 to 6 and 8 (and for a chance set out of range by hand). A panel that
// opens is shown, then WhenOfferStart invoked. CallRatePanel does nothing once "Rate" reads 1.
// RateYes and RateNo store "Rate" = 1 and save; RateYes also opens this game's store page (the
// setting "rateLink").
#pragma once

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {
class GameObject;
}

class SpecialOffer : public engine::Component {
public:
    static constexpr int first_offer_play = 4;

    float time = 0.25f;  // seconds from start to the panel
    engine::Ref<engine::GameObject> NormalOffer;
    engine::Ref<engine::GameObject> SpecilOffer;
    engine::Ref<engine::GameObject> RatePanel;
    engine::SceneEvent WhenOfferStart;  // invoked whenever a panel opens
    int chance = 0;                     // 0 to 8

    void CallNormalOffer();
    void CallSpecialOffer();
    void CallRatePanel();
    void RateYes();
    void RateNo();

protected:
    void awake() override;
    void start() override;
    void on_disable() override;

private:
    void draw();
    void open(const engine::Ref<engine::GameObject>& panel);
};
