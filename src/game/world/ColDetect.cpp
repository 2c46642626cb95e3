/*
 * Passes contacts on a side sensor to the Geyik of the parent object, which is looked up afresh
 * for each call because it may go away in between.
 */
#include "game/world/ColDetect.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/physics/Collider.hpp"
#include "game/world/Geyik.hpp"

Geyik* ColDetect::deer() const {
    const engine::GameObject* parent = game_object().parent();
    return parent ? parent->get_component<Geyik>() : nullptr;
}

void ColDetect::on_trigger_enter(engine::Collider& other) {
    if (!deer()) return;
    deer()->Yenile();
    const engine::GameObject& visitor = other.game_object();
    if (visitor.name() == "Player" || visitor.compare_tag("Player")) {
        // Looked up each time: the deer's bolt may have changed anything.
        if (sol && deer()) deer()->Sol();
        // With both flags set, this +8 course along z replaces the -8 one Sol has just given.
        if (sag && deer()) deer()->Sag();
    }
    if (deer()) deer()->Yenile();
}

STEPPE_COMPONENT(ColDetect).field("sag", &ColDetect::sag).field("sol", &ColDetect::sol);
