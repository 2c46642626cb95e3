// Capture zones (the spawner, the capture, Survivors), EventForAll's wake-up and the map markers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Slider.hpp"
#include "platform/AIStateMachine.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/MapMarker.hpp"
#include "platform/MeleeAI.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/CanBari.hpp"
#include "support/TestWorld.hpp"
#include "game/world/CaptureSystem.hpp"
#include "game/world/EventForAll.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace zones_test {

const glm::vec3 outside{40, 0, 0};
const glm::vec3 inside{0, 0, 0};

// A zone in small: the player outside a 10 m trigger, the zone's three marker children, a progress
// bar (hidden, with a hint as child 0), the experience bar, one spawn point and the shipped soldier
// template; a listener counts the final event.
struct Zone {
    explicit Zone(int capture_time = 10, int spawn_time = 3) {
        player = world.make("Hero");
        player->set_tag("Player");
        player->transform().set_position(outside);
        player->add_component<platform::HealthComponent>();
        player->add_component<platform::PlayerCharacter>();
        player->add_component<CapsuleCollider>();
        bar_object = world.make("Bar");
        bar = bar_object->add_component<Slider>();
        bar->max_value = 100;
        hint = world.make("Hint", bar_object);
        bar_object->set_active(false);
        exp = world.make_with<CanBari>("ExpBar");
        exp->experienceBase = 50;
        point = world.make("Point");
        point->transform().set_position({3, 0, 4});

        GameObject* o = world.make("Zone");
        o->add_component<BoxCollider>()->is_trigger = true;
        o->get_component<BoxCollider>()->size = {10, 4, 10};
        for (const char* name : {"Waiting", "Capturing", "Captured"}) markers.push_back(world.make(name, o));
        markers[1]->set_active(false);
        markers[2]->set_active(false);
        zone = o->add_component<CaptureSystem>();
        zone->captureTime = capture_time;
        zone->spawnTime = spawn_time;
        zone->captureSlider = bar;
        zone->enemyType = {TemplateAsset{"ZoneEnemy"}};
        zone->spawnPoints = {Ref<GameObject>(point)};
        finals = zone->finalEvent.add_listener([this] { ++final_events; });
        world.frames();
    }
    void go(const glm::vec3& where) {
        player->transform().set_position(where);
        world.frames(2);  // the next physics step sees it
    }
    // Which marker children are shown, as "0", "1", "2" joined: "0" while waiting.
    std::string shown() const {
        std::string out;
        for (std::size_t i = 0; i < markers.size(); ++i)
            if (markers[i]->active_self()) out += std::to_string(i);
        return out;
    }
    platform::MeleeAI* soldier(std::size_t i) const {
        GameObject* o = i < zone->spawnedEnemies.size() ? zone->spawnedEnemies[i].get() : nullptr;
        return o ? o->get_component<platform::MeleeAI>() : nullptr;
    }

    TestWorld world{TestWorld::repo_content_dir};
    GameObject* player = nullptr;
    GameObject* bar_object = nullptr;
    Slider* bar = nullptr;
    GameObject* hint = nullptr;
    CanBari* exp = nullptr;
    GameObject* point = nullptr;
    std::vector<GameObject*> markers;
    CaptureSystem* zone = nullptr;
    Subscription finals;
    int final_events = 0;
};

