// src/game/world/Bot.hpp — the allied foot soldier: keeps near the player, runs to the nearest enemy,
// swings at it, bleeds when hurt and dies when its health runs out.
//
// Needs on its object: a NavAgent (moves it) and a ClipPlayer with the four clips named by `run`,
// `idle`, `dead` and `attackClip`. Optional: an AudioSource (the attack sound), a HealthComponent
// (the target of the enemies' blows, see Blows), a box collider for the hit box.
//
// Order of a soldier:
//   start        finds the scene's PlayerCharacter (`player`) and its own parts (anim, agent, box,
//                aud), schedules EnemyCatch after 1 s then every 3 s, sets health = maxHealth,
//                clears soundplayed, schedules BotAI after 1 s then every 0.1 s
//   EnemyCatch   EnemyClose = the nearest active object tagged "Enemy" (squared distance; the first
//                in scene order wins a tie); none when there is none. A target removed meanwhile
//                reads as none until the next search.
//   BotAI        one decision (decide() below), then acts on it
// Decision, with a target (distances are straight lines in 3D; the view range is compared as a
// float): dying → Die; attack clip not playing → the swing's latches clear; health ≤ 0 → Die;
// beyond `range` but nearer than the view range → Chase; nearer than the view range → Attack;
// exactly on the view range → Hold (nothing at all); out of sight → Stand when the player is nearer
// than `range2` or swims (Silah::Swimmming), else Follow. Without a target: Stand when the player is
// nearer than `range2`, else Follow (a swimming player is followed). Stand, Follow and Chase
// disarm the hit box; Stand cross-fades to `idle`, Follow and Chase run (`run`) to the player or
// the target.
// Swing (Attack): looks at the target at its own height, plays `attackClip` (one already playing
// goes on); past 90 % of the clip, once per swing, sets `impacted` and arms the hit box; past 10 %,
// once per swing, plays AtakSesi on `aud` when both are set.
// Decisions this soldier makes where the design leaves room:
// - The clip's time read is the one that grows while it plays (a looping clip's passes its
//   length), so the 90 % and 10 % marks are passed whatever the clip's length against the tick.
// - The swing is over when the attack clip no longer plays, or, for a clip that does not loop,
//   once it holds its end and a tick has armed there: the next tick clears the latches, disarms
//   the hit box and starts the clip over, so a soldier in reach swings again and again and each
//   swing's blow is a fresh contact. A looping attack clip never ends: it arms once until the
//   soldier stops swinging.
// - Dying is final: once dieMethod has run, every tick dies on, with a target or without one (a
//   dying soldier whose target fell never gets up to follow). Until then a soldier at 0 health
//   with no target follows or stands.
// - dieMethod stops the agent, plays `dead`, disarms, and removes the soldier once the death clip
//   is past 90 % of its length; without a death clip (no ClipPlayer, or length 0) at once.
// - No PlayerCharacter in the scene (`player` empty): the player counts as near, so the soldier
//   stands instead of following nobody.
// - `box`: the BoxCollider set in scene data, else the soldier's own, else the first in its
//   children. The templates keep it on a child "HitBox" with its ContactDamage, so that the
//   soldier's body colliders never count as its blows.
// Blows: getHit(damage) takes damage and bleeds; scene data may bind it to any int event. The
// enemies' ContactDamage hurts a HealthComponent, so a soldier with one on its object takes each
// blow that component takes through getHit (rounded to whole points); the soldier sets that
// component's maximum and health to maxHealth at start, so both fall to 0 together and the
// enemies stop attacking a dead soldier. The templates tag soldiers "Ally" (an enemy's target).
// Arrows: an object tagged "Arrow" entering one of the soldier's triggers, or a body tagged
// "Arrow" colliding with it, is destroyed; it does no harm.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Assets.hpp"
#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SceneEvent.hpp"

namespace engine {
class AudioSource;
class BoxCollider;
class ClipPlayer;
class GameObject;
}  // namespace engine
namespace platform {
class NavAgent;
}

class Bot : public engine::Component {
public:
    enum class Action { None, Hold, Stand, Follow, Chase, Attack, Die };  // None: no tick yet
    // What one tick knows; decide() turns it into the tick's action.
    struct Situation {
        bool has_target = false;
        float target_distance = 0.0f;
        float player_distance = 0.0f;
        bool swimming = false;  // Silah::Swimmming
        bool dead = false;      // health ≤ 0
        bool dying = false;     // dieMethod has run
    };

    float range = 2.0f;        // attack reach: swings when the target is nearer
    float range2 = 4.0f;       // follow distance: stands when the player is nearer
    int rangeOfTheView = 15;   // a target nearer than this is engaged
    float maxHealth = 100.0f;  // starting health
    std::string run = "Run", idle = "Idle", dead = "Death", attackClip = "Attack";  // clip names
    bool impacted = false;                       // the hit box was armed in this swing
    float health = 100.0f;                       // never below 0 under positive damage
    engine::AudioClip AtakSesi;                  // the attack sound; optional
    bool soundplayed = false;                    // the attack sound played in this swing
    engine::Ref<engine::GameObject> player;      // the player's object (start)
    engine::TemplateAsset blood;                 // blood effect made when hurt; optional
    engine::Ref<engine::ClipPlayer> anim;        // its own (start)
    engine::Ref<platform::NavAgent> agent;       // its own (start)
    engine::Ref<engine::GameObject> EnemyClose;  // the current target; may be empty
    engine::Ref<engine::BoxCollider> box;        // the hit box (start, unless set)
    engine::Ref<engine::AudioSource> aud;        // its own (start); plays AtakSesi

    static Action decide(const Situation& s, float range, float range2, int rangeOfTheView);
    static float Distance(const glm::vec3& a, const glm::vec3& b);  // straight-line, 3D

    void EnemyCatch();                             // EnemyClose = FindClosestEnemy()
    engine::GameObject* FindClosestEnemy() const;  // null when no object is tagged "Enemy"
    void BotAI();                                  // the decision tick
    bool inRange() const;                          // the target is nearer than range
    bool seePlayer() const;                        // the target (not the player) is nearer than the view range
    void chase();                                  // runs to the target; disarms
    void attack();                                 // one tick of a swing
    void dieMethod();                              // one tick of dying
    void getHit(int damage);                       // takes damage (health not below 0) and bleeds
    void KanAksin();                               // the blood effect, gone 1 s later
    bool isDead() const { return health <= 0.0f; }

    Action last_action() const { return last_; }
    std::string action_name() const;  // "Follow", "Attack", ... of the last tick
    engine::Ref<engine::GameObject> closest_enemy() const { return FindClosestEnemy(); }

protected:
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_collision_enter(engine::Collision& collision) override;

private:
    Situation situation() const;
    void follow_or_stand(bool stand);
    void disarm();
    void swing_over_check();
    bool attack_playing() const;
    float distance_to(const engine::GameObject& o) const;
    void bind_health();

    Action last_ = Action::None;
    bool dying_ = false;
    engine::Subscription blows_;
};
