/*
 * Makes a talker say a random line when the player walks into its trigger, then fires an event.
 */
#include "game/world/TalkableNpc.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/world/Talking.hpp"

void TalkableNpc::on_trigger_enter(engine::Collider& other) {
    const engine::GameObject& visitor = other.game_object();
    // Either the name or the tag is enough; a visitor is ignored only when both differ.
    if (visitor.name() != "Player" && visitor.tag() != "Player") return;
    Talking* talking = get_component<Talking>();
    if (!talking) return;  // a trigger without a talker ignores the player
    talking->RandomTalk();
    OnEnter.invoke();
}

STEPPE_COMPONENT(TalkableNpc).field("OnEnter", &TalkableNpc::OnEnter);
