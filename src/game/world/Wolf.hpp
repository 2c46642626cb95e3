// src/game/world/Wolf.hpp — the companion wolf: it keeps near the player, runs to the nearest enemy and
// bites it. It never attacks the player and has no death of its own. The fields, the animator
// moves, the hit box and the arrows are Beast's (Beast.hpp).
//
// Order of a scene:
//   start        find the scene's PlayerCharacter (`player`); fetch the hit box; schedule
//                EnemyCatch after 1 s, then every 3 s; `health` = `maxHealth`; fetch the NavAgent;
//                schedule BotAI after 1 s, then every 0.1 s; fetch the Animator
//   EnemyCatch   the target (`EnemyClose`) becomes the active "Enemy"-tagged object nearest to the
//                wolf by squared distance (strictly nearer wins, so the first of equally near ones,
//                in creation order, stays); none when there is none
//   BotAI        one decision: decide(), then the move it names
// A target removed from the scene since the last search reads as none until the next search; one
// still there (a fallen soldier whose body has not gone yet) stays the target until then.
//
// decide(), distances straight between positions, every test strict:
//   with a target (first, whatever follows: `impacted` is cleared when the layer-0 state is not
//   "Attack"): health <= 0 -> Hold; target not within `range` but nearer than the view range ->
//   Chase; nearer than the view range -> Attack; exactly on the view range -> Hold; player
//   nearer than `range2` -> StandByPlayer; player swimming (Silah::Swimmming) -> Stand; else
//   Follow. Without a player, the last three are Hold.
//   without a target: player nearer than `range2` -> Stand; else Run, swimming or not. Without a
//   player: Hold.
// The moves:
//   Chase          run at the target (Beast: stopping distance `range` - 0.1)
//   Attack         strike the target (Beast)
//   StandByPlayer  stopping distance `range2` - 0.1, go Idle, hit box off
//   Stand          go Idle, hit box off (the stopping distance is left as it is)
//   Follow         stopping distance `range2` - 0.1, destination the player, go Run, hit box off
//   Run            destination the player (stopping distance left as it is), go Run, hit box off
// A bite is one blow per contact (ContactDamage): an enemy that stays in the armed box while the
// attack loops is bitten once; the next bite needs it to leave and come back, or a new attack.
// The wolf carries no tag in the shipped content: soldiers do not take it for a target, and it
// has no health for them to take.
#pragma once

#include <string>
#include <vector>

#include "game/world/Beast.hpp"

class Wolf : public Beast {
public:
    enum class Action { Hold, Chase, Attack, StandByPlayer, Stand, Follow, Run };
    // What one tick sees.
    struct Situation {
        bool has_target = false;
        bool has_player = false;
        float health = 0.0f;
        float target_distance = 0.0f;
        float player_distance = 0.0f;
        bool swimming = false;
    };

    engine::Ref<engine::GameObject> EnemyClose;  // the current target; may be empty

    static Action decide(const Situation& s, float range, float range2, int rangeOfTheView);
    static const char* action_name(Action a);

    void EnemyCatch();                             // EnemyClose = FindClosestEnemy()
    engine::GameObject* FindClosestEnemy() const;  // the nearest active "Enemy"; null when none
    void BotAI();                                  // one decision tick
    bool inRange() const;                          // target nearer than `range`; false without one
    bool seePlayer() const;                        // target nearer than the view range; false without one
    void chase();                                  // runs at the target; nothing without one
    void attack();                                 // strikes the target; nothing without one

    Action last_action() const { return last_; }  // the last tick's decision (Hold before any)
    // For the host: FindClosestEnemy as a value, and the last decision's name.
    engine::Ref<engine::GameObject> closest_enemy_view() const { return FindClosestEnemy(); }
    std::string last_action_name() const { return action_name(last_); }

protected:
    void start() override;

private:
    Situation situation() const;
    void act(Action a);

    Action last_ = Action::Hold;
};
