// One-shot triggers, the door, the breakable, the distance watch and the follower.
#include <gtest/gtest.h>

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/anim/ClipPlayer.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/Camera.hpp"
#include "support/TestWorld.hpp"
#include "game/world/ColEnt.hpp"
#include "game/world/ColEntOtherTag.hpp"
#include "game/world/Door.hpp"
#include "game/world/FollowSteahlt.hpp"
#include "game/world/FollowTarget.hpp"
#include "game/world/Fracture.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace triggers_test {

// Visitors wait here so that entering a trigger at the origin is a deliberate move by the test.
const glm::vec3 far_away{50, 0, 0};

// A visitor with a collider, parked far from the trigger at the origin until it walks in.
GameObject* visitor(TestWorld& w, const std::string& name, const std::string& tag) {
    GameObject* o = w.make(name);
    o->set_tag(tag);
    o->add_component<SphereCollider>();
    // The move comes before a frame has run, so physics never sees the new collider at its
    // starting position.
    o->transform().set_position(far_away);
    return o;
}

// Jumps to the origin in one move, with no path between, then runs two frames so that a physics
// step sees the new position and the handlers have run before the caller checks.
void walk_in(TestWorld& w, GameObject* o) {
    o->transform().set_position({0, 0, 0});
    w.frames(2);
}

// Builds an object with a trigger box and the component under test. No frame runs here, so callers
// can still set fields and listeners before the component starts.
template <class T> T* trigger(TestWorld& w, const std::string& name) {
    GameObject* o = w.make(name);
    o->add_component<BoxCollider>()->is_trigger = true;
    return o->add_component<T>();
}

// Hero matches by tag alone and Player by name alone. The lowercase player must not fire, which
// pins the name comparison as case-sensitive.
TEST(ColEnt, ThePlayerByNameOrTagFiresItOnce) {
    const struct {
        const char* name;
        const char* tag;
        bool fires;
    } cases[] = {
        {"Hero", "Player", true}, {"Player", "Untagged", true}, {"Soldier", "Enemy", false}, {"player", "Ally", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.tag);
        TestWorld w;
        auto* col = trigger<ColEnt>(w, "Gate");
        // Firing destroys the gate, which leaves col dangling. The Ref reads empty after that, so
        // later checks go through it and never through col.
        const Ref<GameObject> gate(&col->game_object());
        int fired = 0;
        Subscription s = col->OnEnter.add_listener([&] { ++fired; });
        GameObject* v = visitor(w, c.name, c.tag);
        GameObject* second = visitor(w, c.name, c.tag);
        v->transform().set_position({0, 0, 0});
        second->transform().set_position({0.2f, 0, 0});  // two enter in the same step
        w.frames(2);
        // Both visitors qualify and overlap in the same step, yet the count must be 1: the first
        // entry has to block the second even before the object is gone.
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(gate), !c.fires);
        // A second entry finds nothing to fire.
        v->transform().set_position(far_away);
        w.frames(2);
        walk_in(w, v);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
    }
}

TEST(ColEnt, DestroyerRemovesItWithoutFiring) {
    TestWorld w;
    auto* col = trigger<ColEnt>(w, "Gate");
    const Ref<GameObject> gate(&col->game_object());
    int fired = 0;
    Subscription s = col->OnEnter.add_listener([&] { ++fired; });
    // Called before a visitor comes near, so a gate that vanishes here cannot have been removed by
    // an entry.
    col->Destroyer();
    walk_in(w, visitor(w, "Hero", "Player"));
    EXPECT_FALSE(gate);
    EXPECT_EQ(fired, 0);
}

TEST(ColEntOtherTag, FiresForTheNameOrTheTag) {
    const struct {
        const char* tag_field;
        const char* name;
        const char* tag;
        bool fires;
    } cases[] = {{"Enemy", "Soldier", "Enemy", true},
                 {"Enemy", "Enemy", "Untagged", true},
                 {"Enemy", "Hero", "Player", false},
                 {"", "Hero", "Untagged", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag_field) + ": " + c.name + " / " + c.tag);
        TestWorld w;
        auto* col = trigger<ColEntOtherTag>(w, "Ambush");
        // The name or tag to match is data on the component, unlike ColEnt, so it is set before
        // the first frame.
        col->Tag = c.tag_field;
        const Ref<GameObject> ambush(&col->game_object());
        int fired = 0;
        Subscription s = col->OnEnter.add_listener([&] { ++fired; });
        walk_in(w, visitor(w, c.name, c.tag));
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(ambush), !c.fires);
    }
}

