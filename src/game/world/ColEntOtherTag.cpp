/*
 * Fires a scene event once for an object matched by a configurable name or tag, then removes
 * itself.
 */
#include "game/world/ColEntOtherTag.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"

void ColEntOtherTag::on_trigger_enter(engine::Collider& other) {
    const engine::GameObject& visitor = other.game_object();
    // An unset Tag is refused first, or a nameless object would match it.
    if (fired_ || Tag.empty() || (visitor.name() != Tag && !visitor.compare_tag(Tag))) return;
    fired_ = true;
    OnEnter.invoke();
    runtime().destroy(&game_object());
}

STEPPE_COMPONENT(ColEntOtherTag).field("Tag", &ColEntOtherTag::Tag).field("OnEnter", &ColEntOtherTag::OnEnter);
