// The companion wolf: its decisions as a table, then scenes on a real navigation mesh with the
// shipped Wolf template and animator, against real soldiers.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MeleeAI.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Wolf.hpp"

using steppe_test::TestWorld;

namespace wolf_test {

using Action = Wolf::Action;

TEST(WolfDecision, SituationsToMoves) {
    const float range = 2, range2 = 4;
    const int view = 15;
    const struct {
        const char* situation;
        Wolf::Situation s;  // has_target, has_player, health, target, player, swimming
        Action action;
    } cases[] = {
        {"no target, player near", {false, true, 100, 0, 3.9f, false}, Action::Stand},
        {"no target, player exactly at the follow distance", {false, true, 100, 0, 4, false}, Action::Run},
        {"no target, player swimming far off: followed anyway", {false, true, 100, 0, 30, true}, Action::Run},
        {"no target, health 0: it still follows", {false, true, 0, 0, 30, false}, Action::Run},
        {"no target, no player", {false, false, 100, 0, 0, false}, Action::Hold},
        {"target within reach, health 0", {true, true, 0, 1, 30, false}, Action::Hold},
        {"target within reach, health below 0", {true, true, -5, 1, 30, false}, Action::Hold},
        {"target within reach", {true, true, 100, 1.9f, 30, false}, Action::Attack},
        {"target exactly at reach: chased (strict)", {true, true, 100, 2, 30, false}, Action::Chase},
        {"target just inside the view", {true, true, 100, 14.9f, 30, false}, Action::Chase},
        {"target exactly on the view range: nothing", {true, true, 100, 15, 1, false}, Action::Hold},
        {"target out of sight, player near", {true, true, 100, 15.1f, 3, true}, Action::StandByPlayer},
        {"target out of sight, player far and swimming", {true, true, 100, 15.1f, 30, true}, Action::Stand},
        {"target out of sight, player far", {true, true, 100, 15.1f, 30, false}, Action::Follow},
        {"target out of sight, player exactly at the follow distance", {true, true, 100, 40, 4, false}, Action::Follow},
        {"target out of sight, no player", {true, false, 100, 40, 0, false}, Action::Hold},
    };
    for (const auto& c : cases) EXPECT_EQ(Wolf::decide(c.s, range, range2, view), c.action) << c.situation;
}

// A reach longer than the view: a target within reach but not in view is not bitten, and one
// exactly on the view range stops the tick even then.
TEST(WolfDecision, AReachLongerThanTheViewNeverBites) {
    const Wolf::Situation beyond_view{true, true, 100, 12, 30, false};
    EXPECT_EQ(Wolf::decide(beyond_view, 20, 4, 10), Action::Follow);
    const Wolf::Situation on_view{true, true, 100, 10, 30, false};
    EXPECT_EQ(Wolf::decide(on_view, 20, 4, 10), Action::Hold);
}

// A flat 80 × 80 field with a navigation mesh, the hero at `hero_at`, and the shipped wolf.
struct WolfField : ::testing::Test {
    TestWorld w{TestWorld::repo_content_dir};
    engine::GameObject* hero = nullptr;
    engine::GameObject* wolf_object = nullptr;
    Wolf* wolf = nullptr;
    const glm::vec3 hero_at{0, 0, -20};

