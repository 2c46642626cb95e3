/*
 * Holds a running balance in currentSilver: start loads it, and each change goes through the
 * currency helpers, after which keep hands the new total to the store and the labels in one call.
 */
#include "game/player/SilverManager.hpp"

#include "engine/Registry.hpp"
#include "game/base/Keys.hpp"
#include "game/player/Currency.hpp"

void SilverManager::start() {
    currentSilver = currency::load(keys::CurrentSilver);
    currency::show(currentSilver, {&silverText, &silverText2, &silverText3});
}

// Adds to the balance in memory, not to the stored one, so start must have loaded it first.
void SilverManager::AddSilver(int goToAdd) {
    currentSilver = currency::add(currentSilver, goToAdd);
    keep();
}

void SilverManager::ReduceSilver(int goToReduce) {
    currentSilver = currency::subtract(currentSilver, goToReduce);
    keep();
}

void SilverManager::keep() {
    currency::store(keys::CurrentSilver, currentSilver, {&silverText, &silverText2, &silverText3});
}

STEPPE_COMPONENT(SilverManager)
    .field("silverText", &SilverManager::silverText)
    .field("silverText2", &SilverManager::silverText2)
    .field("silverText3", &SilverManager::silverText3)
    .field("currentSilver", &SilverManager::currentSilver)
    .op("AddSilver", &SilverManager::AddSilver)
    .op("ReduceSilver", &SilverManager::ReduceSilver);
