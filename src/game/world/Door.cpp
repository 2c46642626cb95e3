/*
 * Funnels trigger entries and solid contacts into one check that plays a clip on another object
 * and then removes the door's own trigger object.
 */
#include "game/world/Door.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/Collider.hpp"

void Door::on_trigger_enter(engine::Collider& other) { touched_by(other.game_object()); }

void Door::on_collision_enter(engine::Collision& collision) {
    if (collision.game_object) touched_by(*collision.game_object);
}

void Door::touched_by(const engine::GameObject& visitor) {
    if (opened_ || !visitor.compare_tag("Player")) return;
    // Both kinds of contact can arrive before the object is gone; the flag lets just one through.
    opened_ = true;
    if (engine::GameObject* leaf = Dor.get())
        if (auto* clips = leaf->get_component<engine::ClipPlayer>()) clips->play(Doro);
    log("Degdi");
    runtime().destroy(&game_object());
}

STEPPE_COMPONENT(Door).field("Doro", &Door::Doro).field("Dor", &Door::Dor);