TEST(CaptureSystem, StayingTheCaptureTimeCapturesForGood) {
    Zone z(10, 100);
    EXPECT_EQ(z.shown(), "0");
    EXPECT_EQ(z.zone->canBari.get(), z.exp);
    z.go(inside);
    EXPECT_TRUE(z.zone->spawnerActive);
    EXPECT_TRUE(z.bar_object->active_self());
    EXPECT_EQ(z.shown(), "1");
    z.world.seconds(5);
    EXPECT_GT(z.bar->value(), 50.0f);  // eased out: past half way at half time
    EXPECT_LT(z.bar->value(), 100.0f);
    z.world.seconds(5.1);
    EXPECT_TRUE(z.zone->captured());
    EXPECT_FLOAT_EQ(z.bar->value(), 100.0f);
    EXPECT_EQ(z.world.rt.log().count("Captured"), 1u);
    EXPECT_EQ(z.final_events, 1);
    EXPECT_FALSE(z.zone->spawnerActive);
    EXPECT_FALSE(z.zone->get_component<BoxCollider>()->enabled());
    EXPECT_EQ(z.shown(), "2");

    // Switching the collider off reports the player's exit; the captured zone ignores it, and
    // leaving and coming back does nothing either.
    z.world.frames(3);
    EXPECT_EQ(z.shown(), "2");
    EXPECT_FLOAT_EQ(z.bar->value(), 100.0f);
    z.go(outside);
    z.go(inside);
    z.world.seconds(3.5);
    EXPECT_TRUE(z.bar_object->active_self());
    z.world.seconds(0.6);  // CloseSlider, 4 s after the capture
    EXPECT_FALSE(z.bar_object->active_self());
    EXPECT_FALSE(z.hint->active_self());
    EXPECT_FLOAT_EQ(z.bar->value(), 0.0f);
    EXPECT_EQ(z.final_events, 1);
    EXPECT_EQ(z.shown(), "2");
}

TEST(CaptureSystem, LeavingAFrameBeforeTheEndStartsOver) {
    Zone z(4, 100);
    z.go(inside);
    while (z.bar->value() < 99.9f) z.world.frames();  // the last frame before the bar is full
    ASSERT_FALSE(z.zone->captured());
    z.player->transform().set_position(outside);
    z.world.frames();
    EXPECT_FALSE(z.zone->captured());
    EXPECT_FLOAT_EQ(z.bar->value(), 0.0f);
    EXPECT_FALSE(z.bar_object->active_self());
    EXPECT_EQ(z.shown(), "0");
    EXPECT_FALSE(z.zone->spawnerActive);
    z.world.seconds(2);
    EXPECT_FLOAT_EQ(z.bar->value(), 0.0f);  // the stopped tween writes no more
    EXPECT_EQ(z.final_events, 0);

    // Back in: the whole capture time again, from 0.
    z.go(inside);
    z.world.seconds(3.8);
    EXPECT_FALSE(z.zone->captured());
    z.world.seconds(0.3);
    EXPECT_TRUE(z.zone->captured());
    EXPECT_EQ(z.final_events, 1);
}

TEST(CaptureSystem, OnlyThePlayerTagStartsACapture) {
    Zone z;
    GameObject* soldier = z.world.make("Player");  // named Player, tagged Enemy
    soldier->set_tag("Enemy");
    soldier->add_component<SphereCollider>();
    soldier->transform().set_position(inside);
    z.world.frames(2);
    EXPECT_FALSE(z.zone->spawnerActive);
    EXPECT_EQ(z.shown(), "0");
    soldier->transform().set_position(outside);  // and its exit abandons nothing
    z.go(inside);
    z.world.frames(2);
    EXPECT_TRUE(z.zone->spawnerActive);
}

// The routine waits spawnTime from start and checks the flag only after each wait: the first
// soldier comes at the end of the wait under way when the player walks in.
TEST(CaptureSystem, FirstSoldierComesWithinOneSpawnTimeOfEntering) {
    const struct {
        double enter_at;  // seconds after the zone started
        double first_at;  // when its first soldier must be there
    } cases[] = {{0.5, 3.0}, {2.9, 3.0}, {3.2, 6.0}, {7.0, 9.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enter_at);
        Zone z(100, 3);
        const double started = z.world.rt.time();
        z.world.seconds(c.enter_at - (z.world.rt.time() - started));
        z.go(inside);
        const double entered = z.world.rt.time();
        while (z.zone->spawnedEnemies.empty() && z.world.rt.time() < entered + 10) z.world.frames();
        ASSERT_EQ(z.zone->spawnedEnemies.size(), 1u);
        const double waited = z.world.rt.time() - entered;
        EXPECT_GE(waited, 0.0);
        EXPECT_LE(waited, 3.0 + TestWorld::frame);
        EXPECT_NEAR(z.world.rt.time() - started, c.first_at, 2 * TestWorld::frame);
    }
}

