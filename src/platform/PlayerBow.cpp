/*
 * Lets a character aim and shoot arrows, and lets each arrow deal its damage once. Every frame
 * update() compares aiming() with the last frame to raise the start and end events, then passes a
 * button press to shoot(), which spawns a copy of the template and fills in its Arrow. From there
 * the arrow acts alone: both kinds of contact lead to hit(), and spent_ makes the first one that
 * counts the last.
 */
#include "platform/PlayerBow.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/ItemInventory.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/VirtualInput.hpp"

namespace platform {

// Each companion component is optional and can only forbid aiming; one that is absent sets no
// condition.
bool PlayerBow::aiming() const {
    if (!is_active_and_enabled() || !VirtualInput::button(aim_button)) return false;
    if (auto* combat = get_component<CombatInput>(); combat && !combat->enabled()) return false;
    if (auto* rider = get_component<PlayerCharacter>(); rider && rider->riding) return false;
    if (auto* inventory = get_component<ItemInventory>()) {
        const ItemInventory::Held* held = inventory->find_held(inventory->weapon());
        if (!held || held->def->kind != ItemKind::Bow) return false;
    }
    return true;
}

void PlayerBow::update() {
    const bool now = aiming();
    // The end event also fires when the weapon is switched or the character mounts with the button
    // still held.
    if (now != was_aiming_) {
        was_aiming_ = now;
        (now ? on_aim_start : on_aim_end).invoke();
    }
    if (now && VirtualInput::button_down(shoot_button)) shoot();
}

bool PlayerBow::shoot() {
    // Guards: only while aiming, and not faster than the bow reloads.
    if (!aiming()) return false;
    // last_shot_ starts far in the past, so the first shot is ready at once. With 0.5, a shot at
    // 10.0 blocks one at 10.4 and allows one at 10.5.
    if (runtime().time() - last_shot_ < reload_seconds) return false;
    const glm::quat facing = transform().rotation();
    // The muzzle turns with the character: facing +x, the default (0, 1.5, 0.8) becomes (0.8, 1.5,
    // 0).
    engine::GameObject* copy = runtime().instantiate(arrow_template, transform().position() + facing * muzzle, facing);
    if (!copy) return false;
    // Set only after a copy exists, so a failed spawn costs no reload time.
    last_shot_ = runtime().time();
    copy->set_tag("Arrow");
    if (auto* body = copy->get_component<engine::Rigidbody>())
        body->velocity = (facing * glm::vec3(0, 0, 1)) * arrow_speed;
    if (auto* arrow = copy->get_component<Arrow>()) {
        arrow->damage = arrow_damage;
        arrow->shooter = engine::Ref<engine::GameObject>(&game_object());
    }
    // Counted before the event, so listeners read the new total.
    ++shots_;
    on_shot.invoke();
    return true;
}

void Arrow::start() { runtime().destroy(&game_object(), lifetime); }

void Arrow::on_collision_enter(engine::Collision& contact) {
    if (contact.collider) hit(*contact.collider, false);
}

// The climb through the parents makes a collider on the shooter's limb or weapon count as the
// shooter; with no shooter set, nothing is exempt.
void Arrow::hit(engine::Collider& other, bool trigger) {
    if (spent_) return;
    const engine::GameObject* root = &other.game_object();
    for (const engine::GameObject* o = root; o; o = o->parent())
        if (shooter && o == shooter.get()) return;  // leaving the bow
    auto* target = other.get_component_in_parent<HealthComponent>();
    if (!target && trigger) return;  // water and other volumes let it through
    // Marked before the damage is dealt, so another contact arriving before the object is gone
    // does no second harm.
    spent_ = true;
    if (target) target->take_damage(damage);
    runtime().destroy(&game_object());
}

}  // namespace platform

using platform::Arrow;
using platform::PlayerBow;
STEPPE_COMPONENT(PlayerBow)
    .field("aimButton", &PlayerBow::aim_button)
    .field("shootButton", &PlayerBow::shoot_button)
    .field("arrowTemplate", &PlayerBow::arrow_template)
    .field("arrowSpeed", &PlayerBow::arrow_speed)
    .field("arrowDamage", &PlayerBow::arrow_damage)
    .field("reloadSeconds", &PlayerBow::reload_seconds)
    .field("muzzle", &PlayerBow::muzzle)
    .field("onAimStart", &PlayerBow::on_aim_start)
    .field("onAimEnd", &PlayerBow::on_aim_end)
    .field("onShot", &PlayerBow::on_shot)
    .view("aiming", &PlayerBow::aiming)
    .view("shots", &PlayerBow::shots)
    .op("Shoot", &PlayerBow::Shoot);
// The shooter has no key here: it is set in code, by shoot().
STEPPE_COMPONENT(Arrow)
    .field("damage", &Arrow::damage)
    .field("lifetime", &Arrow::lifetime)
    .view("spent", &Arrow::spent);
