/*
 * Holds the scene's gold in memory and hands loading, arithmetic, display and saving to the
 * currency functions. Both changes follow one path: compute the new balance, assign it, then let
 * keep() store it.
 */
#include "game/player/MoneyManager.hpp"

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/player/Currency.hpp"

void MoneyManager::start() {
    currentGold = currency::load(keys::CurrentMoney);
    // Display only: load() has just read or written the key, so nothing needs storing.
    currency::show(currentGold, {&moneyText, &moneyText2, &moneyText3});
}

void MoneyManager::AddMoney(int goToAdd) {
    currentGold = currency::add(currentGold, goToAdd);
    keep();
}

void MoneyManager::ReduceMoney(int goToReduce) {
    currentGold = currency::subtract(currentGold, goToReduce);
    keep();
}

void MoneyManager::keep() { currency::store(keys::CurrentMoney, currentGold, {&moneyText, &moneyText2, &moneyText3}); }

STEPPE_COMPONENT(MoneyManager)
    .field("moneyText", &MoneyManager::moneyText)
    .field("moneyText2", &MoneyManager::moneyText2)
    .field("moneyText3", &MoneyManager::moneyText3)
    .field("currentGold", &MoneyManager::currentGold)
    .op("AddMoney", &MoneyManager::AddMoney)
    .op("ReduceMoney", &MoneyManager::ReduceMoney);