TEST(CaptureSystem, SpawnedSoldiersHuntThePlayerFromTheSpawnPoint) {
    Zone z(100, 2);
    z.go(inside);
    z.world.seconds(2.1);
    ASSERT_EQ(z.zone->spawned_count(), 1);
    platform::MeleeAI* ai = z.soldier(0);
    ASSERT_NE(ai, nullptr);
    GameObject& body = ai->game_object();
    EXPECT_TRUE(body.compare_tag("Enemy"));
    EXPECT_EQ(body.parent(), nullptr);
    EXPECT_NEAR(body.transform().position().x, 3.0f, 0.5f);  // the agent may settle it on the mesh
    EXPECT_NEAR(body.transform().position().z, 4.0f, 0.5f);
    EXPECT_EQ(ai->current_target.get(), z.player);
    EXPECT_TRUE(ai->choose_targets_by_distance);
    EXPECT_FLOAT_EQ(ai->field_of_view, 150.0f);
    EXPECT_FLOAT_EQ(ai->max_detection_distance, 150.0f);
    EXPECT_FLOAT_EQ(ai->min_detection_distance, 150.0f);
    EXPECT_FLOAT_EQ(ai->patrol_speed, 1.5f);
    EXPECT_FLOAT_EQ(ai->wander_speed, 1.5f);
    EXPECT_FLOAT_EQ(ai->chase_speed, 1.5f);

    // One a cycle while the player stays; those made stay when the player leaves, and no more come.
    z.world.seconds(4);
    EXPECT_EQ(z.zone->spawned_count(), 3);
    z.go(outside);
    z.world.seconds(6);
    EXPECT_EQ(z.zone->spawned_count(), 3);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NE(z.soldier(i), nullptr) << i;
}

TEST(CaptureSystem, NothingToChooseFromSpawnsNothingAndTheRoutineGoesOn) {
    for (const bool no_templates : {true, false}) {
        SCOPED_TRACE(no_templates ? "no templates" : "no spawn points");
        Zone z(100, 1);
        if (no_templates) z.zone->enemyType.clear();
        else z.zone->spawnPoints.clear();
        z.go(inside);
        z.world.seconds(3.5);
        EXPECT_EQ(z.zone->spawned_count(), 0);
        EXPECT_TRUE(z.zone->spawnerActive);
        // The lists filled again: the very next cycle spawns.
        z.zone->enemyType = {TemplateAsset{"ZoneEnemy"}};
        z.zone->spawnPoints = {Ref<GameObject>(z.point)};
        z.world.seconds(1);
        EXPECT_EQ(z.zone->spawned_count(), 1);
    }
}

TEST(CaptureSystem, SurvivorsCountsTheLivingAndEachDeathAddsAPoint) {
    Zone z(100, 1);
    z.go(inside);
    z.world.seconds(4.1);
    ASSERT_EQ(z.zone->spawned_count(), 4);
    z.go(outside);
    z.soldier(0)->get_component<platform::HealthComponent>()->take_damage(1000);  // dead before the count
    z.world.rt.destroy(&z.soldier(1)->game_object());                             // removed from the scene
    GameObject* stranger = z.world.make("Stranger");                              // no MeleeAI
    z.zone->spawnedEnemies.emplace_back(stranger);
    z.world.frames();

    z.zone->Survivors();
    EXPECT_EQ(z.zone->experienceReq, 2);
    EXPECT_FLOAT_EQ(z.exp->experienceBase, 2.0f);
    EXPECT_TRUE(z.hint->active_self());

    // A second run counts the same two again, and hooks each of them a second time.
    z.zone->Survivors();
    EXPECT_EQ(z.zone->experienceReq, 4);
    EXPECT_FLOAT_EQ(z.exp->experienceBase, 4.0f);
    z.soldier(2)->get_component<platform::HealthComponent>()->take_damage(1000);
    EXPECT_FLOAT_EQ(z.exp->experience_points(), 2.0f);
    z.soldier(3)->get_component<platform::HealthComponent>()->take_damage(1000);
    EXPECT_FLOAT_EQ(z.exp->experience_points(), 4.0f);
}

TEST(CaptureSystem, SurvivorsWithNoneAliveSetsTheGoalAsCounted) {
    Zone z;
    z.zone->Survivors();
    EXPECT_EQ(z.zone->experienceReq, 0);
    EXPECT_FLOAT_EQ(z.exp->experienceBase, 0.0f);
}

