/*
 * Fires a scene event on the player's first entry, then removes the trigger's object.
 */
#include "game/world/ColEnt.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"

void ColEnt::on_trigger_enter(engine::Collider& other) {
    const engine::GameObject& visitor = other.game_object();
    if (fired_ || (visitor.name() != "Player" && !visitor.compare_tag("Player"))) return;
    // Set before the event runs, so a binding that leads back here finds the trigger spent.
    fired_ = true;
    OnEnter.invoke();
    Destroyer();
}

void ColEnt::Destroyer() { runtime().destroy(&game_object()); }

STEPPE_COMPONENT(ColEnt).field("OnEnter", &ColEnt::OnEnter).op("Destroyer", &ColEnt::Destroyer);
