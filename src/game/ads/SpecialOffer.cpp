/*
 * Opens one of three panels after a delay. awake draws chance, start turns it into a call
 * scheduled after time, and the call opens its panel through open, which also invokes
 * WhenOfferStart. The rating answer is stored in Prefs, where CallRatePanel looks for it.
 */
#include "game/ads/SpecialOffer.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/Settings.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/Links.hpp"

STEPPE_SETTING(rate_link, "rateLink", Text, "market://details?id=com.steppe.game",
               "this game's page in the device's store application, opened by the rating panel's yes");

void SpecialOffer::draw() { chance = runtime().random().range(0, 9); }

void SpecialOffer::awake() { draw(); }
void SpecialOffer::on_disable() { draw(); }

void SpecialOffer::start() {
    log("chance: " + std::to_string(chance));
    // Below first_offer_play nothing is scheduled, though chance has already been logged.
    if (Prefs::get_int(keys::PlayCount) < first_offer_play) return;
    // 0, 1 and 2 lead to the normal offer and 7 to the special one; the rest, such as 5, lead to
    // the rating panel.
    if (chance >= 0 && chance <= 2) invoke(&SpecialOffer::CallNormalOffer, time);
    else if (chance == 7) invoke(&SpecialOffer::CallSpecialOffer, time);
    else invoke(&SpecialOffer::CallRatePanel, time);
}

void SpecialOffer::open(const engine::Ref<engine::GameObject>& panel) {
    if (panel) panel->set_active(true);
    // Invoked even when the panel is not set.
    WhenOfferStart.invoke();
}

void SpecialOffer::CallNormalOffer() { open(NormalOffer); }
void SpecialOffer::CallSpecialOffer() { open(SpecilOffer); }

void SpecialOffer::CallRatePanel() {
    // Returning before open also keeps WhenOfferStart from being invoked.
    if (Prefs::get_int(keys::Rate) == 1) return;  // answered once, never asked again
    open(RatePanel);
}

void SpecialOffer::RateYes() {
    // Stores and saves the answer before the link is opened, so it is already kept when the player
    // leaves for the store.
    RateNo();
    platform::open_link(runtime(), runtime().settings().text("rateLink"));
}

void SpecialOffer::RateNo() {
    Prefs::set_int(keys::Rate, 1);
    Prefs::save();
}

STEPPE_COMPONENT(SpecialOffer)
    .field("time", &SpecialOffer::time)
    .field("NormalOffer", &SpecialOffer::NormalOffer)
    .field("SpecilOffer", &SpecialOffer::SpecilOffer)
    .field("RatePanel", &SpecialOffer::RatePanel)
    .field("WhenOfferStart", &SpecialOffer::WhenOfferStart)
    .field("chance", &SpecialOffer::chance)
    .op("CallNormalOffer", &SpecialOffer::CallNormalOffer)
    .op("CallSpecialOffer", &SpecialOffer::CallSpecialOffer)
    .op("CallRatePanel", &SpecialOffer::CallRatePanel)
    .op("RateYes", &SpecialOffer::RateYes)
    .op("RateNo", &SpecialOffer::RateNo);