// A closed door and its separate trigger, ready for a visitor. The world is declared before the
// Ref, so it is destroyed after it.
struct Gate {
    Gate() {
        leaf = w.make("Leaf");
        clips = leaf->add_component<ClipPlayer>();
        clips->clips = {{"Closed", 1.0f, true}, {"Open", 1.5f, false}};
        clips->clip = "Closed";
        door = trigger<Door>(w, "DoorTrigger");
        // Doro names the clip to play and Dor is the object whose ClipPlayer plays it, so the name
        // must match an entry in clips.
        door->Doro = "Open";
        door->Dor = leaf;
        trigger_object = &door->game_object();
        // Lets the components start before a visitor arrives.
        w.frames();
    }
    TestWorld w;
    GameObject* leaf = nullptr;
    ClipPlayer* clips = nullptr;
    Door* door = nullptr;
    Ref<GameObject> trigger_object;
};

TEST(Door, SomethingNotTaggedPlayerLeavesItShut) {
    Gate g;
    walk_in(g.w, visitor(g.w, "Player", "Enemy"));  // the name is not enough
    EXPECT_TRUE(g.trigger_object);
    EXPECT_FALSE(g.clips->is_playing("Open"));
    EXPECT_FALSE(g.w.logged("Degdi"));
}

TEST(Door, ThePlayerOpensItOnceByTriggerOrContact) {
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "a solid contact" : "the trigger");
        Gate g;
        // With the flag off, the same box reports a collision instead of a trigger entry, and both
        // routes must open the door.
        if (solid) g.door->get_component<BoxCollider>()->is_trigger = false;
        GameObject* hero = visitor(g.w, "Hero", "Player");
        // Gravity is off so that the hero does not drop away from the box during the two frames.
        if (solid) hero->add_component<Rigidbody>()->use_gravity = false;
        walk_in(g.w, hero);
        EXPECT_TRUE(g.clips->is_playing("Open"));
        EXPECT_EQ(g.w.rt.log().count("Degdi"), 1u);
        // Only the trigger object goes. The leaf is a separate object and must outlive it.
        EXPECT_FALSE(g.trigger_object);
        EXPECT_TRUE(g.leaf->alive());  // the door stays, open
    }
}

// Checks that speed falls with mass and that direction follows each piece's own rotation, not the
// parent's.
TEST(Fracture, PiecesBurstAlongTheirOwnForwardAtStart) {
    TestWorld w;
    GameObject* main = w.make("Barrel");
    auto* f = w.make_with<Fracture>("BarrelBroken");
    f->mainObject = main;
    const struct {
        float yaw;  // degrees
        float mass;
    } pieces[] = {{0, 1}, {90, 2}, {180, 5}};
    std::vector<Rigidbody*> bodies;
    for (const auto& p : pieces) {
        GameObject* o = w.make("Piece", &f->game_object());
        o->transform().set_rotation(glm::angleAxis(glm::radians(p.yaw), glm::vec3(0, 1, 0)));
        auto* rb = o->add_component<Rigidbody>();
        rb->mass = p.mass;
        rb->use_gravity = false;
        bodies.push_back(rb);
        f->rigidbodies.emplace_back(rb);
    }
    // This piece is destroyed before the first frame, so its entry in rigidbodies is already empty
    // when the burst runs. It must be skipped without costing the other pieces their push.
    GameObject* gone = w.make("GonePiece");
    f->rigidbodies.emplace_back(gone->add_component<Rigidbody>());
    w.rt.destroy(gone);
    w.frames(3);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        // Speed is 650 / mass * 0.02, so masses 1, 2 and 5 give 13, 6.5 and 2.6. Yaw keeps forward
        // horizontal, so x and z are enough to compare.
        const glm::vec3 expected = bodies[i]->transform().forward() * (650.0f / pieces[i].mass * 0.02f);
        EXPECT_NEAR(bodies[i]->velocity.x, expected.x, 1e-3f);
        EXPECT_NEAR(bodies[i]->velocity.z, expected.z, 1e-3f);
    }
    // Both Refs are taken before the call, because Destroy removes the Fracture's own object too
    // and f must not be used afterwards. No frame runs in between, so they must read empty at
    // once.
    const Ref<GameObject> main_ref(main), broken(&f->game_object());
    f->Destroy();
    EXPECT_FALSE(main_ref);
    EXPECT_FALSE(broken);
}

// Two objects set apart along x, with a counter for each event. The listeners capture this, so a
// Watch must stay where it was built. The subscriptions are declared after the world and are
// released before it.
struct Watch {
    Watch(int min_dist, int max_dist, float apart) {
        a = w.make("Leader");
        b = w.make("Follower");
        b->transform().set_position({apart, 0, 0});
        watch = w.make_with<FollowSteahlt>("Watch");
        watch->FollowingObj = a;
        watch->FollowerObj = b;
        watch->MinDist = min_dist;
        watch->MaxDist = max_dist;
        subs[0] = watch->ArrivedMinDistance.add_listener([this] { ++near; });
        subs[1] = watch->ArrivedMaxDistance.add_listener([this] { ++far; });
    }
    TestWorld w;
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    FollowSteahlt* watch = nullptr;
    Subscription subs[2];
    int near = 0, far = 0;
};

