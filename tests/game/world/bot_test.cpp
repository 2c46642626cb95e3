// The allied soldier: its decision as a table, then small scenes stepped frame by frame: the swing
// and its hit box, the target search, hurting, dying and removal, arrows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Bot.hpp"

namespace bot_test {

using steppe_test::TestWorld;
using Action = Bot::Action;

// Pins the order of the checks in Bot::decide. A soldier already dying goes on dying, and one at
// health 0 dies only if it has a target. Otherwise a target under 2 is attacked, one under 15 is
// chased and one at exactly 15 holds. Past that the player decides: follow from 4 upwards, stand
// when nearer. Swimming stops the following only when there is a target out of sight.
TEST(Bot, DecisionTable) {
    // range 2, follow distance 4, view range 15.
    const struct {
        const char* situation;
        // The rows fill this struct by position, so a change in the order of its fields changes
        // what each row means. Rows without a target give a target distance of 0, which must not
        // count as in reach.
        Bot::Situation s;  // has_target, target_distance, player_distance, swimming, dead, dying
        Action action;
    } cases[] = {
        {"target in reach", {true, 1.5f, 10, false, false, false}, Action::Attack},
        {"target exactly at reach: not in reach", {true, 2.0f, 10, false, false, false}, Action::Chase},
        {"target in view", {true, 10, 10, false, false, false}, Action::Chase},
        {"target in view, player swimming", {true, 10, 10, true, false, false}, Action::Chase},
        {"target exactly on the view range", {true, 15, 10, false, false, false}, Action::Hold},
        {"target exactly on the view range, player near", {true, 15, 1, false, false, false}, Action::Hold},
        {"target out of sight, player far", {true, 20, 10, false, false, false}, Action::Follow},
        {"target out of sight, player near", {true, 20, 3, false, false, false}, Action::Stand},
        {"target out of sight, player exactly at follow distance", {true, 20, 4, false, false, false}, Action::Follow},
        {"target out of sight, player far and swimming", {true, 20, 10, true, false, false}, Action::Stand},
        {"no target, player far", {false, 0, 10, false, false, false}, Action::Follow},
        {"no target, player near", {false, 0, 3, false, false, false}, Action::Stand},
        {"no target, player far and swimming", {false, 0, 10, true, false, false}, Action::Follow},
        {"health 0, no target: follows on", {false, 0, 10, false, true, false}, Action::Follow},
        {"health 0, target far out of sight", {true, 50, 10, false, true, false}, Action::Die},
        {"health 0, target in reach", {true, 1, 10, false, true, false}, Action::Die},
        {"dying, target gone", {false, 0, 10, false, true, true}, Action::Die},
    };
    for (const auto& c : cases) EXPECT_EQ(Bot::decide(c.s, 2.0f, 4.0f, 15), c.action) << c.situation;
}

// One soldier (attack clip 0.8 s, death clip 2 s) beside the player, no navigation mesh: the agent
// keeps its destination as given, so the tests read where it was sent.
struct Squad {
    TestWorld w;
    engine::GameObject* hero = nullptr;
    engine::GameObject* soldier = nullptr;
    Bot* bot = nullptr;
    engine::ClipPlayer* clips = nullptr;
    engine::AudioSource* voice = nullptr;
    engine::BoxCollider* hit_box = nullptr;

