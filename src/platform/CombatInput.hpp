// CombatInput: the player's melee input: a weak attack on one button, a strong one on another.
//
// Rules:
// - In its update, a press (the frame the button went down) of `weak_button` or `strong_button`
//   starts that attack, unless an attack is under way or a bow aims: `aim_button` held with a bow
//   in the weapon hand of the object's ItemInventory, or held while its PlayerCharacter rides (the
//   mounted bow aims then). While aiming the strong button shoots the bow instead, which is the
//   bow's business. On foot a held aim button with a sword in hand holds back nothing; on an
//   object without an ItemInventory the held aim button alone holds attacks back.
// - An attack lasts its length in seconds of game time: the length of its clip (weak_clip,
//   strong_clip) when the object's ClipPlayer has it, which then plays it from the start; else
//   weak_length or strong_length. It arms `hit_box` (enables the collider,
//   after writing the attack's damage to the box's ContactDamage when it has one) once the attack
//   has run `hit_from` of its length, and disarms it at `hit_to` of its length or when the attack
//   ends, whichever comes first. The box is disarmed when the attack starts too, and when this
//   component wakes (so scene data need not disable it).
// - Right after an attack starts, on_attack runs (scene data binds the enemy-facing turn to it).
// - Disabled (the menus do this), it starts nothing; an attack under way ends at once, disarmed.
//   Movement and the camera are not its business.
#pragma once

#include <string>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {
class Collider;
}

namespace platform {

class CombatInput : public engine::Component {
public:
    enum class Attack { None, Weak, Strong };

    std::string weak_button = "RB";
    std::string strong_button = "RT";
    std::string aim_button = "LT";
    float weak_length = 0.6f;              // seconds
    float strong_length = 1.0f;            // seconds
    std::string weak_clip = "WeakAttack";  // on the object's ClipPlayer, when it has one
    std::string strong_clip = "StrongAttack";
    int weak_damage = 10;  // written to the hit box's ContactDamage
    int strong_damage = 25;
    float hit_from = 0.5f;                  // fraction of the attack at which the box arms
    float hit_to = 0.9f;                    // fraction at which it disarms
    engine::Ref<engine::Collider> hit_box;  // may be empty: the attack then only plays
    engine::SceneEvent on_attack;           // right after an attack starts

    Attack attack() const { return attack_; }
    bool attacking() const { return attack_ != Attack::None; }
    bool armed() const;  // the hit box is enabled
    int attacks_started() const { return started_; }
    std::string attack_name() const;  // "", "Weak" or "Strong"

    // As a press of the button would, from scene data or the host.
    void WeakAttack() { begin(Attack::Weak); }
    void StrongAttack() { begin(Attack::Strong); }

protected:
    void awake() override { set_armed(false); }
    void update() override;
    void on_disable() override;

private:
    void begin(Attack attack);
    void end();
    void set_armed(bool on);
    bool bow_aims() const;
    float length() const;

    Attack attack_ = Attack::None;
    double elapsed_ = 0;
    bool hit_done_ = false;
    int started_ = 0;
};

}  // namespace platform