// Both limits are inclusive: near fires at distance <= MinDist and far at distance >= MaxDist.
// With limits 8 and 3 at distance 5, 5 <= 8 and 5 >= 3 both hold, so one check fires both.
TEST(FollowSteahlt, EachCheckFiresWhatHoldsFirstAfterThreeSecondsThenEvery035) {
    const struct {
        int min_dist, max_dist;
        float apart;
        int near, far;  // per check
    } cases[] = {
        {2, 10, 12, 0, 1}, {2, 10, 10, 0, 1}, {2, 10, 5, 0, 0},
        {2, 10, 2, 1, 0},  {5, 5, 5, 1, 1},  // MinDist == MaxDist: both in one check
        {8, 3, 5, 1, 1},                     // MinDist > MaxDist: both
        {8, 3, 9, 0, 1},   {8, 3, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min_dist) + ".." + std::to_string(c.max_dist) + " at " + std::to_string(c.apart));
        Watch s(c.min_dist, c.max_dist, c.apart);
        s.w.seconds(2.9);
        EXPECT_EQ(s.near + s.far, 0);
        s.w.seconds(0.15);  // the first check, at 3 s
        EXPECT_EQ(s.near, c.near);
        EXPECT_EQ(s.far, c.far);
        // This brings the clock to about 4.45 s. Checks fall at 3, 3.35, 3.7, 4.05 and 4.4 s, five
        // in all, and the next is not due until 4.75 s.
        s.w.seconds(0.35 * 4);  // four more
        EXPECT_EQ(s.near, 5 * c.near);
        EXPECT_EQ(s.far, 5 * c.far);
    }
}

TEST(FollowSteahlt, AMissingObjectMakesTheCheckDoNothing) {
    Watch s(100, 0, 3);  // both would fire
    // The follower goes before the first check at 3 s, so the checks up to 4 s all run with one
    // end missing.
    s.w.rt.destroy(s.b);
    s.w.seconds(4);
    EXPECT_EQ(s.near + s.far, 0);
}

TEST(FollowTarget, KeepsItsOffsetFromTheTargetLeavingTheRotationAlone) {
    TestWorld w;
    GameObject* target = w.make("Rider");
    target->transform().set_position({1, 0, 1});
    auto* f = w.make_with<FollowTarget>("Banner");
    f->transform().set_position({1, 3, -1});
    const glm::quat turned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
    f->transform().set_rotation(turned);
    f->target = target;
    // The offset is taken on this first frame, so both positions and the target must be set before
    // it.
    w.frames();
    EXPECT_TRUE(f->enable);
    // The offset is target minus follower: (1, 0, 1) - (1, 3, -1) = (0, -3, 2).
    EXPECT_EQ(f->playerOffset, glm::vec3(0, -3, 2));
    target->transform().set_position({10, 1, 5});
    // Turning the target must neither swing the offset around it nor turn the follower.
    target->transform().set_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    w.frames();
    // The position is target minus offset: (10, 1, 5) - (0, -3, 2) = (10, 4, 3).
    EXPECT_EQ(f->transform().position(), glm::vec3(10, 4, 3));
    EXPECT_NEAR(glm::dot(f->transform().rotation(), turned), 1.0f, 1e-5f);
    w.rt.destroy(target);
    w.frames(2);
    EXPECT_EQ(f->transform().position(), glm::vec3(10, 4, 3));  // left where it was
}

// With no target set, the main camera is adopted even when enable is false, but it is followed
// only when enable is true. Without a camera, the message is logged and enable ends up false
// whatever it was.
TEST(FollowTarget, WithoutATargetTheMainCameraOrNothing) {
    const struct {
        bool camera, enable;
        bool follows;
    } cases[] = {{false, true, false}, {false, false, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.camera ? "camera" : "no camera") + (c.enable ? ", enabled" : ""));
        TestWorld w;
        GameObject* cam = nullptr;
        if (c.camera) {
            cam = w.make("MainCamera");
            cam->set_tag("MainCamera");
            cam->add_component<Camera>();
            cam->transform().set_position({0, 5, -5});
        }
        auto* f = w.make_with<FollowTarget>("Compass");
        f->enable = c.enable;
        w.frames();
        EXPECT_EQ(w.logged("FollowTarget needs a target to be assigned"), !c.camera);
        EXPECT_EQ(f->target.get(), cam);
        EXPECT_EQ(f->enable, c.camera && c.enable);
        // The follower stands at the origin, so the offset equals the camera's position. When it
        // does not follow, the offset stays zero although the target is set.
        EXPECT_EQ(f->playerOffset, c.follows ? glm::vec3(0, 5, -5) : glm::vec3(0));
        if (cam) cam->transform().set_position({4, 5, -5});
        w.frames();
        // The camera moved 4 along x, so following gives (4, 5, -5) - (0, 5, -5) = (4, 0, 0).
        EXPECT_EQ(f->transform().position(), c.follows ? glm::vec3(4, 0, 0) : glm::vec3(0));
    }
}

}  // namespace triggers_test
