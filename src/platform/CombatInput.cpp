/*
 * Runs one melee attack at a time as a small timer. begin() records the attack and its damage,
 * update() adds game time and opens and closes the hit box at fractions of the length, and end()
 * returns to idle. Button presses and the scene operations both start through begin(), while
 * disabling the component goes straight to end(). The hit box's own enabled flag is the armed
 * state, so no second copy has to be kept in step.
 */
#include "platform/CombatInput.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/ItemInventory.hpp"
#include "platform/PlayerCharacter.hpp"
#include "platform/VirtualInput.hpp"

namespace platform {

bool CombatInput::armed() const { return hit_box && hit_box->enabled(); }

std::string CombatInput::attack_name() const {
    switch (attack_) {
        case Attack::Weak: return "Weak";
        case Attack::Strong: return "Strong";
        case Attack::None: break;
    }
    return "";
}

// Asked anew each frame. A clip that is missing or has no length falls back to the seconds in the
// matching field.
float CombatInput::length() const {
    const std::string& clip = attack_ == Attack::Strong ? strong_clip : weak_clip;
    const auto* clips = get_component<engine::ClipPlayer>();
    const float clip_length = clips ? clips->length(clip) : 0.0f;
    if (clip_length > 0.0f) return clip_length;
    return attack_ == Attack::Strong ? strong_length : weak_length;
}

void CombatInput::update() {
    if (attacking()) {
        elapsed_ += runtime().delta_time();
        const double len = length();
        // A weak attack of 0.6 s with the default fractions arms from 0.3 s and disarms at 0.54 s.
        // hit_done_ holds it to one window per attack, even if the length grows after the box was
        // disarmed.
        if (!hit_done_ && !armed() && elapsed_ >= hit_from * len && elapsed_ < hit_to * len) set_armed(true);
        if (armed() && elapsed_ >= hit_to * len) {
            set_armed(false);
            hit_done_ = true;
        }
        // Ending also disarms, which covers a hit_to above 1 that the test before it would not
        // reach in time.
        if (elapsed_ >= len) end();
        return;
    }
    if (bow_aims()) return;
    // When both buttons go down in the same frame, the weak attack wins.
    if (VirtualInput::button_down(weak_button)) begin(Attack::Weak);
    else if (VirtualInput::button_down(strong_button)) begin(Attack::Strong);
}

bool CombatInput::bow_aims() const {
    if (!VirtualInput::button(aim_button)) return false;
    if (const auto* rider = get_component<PlayerCharacter>(); rider && rider->riding)
        return true;  // the mounted bow aims
    const auto* inventory = get_component<ItemInventory>();
    if (!inventory) return true;  // nothing says what is in hand: the held aim button decides, as for the bow
    // With no weapon held the lookup may give nothing, and the aim button then holds no attack
    // back.
    const ItemInventory::Held* held = inventory->find_held(inventory->weapon());
    return held && held->def->kind == ItemKind::Bow;
}

// The scene operations come here without passing update(), so bow_aims() does not hold them back;
// only the guards below do.
void CombatInput::begin(Attack attack) {
    // Guards: a disabled input, or an attack under way, starts nothing.
    if (!is_active_and_enabled() || attacking()) return;
    attack_ = attack;
    elapsed_ = 0;
    hit_done_ = false;
    ++started_;
    set_armed(false);
    if (hit_box)
        if (auto* blow = hit_box->get_component<ContactDamage>())
            blow->damage = attack == Attack::Strong ? strong_damage : weak_damage;
    const std::string& clip = attack == Attack::Strong ? strong_clip : weak_clip;
    if (auto* clips = get_component<engine::ClipPlayer>(); clips && clips->length(clip) > 0) {
        clips->stop(clip);
        clips->play(clip);
    }
    // Comes last, so listeners find the attack under way, the box disarmed and the clip started.
    on_attack.invoke();
}

// Harmless when no attack is under way, which on_disable() relies on.
void CombatInput::end() {
    set_armed(false);
    attack_ = Attack::None;
    elapsed_ = 0;
}

void CombatInput::on_disable() { end(); }

void CombatInput::set_armed(bool on) {
    if (hit_box && hit_box->enabled() != on) hit_box->set_enabled(on);
}

}  // namespace platform

using platform::CombatInput;
STEPPE_COMPONENT(CombatInput)
    .field("weakButton", &CombatInput::weak_button)
    .field("strongButton", &CombatInput::strong_button)
    .field("aimButton", &CombatInput::aim_button)
    .field("weakLength", &CombatInput::weak_length)
    .field("strongLength", &CombatInput::strong_length)
    .field("weakClip", &CombatInput::weak_clip)
    .field("strongClip", &CombatInput::strong_clip)
    .field("weakDamage", &CombatInput::weak_damage)
    .field("strongDamage", &CombatInput::strong_damage)
    .field("hitFrom", &CombatInput::hit_from)
    .field("hitTo", &CombatInput::hit_to)
    .field("hitBox", &CombatInput::hit_box)
    .field("onAttack", &CombatInput::on_attack)
    .view("attack", &CombatInput::attack_name)
    .view("armed", &CombatInput::armed)
    .view("attacksStarted", &CombatInput::attacks_started)
    .op("WeakAttack", &CombatInput::WeakAttack)
    .op("StrongAttack", &CombatInput::StrongAttack);
