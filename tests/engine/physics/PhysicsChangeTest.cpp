// What the physics keeps from step to step (world shapes of colliders that did not move, each
// collider's rigidbody, the sorted sweep list, pairs) must follow every change made between steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"

using namespace engine;
using steppe_test::Calls;
using steppe_test::PhysicsFixture;
using steppe_test::PhysicsSpy;

namespace {

class PhysicsChanges : public PhysicsFixture {};

// A still collider, left alone for a few steps, is then changed by code: the next step must see
// its new shape. Gate (a trigger box at the origin) and Post (a solid sphere at x = 3) start apart.
TEST_F(PhysicsChanges, StillColliderChangedByCodeIsSeenAtTheNextStep) {
    struct Case {
        const char* name;
        std::function<void(BoxCollider& gate, GameObject& holder)> change;
        glm::vec3 size{1.0f};  // the gate's, from the start
    };
    const std::vector<Case> cases = {
        {"set_position",
         [](BoxCollider& g, GameObject&) {
             g.transform().set_position({2.5f, 0, 0});
         }},
        {"set_local_position",
         [](BoxCollider& g, GameObject&) {
             g.transform().set_local_position({2.5f, 0, 0});
         }},
        {"translate",
         [](BoxCollider& g, GameObject&) {
             g.transform().translate({2.5f, 0, 0});
         }},
        {"rotate (a long box turned toward the post)",
         [](BoxCollider& g, GameObject&) {
             g.transform().rotate({0, 0, -90});
         },
         {0.2f, 5.5f, 0.2f}},
        {"set_local_scale",
         [](BoxCollider& g, GameObject&) {
             g.transform().set_local_scale({5, 1, 1});
         }},
        {"size field",
         [](BoxCollider& g, GameObject&) {
             g.size = {5, 1, 1};
         }},
        {"center field",
         [](BoxCollider& g, GameObject&) {
             g.center = {2.5f, 0, 0};
         }},
        {"parent moved",
         [](BoxCollider&, GameObject& holder) {
             holder.transform().set_position({2.5f, 0, 0});
         }},
        {"parent scaled",
         [](BoxCollider&, GameObject& holder) {
             holder.transform().set_local_scale({5, 1, 1});
         }},
        {"re-parented without keeping the world pose",
         [](BoxCollider& g, GameObject& holder) {
             GameObject* far = g.runtime().create_object("Far");
             far->transform().set_position({2.5f, 0, 0});
             holder.set_parent(far, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steppe_test::TestWorld w;
        Calls calls;
        GameObject* holder = w.make("Holder");
        GameObject* gate_object = w.make("Gate", holder);
        auto* gate = gate_object->add_component<BoxCollider>();
        gate->is_trigger = true;
        gate->size = c.size;
        gate_object->add_component<PhysicsSpy>()->out = &calls;
        GameObject* post = w.make("Post");
        post->transform().set_position({3, 0, 0});
        post->add_component<SphereCollider>();
        for (int i = 0; i < 3; ++i) w.rt.step(Runtime::fixed_delta);
        ASSERT_TRUE(calls.empty());
        c.change(*gate, *holder);
        w.rt.step(Runtime::fixed_delta);
        EXPECT_EQ(calls, (Calls{"Gate:enter:Post"}));
    }
}

TEST_F(PhysicsChanges, StillColliderMovedAwayGetsExitAndCapsuleFieldsCount) {
    auto* gate = shape<CapsuleCollider>("Gate", {0, 0, 0}, true);
    spy(gate);
    shape<SphereCollider>("Post", {0, 0, 0});
    physics_steps(2);
    EXPECT_EQ(take(), (Calls{"Gate:enter:Post", "Gate:stay:Post"}));
    gate->transform().set_position({10, 0, 0});
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:exit:Post"}));
    // Lying along x and long enough to reach back to the post.
    gate->direction = 0;
    physics_steps();
    EXPECT_TRUE(take().empty());
    gate->height = 22;
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:enter:Post"}));
}

// Crate and Wall are solids without a body: scenery, they never pair. Put under a cart with a
// body, the crate pairs with the wall; taken out again, it is scenery again.
TEST_F(PhysicsChanges, ColliderReparentedUnderABodyPairsAsPartOfIt) {
    spy(shape<BoxCollider>("Wall", {0, 0, 0}));
    auto* crate = shape<BoxCollider>("Crate", {0.5f, 0, 0});
    spy(crate);
    GameObject* cart = object("Cart", {0.5f, 0, 0});
    cart->add_component<Rigidbody>()->is_kinematic = true;
    spy(cart);
    physics_steps(2);
    EXPECT_TRUE(take().empty());

    crate->game_object().set_parent(cart);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Wall:collision:Crate", "Crate:collision:Wall", "Cart:collision:Wall"}));

    // Out again and under another cart: a new contact, reported to the new body's object.
    crate->game_object().set_parent(nullptr);
    physics_steps();
    EXPECT_TRUE(take().empty());
    GameObject* other_cart = object("OtherCart", {0.5f, 0, 0});
    spy(other_cart);
    crate->game_object().set_parent(other_cart);
    physics_steps();
    EXPECT_TRUE(take().empty());  // no body there yet
    other_cart->add_component<Rigidbody>()->is_kinematic = true;
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Wall:collision:Crate", "Crate:collision:Wall", "OtherCart:collision:Wall"}));
}

TEST_F(PhysicsChanges, CollidersOfOneBodyPairOnceOneIsTakenOut) {
    GameObject* rider = object("Rider", {0, 0, 0});
    rider->add_component<Rigidbody>()->is_kinematic = true;
    GameObject* hand = object("Hand", {0, 0, 0}, rider);
    auto* reach = hand->add_component<SphereCollider>();
    reach->is_trigger = true;
    spy(hand);
    object("Foot", {0, 0, 0}, rider)->add_component<SphereCollider>();
    physics_steps(2);
    EXPECT_TRUE(take().empty());
    hand->set_parent(nullptr);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Hand:enter:Foot"}));
}

// Foot rides Rider's body, touching the trigger Gate and the solid Wall.
class PhysicsBodyRemoval : public PhysicsFixture {
protected:
    GameObject* rider = nullptr;
    Rigidbody* body = nullptr;

    void SetUp() override {
        spy(shape<BoxCollider>("Gate", {-0.6f, 0, 0}, true));
        spy(shape<BoxCollider>("Wall", {0.6f, 0, 0}));
        rider = object("Rider", {0, 0, 0});
        body = rider->add_component<Rigidbody>();
        body->is_kinematic = true;
        spy(rider);
        object("Foot", {0, 0, 0}, rider)->add_component<SphereCollider>();
        physics_steps();
        EXPECT_EQ(take(),
                  (Calls{"Gate:enter:Foot", "Rider:enter:Gate", "Wall:collision:Foot", "Rider:collision:Wall"}));
    }
};

TEST_F(PhysicsBodyRemoval, DestroyedBodyLeavesItsCollidersAsScenery) {
    world.rt.destroy(body);
    physics_steps();  // the body is freed at the end of this frame, after its step
    take();
    physics_steps(2);
    // The trigger contact goes on without the body's object; the solid one is over (no hook).
    EXPECT_EQ(take(), (Calls{"Gate:stay:Foot", "Gate:stay:Foot"}));
    EXPECT_EQ(physics().contact_count(), 1u);
    body = rider->add_component<Rigidbody>();
    body->is_kinematic = true;
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:stay:Foot", "Rider:stay:Gate", "Wall:collision:Foot", "Rider:collision:Wall"}));
}

TEST_F(PhysicsBodyRemoval, BodyDestroyedMidFrameStopsCountingAtOnce) {
    // Two steps in one frame; a callback of the first destroys the body and puts a rock (scenery)
    // on the foot: in the second the foot is scenery too, so the rock reports nothing.
    auto* rock = shape<BoxCollider>("Rock", {0, 5, 0});
    rock->size = {0.1f, 0.5f, 0.1f};
    spy(rock);
    int reports = 0;
    rider->get_component<PhysicsSpy>()->react = [&](PhysicsSpy&, std::string_view, Collider&) {
        if (++reports > 1) return;
        world.rt.destroy(body);
        rock->transform().set_position({0, 0.7f, 0});
    };
    world.rt.step(2 * Runtime::fixed_delta);
    EXPECT_EQ(take(), (Calls{"Gate:stay:Foot", "Rider:stay:Gate", "Gate:stay:Foot"}));
}

TEST_F(PhysicsBodyRemoval, DisabledBodyStillOwnsItsColliders) {
    body->set_enabled(false);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:stay:Foot", "Rider:stay:Gate"}));
}

// Forty doomed triggers, each touching a partner that stays; the first also reaches the second
// partner and the second doomed one, and a pair apart touches only each other. All go in one
// frame, as objects or as components.
TEST_F(PhysicsChanges, ManyDestroyedInOneFrameEachPartnerGetsItsExit) {
    std::vector<GameObject*> doomed;
    for (int i = 0; i < 40; ++i) {
        const float x = static_cast<float>(i) * 5.0f;
        spy(shape<SphereCollider>("Partner" + std::to_string(i), {x, 0, 0}));
        auto* d = shape<BoxCollider>("Doomed" + std::to_string(i), {x + (i == 0 ? 2.5f : 0.3f), 0, 0}, true);
        if (i == 0) d->size = {6, 1, 1};
        spy(d);
        doomed.push_back(&d->game_object());
    }
    auto* lonely = shape<SphereCollider>("Lonely", {-50, 0, 0}, true);
    auto* lonely_partner = shape<SphereCollider>("LonelyPartner", {-50, 0, 0}, true);
    physics_steps();
    take();
    const std::size_t contacts = physics().contact_count();
    EXPECT_EQ(contacts, 40u + 2u + 1u);

    for (std::size_t i = 0; i < doomed.size(); ++i) {
        if (i % 2) world.rt.destroy(doomed[i]);
        else world.rt.destroy(doomed[i]->get_component<BoxCollider>());
    }
    world.rt.destroy(&lonely_partner->game_object());
    world.rt.destroy(&lonely->game_object());
    world.frames(1);  // a frame without a physics step: the exits come at its end

    Calls got = take();
    std::sort(got.begin(), got.end());
    Calls want;
    for (int i = 0; i < 40; ++i) want.push_back("Partner" + std::to_string(i) + ":exit:Doomed" + std::to_string(i));
    want.push_back("Partner1:exit:Doomed0");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_EQ(physics().contact_count(), 0u);
    EXPECT_EQ(physics().collider_count(), 40u);
    physics_steps(2);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(physics().collider_count(), 40u);
}

// Many colliders arriving at once, in no order, are sorted into the sweep list with the rest.
TEST_F(PhysicsChanges, ManyNewcomersInAnyOrderFindTheirPartners) {
    for (int i = 0; i < 50; ++i) spy(shape<SphereCollider>("Old" + std::to_string(i), {i * 4.0f, 0, 0}, true));
    physics_steps();
    for (int i = 49; i >= 0; --i)
        shape<SphereCollider>("New" + std::to_string(i), {i * 4.0f + ((i * 7) % 5) * 0.1f, 0, 0});
    physics_steps();
    Calls got = take();
    std::sort(got.begin(), got.end());
    Calls want;
    for (int i = 0; i < 50; ++i) want.push_back("Old" + std::to_string(i) + ":enter:New" + std::to_string(i));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

}  // namespace
