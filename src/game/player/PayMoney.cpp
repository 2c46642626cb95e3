/*
 * Forwards a payment to the scene's MoneyManager, looking it up on first use and logging the
 * amount when none is found.
 */
#include "game/player/PayMoney.hpp"

#include <string>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

void PayMoney::AddMoney(int goToAdd) {
    // An empty reference triggers a new search on each call, so a manager that appears later is
    // still found.
    if (!theMM) theMM = runtime().find_object_of_type<MoneyManager>();
    MoneyManager* manager = theMM.get();
    if (!manager) {
        log_error(describe() + ": no MoneyManager in the scene, " + std::to_string(goToAdd) + " money not paid");
        return;
    }
    manager->AddMoney(goToAdd);
}

void PayMoney::Hide() { game_object().set_active(false); }

STEPPE_COMPONENT(PayMoney)
    .field("theMM", &PayMoney::theMM)
    .op("AddMoney", &PayMoney::AddMoney)
    .op("Hide", &PayMoney::Hide);
