/*
 * Turns a button press into a rewarded video and its payout. start fills theMM, VidmoRewarded
 * hands over the receiver, and the receiver pays and then removes the object.
 */
#include "game/ads/RewardedInGame.hpp"

#include "game/base/ReklamScript.hpp"
#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/WhileAlive.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/MoneyManager.hpp"

void RewardedInGame::start() {
    theMM = runtime().find_object_of_type<MoneyManager>();
    if (Prefs::get_int(keys::NoAds) == 1 && Button3x) runtime().destroy(Button3x.get());
}

void RewardedInGame::VidmoRewarded() {
    ReklamScript::RewardedReklamGoster(engine::while_alive(this, &RewardedInGame::RewardedReklamGosterildi));
}

void RewardedInGame::RewardedReklamGosterildi(const Reward&) {
    // Without a MoneyManager no money is added, but the button is still hidden and the object
    // removed. The removal comes last, after the steps that use this component's fields.
    if (theMM) theMM->AddMoney(reward_money);
    if (Button3x) Button3x->set_active(false);
    runtime().destroy(&game_object());  // the offer is taken once
}

STEPPE_COMPONENT(RewardedInGame)
    .field("theMM", &RewardedInGame::theMM)
    .field("Button3x", &RewardedInGame::Button3x)
    .op("VidmoRewarded", &RewardedInGame::VidmoRewarded);
