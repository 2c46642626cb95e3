// The bear: its decisions as a table, then the shipped Bear template on a navigation mesh: the
// chase and the swipe, its death and what is left of it, and arrows.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "platform/ContactDamage.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/HitParticles.hpp"
#include "platform/NavAgent.hpp"
#include "platform/PlayerBow.hpp"
#include "platform/PlayerCharacter.hpp"
#include "support/TestWorld.hpp"
#include "game/world/Bear.hpp"

using steppe_test::TestWorld;

namespace bear_test {

using Action = Bear::Action;

// Bear::decide is called directly with plain numbers, so no world is needed. Health is settled
// first: at 0 or below the answer is Hold, even at distance 1. Both distance limits are strict:
// 2.4 is under the reach of 2.5 and attacks, 2.5 itself chases, 17.9 is under the view of 18 and
// chases, and 18 itself falls through to Attack.
TEST(BearDecision, SituationsToMoves) {
    const float range = 2.5f;
    const int view = 18;
    const struct {
        const char* situation;
        float health, distance;
        Action action;
    } cases[] = {
        {"within reach", 300, 2.4f, Action::Attack},
        {"exactly at reach: chased (strict)", 300, 2.5f, Action::Chase},
        {"in view", 300, 17.9f, Action::Chase},
        {"exactly on the view range: attacks on the spot", 300, 18, Action::Attack},
        {"beyond the view range: attacks on the spot", 300, 40, Action::Attack},
        {"no health, within reach", 0, 1, Action::Hold},
        {"no health, in view", -1, 10, Action::Hold},
    };
    for (const auto& c : cases) EXPECT_EQ(Bear::decide(c.health, c.distance, range, view), c.action) << c.situation;
}

// Scene shared by the bear tests. A test that wants a target calls make_hero before make_bear,
// because the bear is expected to hold its target as soon as make_bear returns; without a hero
// that target is null.
struct Woods : ::testing::Test {
    TestWorld w{TestWorld::repo_content_dir};
    engine::GameObject* hero = nullptr;
    engine::GameObject* bear_object = nullptr;
    Bear* bear = nullptr;

