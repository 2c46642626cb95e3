/*
 * Drives a player built in code through walking, riding, death, swimming, messages and combat.
 * Each test sets named axes and buttons or moves objects, runs frames or seconds, and then reads
 * positions, event counts and component state. The riding flag and the inventory decide which
 * actions are open, so the tests switch them between steps. Input stays as set until it is
 * changed, so a step that must not affect the next one has to clear it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "platform/CombatInput.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/ItemInventory.hpp"
#include "platform/PlayerBow.hpp"
#include "platform/PlayerCharacter.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using namespace platform;
using steppe_test::TestWorld;

namespace {

struct Player : ::testing::Test {
    TestWorld w{TestWorld::repo_content_dir};
    GameObject* player = nullptr;
    PlayerCharacter* pc = nullptr;
    HealthComponent* health = nullptr;

    // Runs a frame at the end, so the components have been through an update before a test body
    // acts on them.
    void SetUp() override {
        player = w.make("Player");
        player->set_tag("Player");
        player->add_component<CapsuleCollider>();
        health = player->add_component<HealthComponent>();
        pc = player->add_component<PlayerCharacter>();
        w.frames();
    }
    // A trigger box 4 wide around the given point, reaching 2 to each side: at x 10 it covers 8 to
    // 12.
    GameObject* water(const glm::vec3& at) {
        auto* o = w.make("Water");
        o->transform().set_position(at);
        auto* box = o->add_component<BoxCollider>();
        box->is_trigger = true;
        box->size = {4, 4, 4};
        return o;
    }
};

TEST_F(Player, WalksAndSprintsRelativeToTheCameraHeading) {
    const struct {
        const char* what;
        // A negative yaw means that the row has no camera, and forward is then world +Z.
        float camera_yaw;  // degrees about +Y; the camera looks along its +Z
        glm::vec2 axes;
        bool sprint;
        glm::vec3 moved;  // after 1 second
    } cases[] = {
        {"no camera, forward", -1, {0, 1}, false, {0, 0, 3}},
        {"camera turned to +X, forward", 90, {0, 1}, false, {3, 0, 0}},
        {"camera turned to +X, right", 90, {1, 0}, false, {0, 0, -3}},
        {"diagonal is capped at full speed", -1, {1, 1}, false, {3 * 0.70710678f, 0, 3 * 0.70710678f}},
        {"sprint", -1, {0, 1}, true, {0, 0, 6}},
    };
    // Walking covers 3 units in the second and sprinting 6. The diagonal (1, 1) is shortened to
    // length 1, so each axis gets 3 * 0.7071, about 2.12, rather than 3.
    for (const auto& c : cases) {
        GameObject* cam = nullptr;
        if (c.camera_yaw >= 0) {
            cam = w.make("Cam");
            cam->set_tag("MainCamera");
            cam->add_component<Camera>();
            cam->transform().set_rotation(glm::angleAxis(glm::radians(c.camera_yaw), glm::vec3(0, 1, 0)));
        }
        // The row before has walked the player away, and the expected values are measured from the
        // origin.
        player->transform().set_position({0, 0, 0});
        w.rt.input().set_axis("Horizontal", c.axes.x);
        w.rt.input().set_axis("Vertical", c.axes.y);
        w.rt.input().set_button("Sprint", c.sprint);
        w.frames(60);
        const glm::vec3 p = player->transform().position();
        EXPECT_NEAR(p.x, c.moved.x, 1e-3) << c.what;
        EXPECT_NEAR(p.z, c.moved.z, 1e-3) << c.what;
        w.rt.input().set_axis("Horizontal", 0);
        w.rt.input().set_axis("Vertical", 0);
        // The camera has to go before the next row, which may want none or tag its own as
        // MainCamera.
        if (cam) w.rt.destroy(cam);
        w.frames();
    }
}

TEST_F(Player, TheDeadAndTheRidingDoNotWalk) {
    // Forward stays held through both halves, so only riding and then death can be what keeps the
    // player in place.
    w.rt.input().set_axis("Vertical", 1);
    pc->riding = true;
    w.frames(30);
    EXPECT_EQ(player->transform().position(), glm::vec3(0));
    pc->riding = false;
    // No frame runs between clearing riding and the fatal damage, so the player gets no chance to
    // take a step alive and on foot.
    health->take_damage(1000);
    EXPECT_TRUE(pc->dead());
    w.frames(30);
    EXPECT_EQ(player->transform().position(), glm::vec3(0));
}

TEST_F(Player, TheMessageLineFadesAfterItsRealSeconds) {
    pc->ShowMessage("Health is Full");
    w.rt.set_time_scale(0);  // a paused menu does not keep it up
    // The two waits bracket the message's life: still there after 1.9 s, gone after 2.1 s.
    w.seconds(1.9);
    EXPECT_EQ(pc->message(), "Health is Full");
    w.seconds(0.2);
    EXPECT_EQ(pc->message(), "");
}

TEST_F(Player, WaterStartsAndEndsSwimmingOnceAndTheUnderWaterCallSkipsRiders) {
    int starts = 0, ends = 0, under = 0;
    auto s1 = pc->on_swim_start.add_listener([&] { ++starts; });
    auto s2 = pc->on_swim_end.add_listener([&] { ++ends; });
    auto s3 = pc->on_under_water.add_listener([&] { ++under; });
    water({10, 0, 0});
    auto* pool2 = water({13, 0, 0});  // overlapping pools are one stretch of water
    // This pool has the tag but another name, while the first has the name alone. Either must
    // count as water.
    pool2->set_tag("Water");
    pool2->set_name("Lake");
    w.frames(2);
    EXPECT_FALSE(pc->swimming());

    player->transform().set_position({10, 0, 0});
    w.frames(2);
    player->transform().set_position({12, 0, 0});  // in both
    w.frames(2);
    // Leaves the first pool while still inside the second, which covers x 11 to 15. Leaving one of
    // two pools must not end the swim or start a new one.
    player->transform().set_position({14, 0, 0});  // only the tagged one
    w.frames(2);
    EXPECT_TRUE(pc->swimming());
    EXPECT_EQ(starts, 1);
    w.seconds(4.05);
    EXPECT_EQ(under, 2);
    // Still in the water for another 4 s, long enough for two more calls if riding did not hold
    // them back.
    pc->riding = true;
    w.seconds(4.0);
    EXPECT_EQ(under, 2) << "no under-water callback while mounted";
    pc->riding = false;

    player->transform().set_position({30, 0, 0});
    w.frames(2);
    EXPECT_FALSE(pc->swimming());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(starts, 1);
}

TEST_F(Player, TheBowAimsWhileHeldAndItsArrowsHurtWhatTheyHit) {
    auto* inv = player->add_component<ItemInventory>();
    player->add_component<CombatInput>();
    auto* bow = player->add_component<PlayerBow>();
    int shots = 0;
    auto sub = bow->on_shot.add_listener([&] { ++shots; });
    auto* enemy = w.make("Enemy1");
    // Straight ahead of the player, who faces +Z, so an arrow shot without turning meets it.
    enemy->transform().set_position({0, 1.5f, 6});
    enemy->add_component<CapsuleCollider>();
    auto* enemy_health = enemy->add_component<HealthComponent>();
    w.frames();

    w.rt.input().set_button("LT", true);
    w.frames();
    EXPECT_FALSE(bow->aiming()) << "a sword in hand: no aim";
    // The last argument also puts the item in hand: the bow aims one frame later without a
    // separate equip call.
    inv->add_item(20, 1, true);
    w.frames();
    EXPECT_TRUE(bow->aiming());

    w.rt.input().set_button("RT", true);
    w.frames();
    // Let go after one frame, so the press stands for a single shot.
    w.rt.input().set_button("RT", false);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(w.rt.count_with_tag("Arrow"), 1u);
    w.seconds(0.5);
    EXPECT_FLOAT_EQ(enemy_health->current_health(), 75);
    EXPECT_EQ(w.rt.count_with_tag("Arrow"), 0u) << "spent on the hit";

    // No frame runs before the check, so aiming() has to look at the riding flag when it is asked.
    pc->riding = true;
    EXPECT_FALSE(bow->aiming()) << "on horseback the mounted bow aims, not this one";
    pc->riding = false;
    player->get_component<CombatInput>()->set_enabled(false);
    w.frames();
    EXPECT_FALSE(bow->aiming()) << "combat input disabled behind a menu";
    // A direct call is refused as well, not only the button.
    EXPECT_FALSE(bow->shoot());
    player->get_component<CombatInput>()->set_enabled(true);

    // Facing away makes the arrow miss, so the count below can only return to zero through the
    // arrow's lifetime.
    player->transform().look_at({0, 0, -10});  // away from the enemy
    w.frames();
    EXPECT_TRUE(bow->shoot());
    EXPECT_FALSE(bow->shoot()) << "still reloading";
    w.seconds(5.1);
    EXPECT_EQ(w.rt.count_with_tag("Arrow"), 0u) << "an arrow that hits nothing ends after its lifetime";
    // One shot came from the button and one from the direct call; the two refused calls raised no
    // event.
    EXPECT_EQ(shots, 2);
}

// Melee attacks wait while a bow aims: the aim button held with a bow in hand, or on horseback
// (the mounted bow aims). On foot with a sword in hand (or nothing) a held aim button holds
// nothing back. Rows: the item drawn (-1: none), riding, the aim button, whether a press of the
// weak button starts an attack.
TEST_F(Player, AHeldAimButtonHoldsMeleeBackOnlyWhileABowAims) {
    auto* inv = player->add_component<ItemInventory>();
    auto* input = player->add_component<CombatInput>();
    const struct {
        int item;
        bool riding;
        bool aim;
        bool attacks;
    } rows[] = {{20, false, true, false}, {23, false, true, true}, {-1, false, true, true},
                {20, false, false, true}, {23, true, true, false}, {23, true, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << "item " << row.item << (row.riding ? ", riding" : "") << (row.aim ? ", aim held" : ""));
        pc->riding = row.riding;
        // Empties the slot first, so that a row with item -1 does not keep the weapon of the row
        // before.
        inv->unequip(0, true);
        if (row.item >= 0) inv->equip(inv->add_item(row.item, 1, false), 0, true, true);
        // The aim button gets a frame of its own before the attack press, so the bow is already
        // aiming, or not, when the press arrives.
        w.rt.input().set_button("LT", row.aim);
        w.frames();
        // The counter runs on over the rows, so each row compares against its own starting value.
        const int before = input->attacks_started();
        w.rt.input().set_button("RB", true);
        w.frames();
        w.rt.input().set_button("RB", false);
        EXPECT_EQ(input->attacks_started() - before, row.attacks ? 1 : 0);
        w.seconds(1.0);  // the attack ends
    }
}

}  // namespace