    void SetUp() override {
        engine::GameObject* ground = w.make("Ground");
        ground->transform().set_position({0, -0.5f, 0});
        ground->add_component<engine::NavGround>()->size = {80, 1, 80};
        ASSERT_TRUE(w.rt.system<engine::Navigation>().rebuild());
        hero = w.make("Hero");
        hero->set_tag("Player");
        hero->transform().set_position(hero_at);
        hero->add_component<platform::HealthComponent>();
        hero->add_component<platform::PlayerCharacter>();
    }
    void make_wolf(const glm::vec3& at, float max_health = 100) {
        wolf_object = w.rt.instantiate("Wolf", at);
        ASSERT_NE(wolf_object, nullptr);
        wolf = wolf_object->get_component<Wolf>();
        wolf->maxHealth = max_health;
        w.frames();  // start
    }
    // A tagged stand-in that does nothing: a post the wolf can be put next to.
    engine::GameObject* post(const glm::vec3& at, const char* name = "Post") {
        engine::GameObject* o = w.make(name);
        o->set_tag("Enemy");
        o->transform().set_position(at);
        return o;
    }
    // A real soldier that hunts only the hero.
    platform::MeleeAI* soldier(const glm::vec3& at, float health = 60) {
        engine::GameObject* o = w.make("Soldier");
        o->set_tag("Enemy");
        o->transform().set_position(at);
        auto* body = o->add_component<engine::CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        o->add_component<platform::HealthComponent>()->set_health(health);
        o->add_component<platform::NavAgent>()->speed = 1.5f;
        auto* ai = o->add_component<platform::MeleeAI>();
        ai->target_tags = {"Player"};
        return ai;
    }
    engine::Animator& animator() const { return *wolf->anim; }
    engine::BoxCollider& box() const { return *wolf->box; }
    platform::NavAgent& agent() const { return *wolf->agent; }
};

TEST_F(WolfField, StartFetchesItsPartsAndDisarmsTheBox) {
    make_wolf({0, 0, 0}, 70);
    EXPECT_EQ(wolf->player.get(), hero);
    ASSERT_TRUE(wolf->anim && wolf->agent && wolf->box);
    EXPECT_EQ(wolf->box->game_object().name(), "HitBox");
    EXPECT_FALSE(box().enabled());
    EXPECT_FLOAT_EQ(wolf->health, 70);
    EXPECT_FALSE(wolf->isDead());
    EXPECT_TRUE(wolf->is_invoking(&Wolf::BotAI));
    EXPECT_TRUE(wolf->is_invoking(&Wolf::EnemyCatch));
}

TEST_F(WolfField, EqualDistancesKeepTheFirstEnemyAndAGoneTargetCountsAsNoneUntilTheNextSearch) {
    make_wolf({0, 0, 0});
    engine::GameObject* first = post({6, 0, 0}, "First");
    engine::GameObject* second = post({-6, 0, 0}, "Second");
    post({0, 0, 30}, "Far");
    wolf->EnemyCatch();
    ASSERT_EQ(wolf->EnemyClose.get(), first);

    w.rt.destroy(first);
    w.frames();
    EXPECT_EQ(wolf->EnemyClose.get(), nullptr);
    wolf->BotAI();
    EXPECT_EQ(wolf->last_action(), Action::Run) << "no target: it runs to the hero, 20 away";
    EXPECT_TRUE(animator().trigger_set("Run") || animator().in_state("Run"));
    EXPECT_EQ(wolf->EnemyClose.get(), nullptr) << "the tick does not search";

    wolf->EnemyCatch();
    EXPECT_EQ(wolf->EnemyClose.get(), second);
}

TEST_F(WolfField, TheScheduledSearchFindsTheEnemyAfterOneSecondAndAgainEveryThree) {
    make_wolf({0, 0, 0});
    agent().speed = 0;  // searches from where it stands
    post({5, 0, 0});
    w.seconds(0.95);
    EXPECT_EQ(wolf->EnemyClose.get(), nullptr);
    w.seconds(0.1);
    ASSERT_NE(wolf->EnemyClose.get(), nullptr);
    engine::GameObject* nearer = post({0, 0, 3}, "Nearer");
    w.seconds(2.8);
    EXPECT_NE(wolf->EnemyClose.get(), nearer);
    w.seconds(0.3);
    EXPECT_EQ(wolf->EnemyClose.get(), nearer);
}

TEST_F(WolfField, NoHealthMeansNothingHappensWhileThereIsATargetAndFollowingWithout) {
    make_wolf({0, 0, 0}, 0);
    engine::GameObject* target = post({5, 0, 0});
    const float stopping = agent().stopping_distance;
    w.seconds(1.5);
    EXPECT_EQ(wolf->EnemyClose.get(), target);
    EXPECT_EQ(wolf->last_action(), Action::Hold);
    EXPECT_TRUE(animator().in_state("Idle"));
    EXPECT_FALSE(animator().trigger_set("Run") || animator().trigger_set("Attack"));
    EXPECT_FALSE(agent().has_path());
    EXPECT_FLOAT_EQ(agent().stopping_distance, stopping);

    w.rt.destroy(target);
    w.seconds(0.2);
    EXPECT_EQ(wolf->last_action(), Action::Run);
    EXPECT_TRUE(animator().in_state("Run"));
}

TEST_F(WolfField, ATargetOutOfSightAndASwimmingHeroLeaveTheStoppingDistanceAlone) {
    make_wolf({0, 0, 0});
    wolf->EnemyClose = post({0, 0, 30});
    agent().stopping_distance = 1.25f;
    Silah::Swimmming = true;
    wolf->BotAI();
    EXPECT_EQ(wolf->last_action(), Action::Stand);
    EXPECT_FLOAT_EQ(agent().stopping_distance, 1.25f);
    EXPECT_TRUE(animator().trigger_set("Idle"));
    EXPECT_FALSE(agent().has_path() || agent().path_pending());

    Silah::Swimmming = false;
    wolf->BotAI();
    EXPECT_EQ(wolf->last_action(), Action::Follow);
    EXPECT_FLOAT_EQ(agent().stopping_distance, wolf->range2 - 0.1f);
    EXPECT_TRUE(animator().trigger_set("Run"));
    EXPECT_FALSE(animator().trigger_set("Idle"));
    EXPECT_NEAR(agent().destination_point().z, hero_at.z, 0.01f);
}

// The box is armed late in the attack and once per attack, though the looping state passes 0.9
// again on every loop; an attack that ends and starts again arms anew.
TEST_F(WolfField, ALoopingAttackArmsTheBoxOncePerAttack) {
    make_wolf({0, 0, 0});
    agent().speed = 0;  // it bites from where it stands
    engine::GameObject* target = post({0, 0, 1.5f});
    wolf->EnemyCatch();
    int arms = 0;
    bool was_enabled = false;
    auto watch = [&](double seconds) {
        const double end = w.rt.time() + seconds;
        while (w.rt.time() < end) {
            w.frames();
            const bool on = box().enabled();
            if (on && !was_enabled) {
                ++arms;
                EXPECT_TRUE(animator().in_state("Attack"));
                EXPECT_GT(animator().normalized_time(), 0.9);
            }
            was_enabled = on;
        }
    };
    watch(2.0);  // first tick at 1 s; more than one pass of the attack
    ASSERT_EQ(arms, 1);
    EXPECT_TRUE(wolf->impacted);

    box().set_enabled(false);  // whatever turns it off, three more loops must not arm it again
    was_enabled = false;
    watch(2.4);
    EXPECT_EQ(arms, 1);
    EXPECT_TRUE(animator().in_state("Attack"));
    EXPECT_GT(animator().normalized_time(), 4.0) << "it went on looping";

    target->transform().set_position({0, 0, 6});  // out of reach: a chase, then a new attack
    watch(0.3);
    EXPECT_FALSE(wolf->impacted);
    target->transform().set_position({0, 0, 1.5f});
    watch(1.5);
    EXPECT_EQ(arms, 2);
}

// Real soldiers that close in on the hero: the wolf runs to the nearest and bites it down, keeps
// the fallen one as its target until its body is gone, then takes the other at a later search.
// Each bite lands late in an attack, once per attack.
TEST_F(WolfField, TheWolfBitesRealSoldiersDown) {
    hero->transform().set_position({0, 0, 0});
    make_wolf({0, 0, -3});
    // Refs: a fallen soldier's body is freed at the end of its death clip.
    const engine::Ref<platform::MeleeAI> near = soldier({3, 0, 3}, 20);
    const engine::Ref<platform::MeleeAI> far = soldier({-3.5f, 0, 3.5f}, 20);
    auto down = [](const engine::Ref<platform::MeleeAI>& s) { return !s || s->dead(); };
    int bites = 0;
    bool was_armed = false, ran = false;
    for (int i = 0; i < 60 * 20 && !(down(near) && down(far)); ++i) {
        w.frames();
        ran = ran || animator().in_state("Run");
        const bool armed = box().enabled();
        if (armed && !was_armed) {
            ++bites;
            EXPECT_TRUE(animator().in_state("Attack"));
        }
        was_armed = armed;
    }
    EXPECT_TRUE(ran);
    EXPECT_TRUE(down(near));
    EXPECT_TRUE(down(far));
    EXPECT_EQ(bites, 2) << "one bite each: 20 damage against 20 health";
}

TEST_F(WolfField, ArrowsThatReachTheWolfAreDestroyedAndDoNoHarm) {
    make_wolf({0, 0, 0});
    engine::GameObject* arrow = w.rt.instantiate("Arrow", {0, 0.5f, 0});
    ASSERT_NE(arrow, nullptr);
    const engine::Ref<engine::GameObject> shot(arrow);  // reads empty once the arrow is freed
    w.frames(3);
    EXPECT_EQ(shot.get(), nullptr) << "the arrow is gone";
    EXPECT_TRUE(wolf_object->alive());
}

}  // namespace wolf_test