    // The ground box is 1 high and centred at -0.5, so its top lies at height 0, where hero and
    // bear are placed. The mesh is rebuilt only after the ground exists, and before a bear is made
    // that has to walk on it.
    void SetUp() override {
        engine::GameObject* ground = w.make("Ground");
        ground->transform().set_position({0, -0.5f, 0});
        ground->add_component<engine::NavGround>()->size = {80, 1, 80};
        ASSERT_TRUE(w.rt.system<engine::Navigation>().rebuild());
    }
    void make_hero(const glm::vec3& at) {
        hero = w.make("Hero");
        hero->set_tag("Player");
        hero->transform().set_position(at);
        auto* body = hero->add_component<engine::CapsuleCollider>();
        body->radius = 0.4f;
        body->center = {0, 1, 0};
        hero->add_component<platform::HealthComponent>()->max_health = 1000;
        hero->get_component<platform::HealthComponent>()->set_health(1000);
        hero->add_component<platform::PlayerCharacter>();
    }
    // Makes the bear from its template and steps the world once, so the tests can read its target,
    // agent and anim straight away.
    void make_bear(const glm::vec3& at) {
        bear_object = w.rt.instantiate("Bear", at);
        ASSERT_NE(bear_object, nullptr);
        bear = bear_object->get_component<Bear>();
        w.frames();
    }
    engine::Animator& animator() const { return *bear->anim; }
    float hero_health() const { return hero->get_component<platform::HealthComponent>()->current_health(); }
};

TEST_F(Woods, ABearAtExactlyItsReachChasesAndOneBeyondItsViewAttacksWhereItStands) {
    make_hero({0, 0, 0});
    // The distance is exactly 2.5, so the strict comparison reports the hero as out of reach but
    // still in view.
    make_bear({0, 0, 2.5f});
    ASSERT_EQ(bear->target(), hero);
    EXPECT_FALSE(bear->inRange());
    EXPECT_TRUE(bear->seePlayer());
    bear->agent->speed = 0;  // the tick's decision only, the bear staying where it is
    bear->BotAI();
    EXPECT_EQ(bear->last_action(), Action::Chase);
    // With a reach of 2.5 the agent stops at 2.4. Stopping at 2.5 would leave the bear on the
    // strict edge, where it chases again and never swipes.
    EXPECT_FLOAT_EQ(bear->agent->stopping_distance, bear->range - 0.1f);
    EXPECT_TRUE(animator().trigger_set("Run"));

    // 30 is beyond the view range, so the next decision is an attack on the spot, not a chase.
    bear_object->transform().set_position({0, 0, 30});
    w.frames();
    bear->BotAI();
    EXPECT_EQ(bear->last_action(), Action::Attack);
    EXPECT_TRUE(animator().trigger_set("Attack"));
    // The bear stands at z 30 and the hero at z 0, so facing the hero means a forward of -1 on z.
    EXPECT_NEAR(bear_object->transform().forward().z, -1.0f, 1e-4f) << "it turns to face the hero";
}

TEST_F(Woods, TheBearRunsAtTheHeroAndSwipes) {
    // The gap of 12 is inside the view but outside the reach, so the bear must first run and only
    // then swipe; 6 seconds leave time for both.
    make_hero({0, 0, 0});
    make_bear({0, 0, 12});
    w.seconds(6);
    EXPECT_LT(bear->Distance(bear_object->transform().position(), hero->transform().position()), bear->range);
    EXPECT_TRUE(animator().in_state("Attack"));
    EXPECT_LT(hero_health(), 1000.0f);
}

TEST_F(Woods, WithoutAHeroTheBearDoesNothing) {
    make_bear({0, 0, 0});
    EXPECT_EQ(bear->target(), nullptr);
    w.seconds(1.5);
    EXPECT_EQ(bear->last_action(), Action::Hold);
    EXPECT_TRUE(animator().in_state("Idle"));
}

// Dead, as the shipped template binds it to the bear's health: the body stays, retagged, with no
// blow left in it; two seconds later its AI, health and hit effects are gone too.
TEST_F(Woods, AfterDeathTheBodyStaysRetaggedAndTheAIGoesTwoSecondsLater) {
    // At 30 away the hero is out of view, so until it dies the bear attacks on the spot instead of
    // running off.
    make_hero({0, 0, -30});
    make_bear({0, 0, 0});
    w.seconds(1.2);
    ASSERT_TRUE(bear_object->compare_tag("Enemy"));
    auto* health = bear_object->get_component<platform::HealthComponent>();
    // The child is looked up while the bear lives, and the pointer is used again after death: the
    // HitBox object itself has to survive, losing only its collider and its contact damage.
    engine::GameObject* hit_box = bear_object->find_child("HitBox");
    ASSERT_NE(hit_box, nullptr);
    // 400 is more than the bear's 300 health, and the result must stop at 0, not go to -100.
    health->take_damage(400);
    w.frames();
    EXPECT_FLOAT_EQ(bear->health, 0.0f);
    EXPECT_TRUE(bear_object->compare_tag("Untagged"));
    EXPECT_TRUE(animator().in_state("Dead"));
    EXPECT_FALSE(bear->impacted);
    EXPECT_EQ(bear->agent->speed, 0.0f);
    EXPECT_EQ(hit_box->get_component<engine::BoxCollider>(), nullptr);
    EXPECT_EQ(hit_box->get_component<platform::ContactDamage>(), nullptr);
    EXPECT_EQ(bear_object->get_component<engine::Rigidbody>(), nullptr);
    EXPECT_NE(bear_object->get_component<engine::CapsuleCollider>(), nullptr);

    const glm::vec3 body_at = bear_object->transform().position();
    // 5 away lies between reach and view, where a living bear would chase. Hold here, and the
    // unchanged position checked at the end, show that the dead one no longer reacts.
    hero->transform().set_position(body_at + glm::vec3(0, 0, 5));
    w.seconds(0.5);
    EXPECT_EQ(bear->last_action(), Action::Hold) << "later ticks end at once";
    EXPECT_TRUE(animator().in_state("Dead"));

    // Together with the 0.5 s above this makes 2.1 s since death, just past the two seconds after
    // which the components go.
    w.seconds(1.6);
    ASSERT_TRUE(bear_object->alive());
    EXPECT_EQ(bear_object->get_component<Bear>(), nullptr);
    EXPECT_EQ(bear_object->get_component<platform::HealthComponent>(), nullptr);
    EXPECT_EQ(bear_object->get_component<platform::HitParticles>(), nullptr);
    EXPECT_EQ(bear_object->get_component<platform::NavAgent>(), nullptr);
    // The Animator is kept while the AI goes, as is the capsule, so the body can still be drawn in
    // its pose and touched.
    EXPECT_NE(bear_object->get_component<engine::Animator>(), nullptr);
    EXPECT_EQ(bear_object->transform().position(), body_at);
    EXPECT_NE(bear_object->get_component<engine::CapsuleCollider>(), nullptr);
}

TEST_F(Woods, DestroyCapsuleTakesOnlyTheCapsule) {
    make_hero({0, 0, -30});
    make_bear({0, 0, 0});
    // Called directly on a living bear, to show that this step removes neither the bear's AI nor
    // anything that depends on its death.
    bear->DestroyCapsule();
    w.frames();
    EXPECT_EQ(bear_object->get_component<engine::CapsuleCollider>(), nullptr);
    EXPECT_NE(bear_object->get_component<Bear>(), nullptr);
}

// The bear destroys arrows that reach it, but not before the arrow's own blow: whichever of the
// two contact reports runs first, the bear is hurt.
TEST_F(Woods, AnArrowThatReachesTheBearStillHurtsIt) {
    make_hero({0, 0, -30});
    make_bear({0, 0, 0});
    auto* health = bear_object->get_component<platform::HealthComponent>();
    // Three arrows in turn, each fully spent before the next, so health must read 290, 280 and
    // 270. A blow lost or counted twice shows up at once.
    for (int n = 1; n <= 3; ++n) {
        engine::GameObject* arrow = w.rt.instantiate("Arrow", {0, 0.8f, -3});
        ASSERT_NE(arrow, nullptr);
        const engine::Ref<engine::GameObject> shot(arrow);  // reads empty once the arrow is freed
        // From z -3 at 30 units a second the arrow reaches the bear in about 0.1 s, well inside
        // the 0.3 s stepped below.
        arrow->get_component<engine::Rigidbody>()->velocity = {0, 0, 30};
        arrow->get_component<platform::Arrow>()->damage = 10;
        w.seconds(0.3);
        EXPECT_EQ(shot.get(), nullptr) << "the arrow is gone";
        EXPECT_FLOAT_EQ(health->current_health(), 300.0f - 10.0f * static_cast<float>(n));
    }
}

}  // namespace bear_test
