/*
 * Switches on components of the direct children after a delay. Start schedules up to two
 * independent one-off calls, and each goes through a setter that walks the children and enables
 * whichever of the wanted components it finds. A child without them is passed over.
 */
#include "game/world/EventForAll.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "platform/AIStateMachine.hpp"
#include "platform/MapMarker.hpp"
#include "platform/MeleeAI.hpp"

void EventForAll::start() {
    if (AIActivate) invoke(&EventForAll::ActiveAI, time);
    if (mapMarkerActivate) invoke(&EventForAll::ActiveMapMarker, time);
}

void EventForAll::set_ai(bool on) const {
    // A copy: the hooks that enabling runs may change the children.
    const std::vector<engine::GameObject*> children = game_object().children();
    for (engine::GameObject* child : children) {
        // The copied list still holds a child that an earlier child's hooks destroyed, so each is
        // tested just before use.
        if (!child->alive()) continue;
        if (auto* ai = child->get_component<platform::MeleeAI>()) ai->set_enabled(on);
        if (auto* brain = child->get_component<platform::AIStateMachine>()) brain->set_enabled(on);
    }
}

void EventForAll::set_markers(bool on) const {
    const std::vector<engine::GameObject*> children = game_object().children();
    for (engine::GameObject* child : children) {
        // Enabling a marker can run hooks too, hence the same copy and test as in set_ai.
        if (!child->alive()) continue;
        if (auto* marker = child->get_component<platform::MapMarker>()) marker->set_enabled(on);
    }
}

void EventForAll::ActiveAI() { set_ai(true); }

void EventForAll::ActiveMapMarker() { set_markers(true); }

STEPPE_COMPONENT(EventForAll)
    .field("AIActivate", &EventForAll::AIActivate)
    .field("mapMarkerActivate", &EventForAll::mapMarkerActivate)
    .field("time", &EventForAll::time)
    .op("ActiveAI", &EventForAll::ActiveAI)
    .op("ActiveMapMarker", &EventForAll::ActiveMapMarker);