    // The two parameters shape only the Attack clip, so tests can set a swing's length and looping
    // against the 0.1 s tick. The hero starts 10 behind the soldier, past the follow distance of
    // 4.
    explicit Squad(bool looping_attack = false, float attack_length = 0.8f) : w(TestWorld::repo_content_dir) {
        hero = w.make("Hero");
        hero->set_tag("Player");
        hero->add_component<platform::PlayerCharacter>();
        hero->transform().set_position({0, 0, -10});
        soldier = w.make("Ally");
        soldier->set_tag("Ally");
        clips = soldier->add_component<engine::ClipPlayer>();
        clips->clips = {{"Run", 0.8f, true},
                        {"Idle", 1.0f, true},
                        {"Death", 2.0f, false},
                        {"Attack", attack_length, looping_attack}};
        clips->clip = "Idle";
        // The agent, the voice and the HitBox child are in place before the Bot is added and the
        // first frame runs. The Bot finds its parts by itself; nothing here assigns them.
        soldier->add_component<platform::NavAgent>();
        voice = soldier->add_component<engine::AudioSource>();
        engine::GameObject* box_object = w.make("HitBox", soldier);
        box_object->transform().set_local_position({0, 1, 1});
        hit_box = box_object->add_component<engine::BoxCollider>();
        hit_box->is_trigger = true;
        bot = soldier->add_component<Bot>();
        bot->range = 2;
        bot->range2 = 4;
        bot->rangeOfTheView = 15;
        // Set before the first frame, since the soldier's starting health is taken from it.
        bot->maxHealth = 50;
        bot->AtakSesi = engine::AudioClip{"Swing", 0.3f};
        w.frames(1);
    }
    // An enemy here is only a tag and a position, which is all the target search needs. It has no
    // AI and no health, so it stays where a test puts it.
    engine::GameObject* enemy(const char* name, glm::vec3 at) {
        engine::GameObject* e = w.make(name);
        e->set_tag("Enemy");
        e->transform().set_position(at);
        return e;
    }
    // Runs until the soldier's first decisions (its schedules begin after 1 s).
    void until_thinking() { w.seconds(1.05); }
    int swings_heard() const { return voice->play_count(); }
};

TEST(Bot, StartsWithFullHealthAndADisarmedBox) {
    Squad sq;
    EXPECT_EQ(sq.bot->health, 50.0f);
    EXPECT_EQ(sq.bot->player.get(), sq.hero);
    EXPECT_EQ(sq.bot->box.get(), sq.hit_box);
    EXPECT_EQ(sq.bot->anim.get(), sq.clips);
    // The box starts disabled so that touching it does nothing until a swing arms it.
    EXPECT_FALSE(sq.hit_box->enabled());
    EXPECT_FALSE(sq.bot->soundplayed);
}

TEST(Bot, WithoutEnemiesFollowsThePlayerAndStandsNearIt) {
    Squad sq;
    sq.until_thinking();
    EXPECT_EQ(sq.bot->last_action(), Action::Follow);
    EXPECT_EQ(sq.bot->agent->destination_point(), glm::vec3(0, 0, -10));
    EXPECT_EQ(sq.clips->current(), "Run");
    // 3 is under the follow distance of 4, so the next ticks turn from following to standing.
    sq.hero->transform().set_position({0, 0, 3});
    sq.w.seconds(0.5);
    EXPECT_EQ(sq.bot->last_action(), Action::Stand);
    EXPECT_TRUE(sq.clips->is_playing("Idle"));
    EXPECT_FALSE(sq.hit_box->enabled());
}

TEST(Bot, ChasesATargetInViewAndSwingsInReach) {
    Squad sq;
    engine::GameObject* foe = sq.enemy("Foe", {0, 0, 10});
    sq.until_thinking();
    EXPECT_EQ(sq.bot->EnemyClose.get(), foe);
    EXPECT_EQ(sq.bot->last_action(), Action::Chase);
    EXPECT_EQ(sq.bot->agent->destination_point(), glm::vec3(0, 0, 10));
    EXPECT_EQ(sq.clips->current(), "Run");
    // The distance is now the root of 1.5² + 0.5², about 1.58, which is under the reach of 2. The
    // 0.15 s that follow hold at least one 0.1 s tick.
    foe->transform().set_position({1.5f, 0, 0.5f});
    sq.w.seconds(0.15);
    EXPECT_EQ(sq.bot->last_action(), Action::Attack);
    EXPECT_TRUE(sq.clips->is_playing("Attack"));
    // It turned to the target, at its own height.
    const glm::vec3 ahead = sq.soldier->transform().forward();
    // The sideways part of the unit direction is 1.5 / 1.58, about 0.95.
    EXPECT_NEAR(ahead.x, 1.5f / glm::length(glm::vec2(1.5f, 0.5f)), 1e-4f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-4f);
}

// Watches the hit box every frame for `seconds`: the clip's time whenever it is armed anew.
std::vector<float> armings(Squad& sq, double seconds) {
    std::vector<float> at;
    // Starts from the box's present state, so a box already armed when the watch begins is not
    // counted as a new arming.
    bool was = sq.hit_box->enabled();
    const double end = sq.w.rt.real_time() + seconds;
    while (sq.w.rt.real_time() < end) {
        sq.w.frames(1);
        const bool now = sq.hit_box->enabled();
        // Only the change from disabled to enabled is recorded; a box that stays armed over many
        // frames counts once.
        if (now && !was) at.push_back(sq.clips->time("Attack"));
        was = now;
    }
    return at;
}

TEST(Bot, EachSwingArmsTheBoxOnceLateAndSoundsOnceEarly) {
    Squad sq;
    sq.enemy("Foe", {0, 0, 1});
    sq.until_thinking();
    ASSERT_EQ(sq.bot->last_action(), Action::Attack);
    // Ticks every 0.1 s over 0.8 s swings: in 3 s, three swings and a bit.
    const std::vector<float> at = armings(sq, 3.0);
    // A swing takes its 0.8 s clip plus a tick, 0.9 s in all, so three fill 2.7 s of the window. A
    // fourth arming fits only if the window opens late enough in the first swing.
    ASSERT_GE(at.size(), 3u);
    ASSERT_LE(at.size(), 4u);
    // The box may be armed only past 90 % of the clip, here after 0.72 s.
    for (float t : at) EXPECT_GT(t, 0.9f * 0.8f);
    // The extra one is the swing under way when the window closes: it has sounded but has not yet
    // armed its box.
    EXPECT_EQ(sq.swings_heard(), static_cast<int>(at.size()) + 1) << "the sound comes before the box in each swing";
}

TEST(Bot, ALoopingSwingArmsAndSoundsOnceUntilItStops) {
    Squad sq(true);
    engine::GameObject* foe = sq.enemy("Foe", {0, 0, 1});
    sq.until_thinking();
    const std::vector<float> at = armings(sq, 3.0);
    // The clip runs round several times in 3 s, yet there is one arming. The box stays enabled and
    // impacted stays set from one loop to the next, which holds back both a second arming and a
    // second sound.
    ASSERT_EQ(at.size(), 1u);
    EXPECT_GT(at[0], 0.72f);
    EXPECT_EQ(sq.swings_heard(), 1);
    EXPECT_TRUE(sq.bot->impacted);
    EXPECT_TRUE(sq.hit_box->enabled());
    // Chasing ends the swing: the box is disarmed and the next swing arms again.
    foe->transform().set_position({0, 0, 8});
    // 8 is out of reach but in view, so the tick within this 0.15 s chooses Chase and resets the
    // swing.
    sq.w.seconds(0.15);
    EXPECT_EQ(sq.bot->last_action(), Action::Chase);
    EXPECT_FALSE(sq.hit_box->enabled());
    foe->transform().set_position({0, 0, 1});
    // 1.5 s is enough for the new swing to pass 0.72 s and arm.
    EXPECT_EQ(armings(sq, 1.5).size(), 1u);
    EXPECT_EQ(sq.swings_heard(), 2);
}

// A clip whose length lines up with the 0.1 s tick (1 s: the ticks fall on 0.9 and 1.0) still
// arms: once per swing for a clip that does not loop, once until it stops for a looping one.
TEST(Bot, EverySwingArmsWhateverItsClipsLengthAgainstTheTick) {
    const struct {
        float length;
        bool loop;
    } rows[] = {{0.8f, false}, {1.0f, false}, {1.2f, false}, {0.8f, true}, {1.0f, true}, {1.2f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << "clip " << row.length << " s" << (row.loop ? ", looping" : ""));
        // A fresh squad for each row, so that no armed box, sound count or clip time carries over.
        Squad sq(row.loop, row.length);
        sq.enemy("Foe", {0, 0, 1});
        sq.until_thinking();
        ASSERT_EQ(sq.bot->last_action(), Action::Attack);
        const std::vector<float> at = armings(sq, 4.0);
        // A swing that does not loop lasts its clip and one tick more.
        const std::size_t swings = row.loop ? 1u : static_cast<std::size_t>(4.0f / (row.length + 0.1f));
        // For clips that do not loop, 4 s give 4 / 0.9, 4 / 1.1 and 4 / 1.3, cut down to 4, 3 and
        // 3 swings. One more is allowed below, because the window does not open at the start of a
        // swing.
        EXPECT_GE(at.size(), swings);
        EXPECT_LE(at.size(), row.loop ? 1u : swings + 1);
        for (float t : at) EXPECT_GT(t, 0.9f * row.length);
        EXPECT_GE(sq.swings_heard(), static_cast<int>(at.size()));
        EXPECT_LE(sq.swings_heard(), static_cast<int>(at.size()) + 1);
    }
}

TEST(Bot, TwoEnemiesAtTheSameDistanceTheFirstInSceneOrderWins) {
    Squad sq;
    engine::GameObject* first = sq.enemy("First", {5, 0, 0});
    sq.enemy("Second", {-5, 0, 0});
    sq.enemy("Far", {0, 0, 30});
    // The search is called directly, without waiting for its schedule. Both near enemies are 5
    // away, so a later one at an equal distance must not replace the first.
    EXPECT_EQ(sq.bot->FindClosestEnemy(), first);
    engine::GameObject* nearer = sq.enemy("Nearer", {0, 3, 0});  // height counts
    EXPECT_EQ(sq.bot->FindClosestEnemy(), nearer);
    // Only the tag makes an object a candidate; without it the nearest one is passed over although
    // it still stands there.
    nearer->set_tag("Untagged");
    EXPECT_EQ(sq.bot->FindClosestEnemy(), first);
}

TEST(Bot, ATargetRemovedBetweenSearchesCountsAsNoneUntilTheNext) {
    Squad sq;
    engine::GameObject* foe = sq.enemy("Foe", {0, 0, 10});
    sq.until_thinking();
    ASSERT_EQ(sq.bot->last_action(), Action::Chase);
    // Made after the search that found the first enemy, so the soldier does not know of it yet,
    // although 12 is within its view.
    engine::GameObject* other = sq.enemy("Other", {0, 0, 12});
    sq.w.rt.destroy(foe);
    sq.w.frames(1);
    sq.w.seconds(0.1);
    // The held reference reads empty once the enemy is destroyed, so the next tick decides as if
    // there were no target and follows the player 10 away.
    EXPECT_FALSE(sq.bot->EnemyClose);
    EXPECT_EQ(sq.bot->last_action(), Action::Follow) << "the other enemy waits for the next search";
    // Decisions come every 0.1 s but searches are rarer; 3 s are long enough to include the next
    // one.
    sq.w.seconds(3.0);
    EXPECT_EQ(sq.bot->EnemyClose.get(), other);
    EXPECT_EQ(sq.bot->last_action(), Action::Chase);
}

TEST(Bot, DamageLeavesHealthAtZeroAndBleedsForASecond) {
    Squad sq;
    sq.bot->blood = engine::TemplateAsset{"HitEffect"};
    // Moved off the origin so the effect's place shows that it goes with the soldier: x 2.1 is the
    // soldier's 2 plus 0.1.
    sq.soldier->transform().set_position({2, 0, 0});
    sq.bot->getHit(20);
    EXPECT_EQ(sq.bot->health, 30.0f);
    engine::GameObject* drop = sq.w.rt.find("HitEffect");
    ASSERT_NE(drop, nullptr);
    const glm::vec3 at = drop->transform().position();
    EXPECT_NEAR(at.x, 2.1f, 1e-4f);
    EXPECT_NEAR(at.y, 5.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(at.z, 0.2f, 1e-4f);
    // The soldier has 30 left, so 500 would give -470 without the floor at 0.
    sq.bot->getHit(500);
    EXPECT_EQ(sq.bot->health, 0.0f);
    EXPECT_TRUE(sq.bot->isDead());
    // No time passes between the two hits, so 0.9 s and then 1.1 s lie on either side of the one
    // second that the effect lasts.
    sq.w.seconds(0.9);
    EXPECT_NE(sq.w.rt.find("HitEffect"), nullptr);
    sq.w.seconds(0.2);
    EXPECT_EQ(sq.w.rt.find("HitEffect"), nullptr);
}

TEST(Bot, DeadWithoutATargetItFollowsThenDiesOnTheFirstTickWithOne) {
    Squad sq;
    // Takes exactly the full 50 before the first decision, so every tick already sees health 0.
    sq.bot->getHit(50);
    sq.until_thinking();
    EXPECT_EQ(sq.bot->last_action(), Action::Follow);
    EXPECT_TRUE(sq.clips->is_playing("Run"));
    engine::GameObject* foe = sq.enemy("Foe", {0, 0, 40});  // far out of sight
    // Long enough for a search to find the enemy. At 40 it is far past the view of 15, but for a
    // soldier at health 0 the distance no longer matters.
    sq.w.seconds(3.0);
    ASSERT_EQ(sq.bot->EnemyClose.get(), foe);
    EXPECT_EQ(sq.bot->last_action(), Action::Die);
    EXPECT_TRUE(sq.clips->is_playing("Death"));
    // Dying is final: the target's removal does not raise it.
    sq.w.rt.destroy(foe);
    sq.w.seconds(0.5);
    EXPECT_EQ(sq.bot->last_action(), Action::Die);
    // Removed once the 2 s death clip is past 90 %.
    sq.w.seconds(1.0);
    // 90 % of the 2 s clip is 1.8 s. About 1.5 s have passed since the soldier was seen dying, so
    // it is still there; the next 0.5 s take it past the limit.
    EXPECT_NE(sq.w.rt.find("Ally"), nullptr);
    sq.w.seconds(0.5);
    EXPECT_EQ(sq.w.rt.find("Ally"), nullptr);
}

TEST(Bot, EnemyBlowsReachItThroughItsHealthComponent) {
    Squad sq;
    engine::GameObject* other = sq.w.make("Ally2");
    other->set_tag("Ally");
    auto* health = other->add_component<platform::HealthComponent>();
    auto* bot = other->add_component<Bot>();
    // Set before the frame below, in which the soldier hands its own maximum to the
    // HealthComponent. From then on damage dealt to that component shows in the Bot's health too.
    bot->maxHealth = 70;
    sq.w.frames(1);
    EXPECT_EQ(health->max_health, 70);
    EXPECT_EQ(health->current_health(), 70.0f);
    health->take_damage(25.4f);
    // 70 - 25.4 is 44.6, and the soldier shows 45: its health stays a whole number.
    EXPECT_EQ(bot->health, 45.0f);
    health->take_damage(100.0f);
    EXPECT_EQ(bot->health, 0.0f);
    EXPECT_TRUE(health->dead());
}

TEST(Bot, ArrowsThatTouchItAreDestroyedAndDoNoHarm) {
    Squad sq;
    auto* body = sq.soldier->add_component<engine::CapsuleCollider>();
    body->is_trigger = true;
    engine::GameObject* arrow = sq.w.make("Arrow");
    arrow->set_tag("Arrow");
    arrow->add_component<engine::SphereCollider>()->radius = 0.1f;
    arrow->transform().set_position({0, 0.5f, 0});
    // The stone has the same shape and touches the soldier as well, but lacks the Arrow tag. That
    // it survives shows that the tag, not the contact alone, decides what is destroyed.
    engine::GameObject* stone = sq.w.make("Stone");
    stone->add_component<engine::SphereCollider>()->radius = 0.1f;
    stone->transform().set_position({0, 0.6f, 0});
    sq.w.frames(3);
    EXPECT_EQ(sq.w.rt.find("Arrow"), nullptr);
    EXPECT_NE(sq.w.rt.find("Stone"), nullptr);
    EXPECT_EQ(sq.bot->health, 50.0f);
}

}  // namespace bot_test