// A sleeping group: a soldier and a marker as direct children, the same again one level deeper.
struct Group {
    Group(bool ai, bool markers) {
        root = world.make("Camp");
        root->set_active(false);  // its EventForAll must awake with its fields set
        child = world.make("Guard", root);
        grandchild = world.make("Scout", child);
        for (GameObject* o : {child, grandchild}) {
            o->add_component<platform::MeleeAI>();
            o->add_component<platform::AIStateMachine>();
            o->add_component<platform::MapMarker>();
        }
        for (Component* c : grandchild->components()) c->set_enabled(false);
        // What it will wake starts asleep, as scene data writes it ("enabled": false).
        if (ai) child->get_component<platform::MeleeAI>()->set_enabled(false);
        if (ai) child->get_component<platform::AIStateMachine>()->set_enabled(false);
        if (markers) child->get_component<platform::MapMarker>()->set_enabled(false);
        auto* e = root->add_component<EventForAll>();
        e->AIActivate = ai;
        e->mapMarkerActivate = markers;
        e->time = 2;
        root->set_active(true);
    }
    static bool on(const GameObject* o, bool ai) {
        if (ai)
            return o->get_component<platform::MeleeAI>()->enabled() &&
                   o->get_component<platform::AIStateMachine>()->enabled();
        return o->get_component<platform::MapMarker>()->shown();
    }
    TestWorld world;
    GameObject* root = nullptr;
    GameObject* child = nullptr;
    GameObject* grandchild = nullptr;
};

TEST(EventForAll, WakesItsDirectChildrenAfterItsTime) {
    const struct { bool ai, markers; } cases[] = {{true, true}, {true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.ai ? "AI" : "") + (c.markers ? " markers" : ""));
        Group g(c.ai, c.markers);
        g.world.frames();
        EXPECT_EQ(Group::on(g.child, true), !c.ai);  // asleep only where it will wake them
        EXPECT_EQ(Group::on(g.child, false), !c.markers);
        g.world.seconds(1.9);
        EXPECT_EQ(Group::on(g.child, true), !c.ai);
        EXPECT_EQ(Group::on(g.child, false), !c.markers);
        g.world.seconds(0.2);
        EXPECT_TRUE(Group::on(g.child, true));
        EXPECT_TRUE(Group::on(g.child, false));
        EXPECT_FALSE(Group::on(g.grandchild, true));
        EXPECT_FALSE(Group::on(g.grandchild, false));
    }
}

TEST(EventForAll, AWokenSoldierThinks) {
    Group g(true, false);
    auto* ai = g.child->get_component<platform::MeleeAI>();
    g.world.seconds(1);
    EXPECT_EQ(g.child->get_component<platform::AIStateMachine>()->state(), "Idle");  // it has not thought
    g.world.seconds(1.5);
    EXPECT_TRUE(ai->started());
    EXPECT_EQ(g.child->get_component<platform::AIStateMachine>()->state(), "Wander");
}

TEST(MapMarker, ShownWhileOnAndItsObjectActiveFollowingTheObject) {
    TestWorld w;
    auto* a = w.make_with<platform::MapMarker>("Tower");
    auto* b = w.make_with<platform::MapMarker>("Camp");
    GameObject* c_object = w.make("Hidden");
    c_object->add_component<platform::MapMarker>()->set_enabled(false);  // as "enabled": false writes it
    EXPECT_FALSE(c_object->get_component<platform::MapMarker>()->shown());
    b->label = "Camp of the raiders";
    w.frames();
    a->game_object().transform().set_position({5, 0, -2});
    std::vector<platform::MapMarker*> on = platform::MapMarker::shown_markers(w.rt);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(on[0], a);
    EXPECT_EQ(on[1], b);
    EXPECT_EQ(on[0]->world_position(), glm::vec3(5, 0, -2));
    EXPECT_EQ(on[0]->map_label(), "Tower");
    EXPECT_EQ(on[1]->map_label(), "Camp of the raiders");

    b->game_object().set_active(false);
    a->hide();
    c_object->get_component<platform::MapMarker>()->show();
    on = platform::MapMarker::shown_markers(w.rt);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0]->name(), "Hidden");
}

}  // namespace zones_test
