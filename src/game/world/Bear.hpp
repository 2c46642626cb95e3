// src/game/world/Bear.hpp — the wild bear: its only target is the player; it runs at the player and
// swipes. The fields, the animator moves, the hit box and the arrows are Beast's (Beast.hpp).
//
// Order of a scene:
//   start    find the scene's PlayerCharacter (`player`); fetch the hit box; `health` =
//            `maxHealth`; fetch the NavAgent; schedule BotAI after 1 s, then every 0.1 s; fetch the
//            Animator; the target becomes the player (none without one: the bear does nothing)
//   BotAI    without a target, nothing; `impacted` is cleared when the layer-0 state is not
//            "Attack"; then decide() and the move it names
// decide() (straight-line distance to the player, strict tests): health <= 0 -> Hold; nearer
// than `range` -> Attack; else nearer than the view range -> Chase; else (beyond the view range)
// Attack as well: the bear stays where its agent last took it, turning to the player and playing
// its attack, its box touching nothing that far away. It never goes Idle by itself and ignores
// `range2` and the swimming flag. The hit box is turned off only by a chase and by Dead.
//
// Death (Dead, bound in scene data to its HealthComponent's death): `health` 0; set "Dead";
// clear `impacted`; hit box off; agent speed 0; retag the object "Untagged"; destroy the hit
// box's ContactDamage, the box and the rigid body; Destroy after 2 s. Later ticks end at once.
// Destroy: destroys the HealthComponent, the HitParticles, this Bear and the NavAgent; the body
// stays. DestroyCapsule (for an animation event, say) destroys the capsule collider.
// The bear is tagged "Enemy" while it lives, so the hero's weapons, the finder that faces enemies,
// the enemy bar and the wolf all take it for one; death takes the tag away.
#pragma once

#include <string>

#include "game/world/Beast.hpp"

class Bear : public Beast {
public:
    enum class Action { Hold, Chase, Attack };

    static Action decide(float health, float player_distance, float range, int rangeOfTheView);
    static const char* action_name(Action a);

    void BotAI();            // one decision tick
    bool inRange() const;    // the player nearer than `range`; false without a target
    bool seePlayer() const;  // the player nearer than the view range; false without a target
    void chase();            // runs at the player; nothing without a target
    void attack();           // strikes at the player; nothing without a target
    void Dead();
    void Destroy();
    void DestroyCapsule();

    engine::GameObject* target() const { return target_.get(); }
    Action last_action() const { return last_; }  // the last tick's decision (Hold before any)
    std::string last_action_name() const { return action_name(last_); }

protected:
    void start() override;

private:
    engine::Ref<engine::GameObject> target_;
    Action last_ = Action::Hold;
};
