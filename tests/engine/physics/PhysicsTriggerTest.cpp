/*
 * Checks which physics callbacks reach which objects, in what order and in which step, by letting
 * spies write text entries and comparing the lists. The trigger tests follow a contact through
 * enter, stay and exit, then through the ways it can end: being disabled, moved or filtered out
 * brings an exit to both sides in the next step, while destroying a collider brings one only to
 * the surviving side, at the end of the frame. The collision tests cover solid pairs, which need a
 * body and report once. Tests that need a clean start for each table row build their own world
 * instead of using the fixture's.
 */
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

// The entries of one object, consecutive repeats folded into "entry xN".
Calls runs_of(const Calls& log, const std::string& object) {
    Calls out;
    std::string last;
    int repeat = 0;
    // Writes out the run collected so far. Before the first matching entry repeat is 0, so nothing
    // is written.
    auto flush = [&] {
        if (repeat == 1) out.push_back(last);
        if (repeat > 1) out.push_back(last + " x" + std::to_string(repeat));
    };
    for (const std::string& entry : log) {
        // Keeps entries that start with the object's name; the colon stops "Ball" from matching
        // "Ball1". Skipping the others before the comparison lets Gate's stays count as
        // consecutive although Ball's lie between them in the log.
        if (entry.rfind(object + ":", 0) != 0) continue;
        if (entry == last) {
            ++repeat;
            continue;
        }
        flush();
        last = entry;
        repeat = 1;
    }
    // The last run has no following entry to push it out, so it is written here.
    flush();
    return out;
}

// Writes "late_update" into a call list, to show where in the frame other entries fall.
class FrameMark : public Component {
public:
    // Must be set before the next frame: unlike PhysicsSpy, late_update() writes through it
    // without a null check.
    Calls* out = nullptr;
    void late_update() override { out->push_back("late_update"); }
};

class PhysicsTriggers : public PhysicsFixture {};

// Gate is a unit box and Ball a sphere of radius 0.5, so they touch while their centers are at
// most 0.5 + 0.5 = 1 apart on x.
TEST_F(PhysicsTriggers, EnterStayExitWhileABodyMovesThrough) {
    spy(shape<BoxCollider>("Gate", {0, 0, 0}, true));
    auto* ball = shape<SphereCollider>("Ball", {-2.03f, 0, 0});
    auto* body = ball->game_object().add_component<Rigidbody>();
    body->use_gravity = false;
    body->velocity = {3, 0, 0};  // 0.06 per physics step
    std::vector<float> xs;       // where the ball was at enter and at exit
    // The position is read inside the callback, so it shows where the ball stood in the step that
    // reported the change.
    spy(ball)->react = [&](PhysicsSpy& s, std::string_view hook, Collider&) {
        if (hook != "stay") xs.push_back(s.transform().position().x);
    };

    // A frame of 1/60 s is shorter than a 0.02 s physics step, so some frames run no step at all.
    // The stay count below holds only if stays follow physics steps and not frames.
    world.seconds(2.0);  // frames of 1/60 s; about 100 physics steps

    // The shapes touch while |x| <= 1: from x = -0.95 (step 18) to x = 0.97 (step 50).
    EXPECT_EQ(runs_of(log, "Gate"), (Calls{"Gate:enter:Ball", "Gate:stay:Ball x32", "Gate:exit:Ball"}));
    // The step that reports enter gives no stay, so the 32 stays belong to steps 19 to 50.
    EXPECT_EQ(runs_of(log, "Ball"), (Calls{"Ball:enter:Gate", "Ball:stay:Gate x32", "Ball:exit:Gate"}));
    ASSERT_EQ(xs.size(), 2u);
    EXPECT_NEAR(xs[0], -0.95f, 1e-3f);
    // Exit comes in the first step without touch, step 51: -2.03 + 51 * 0.06 = 1.03.
    EXPECT_NEAR(xs[1], 1.03f, 1e-3f);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "Gate:enter:Ball");  // the side with the lower id first
    EXPECT_EQ(log[1], "Ball:enter:Gate");
}

// Neither object has a Rigidbody and nothing moves, yet the pair is reported because one side is a
// trigger. Step 1 gives the enters, steps 2 and 3 a stay for each side.
TEST_F(PhysicsTriggers, TriggerNeedsNoBodyAndStaysEveryStep) {
    spy(shape<SphereCollider>("Zone", {0, 0, 0}, true));
    spy(shape<CapsuleCollider>("Post", {0.5f, 0, 0}));
    physics_steps(3);
    EXPECT_EQ(take(), (Calls{"Zone:enter:Post", "Post:enter:Zone", "Zone:stay:Post", "Post:stay:Zone", "Zone:stay:Post",
                             "Post:stay:Zone"}));
    // A contact is one pair, counted once although both sides are told about it.
    EXPECT_EQ(physics().contact_count(), 1u);
}

// A component that has no trigger hooks of its own, sitting before the spy on each object.
class Bystander : public Component {};

// Thirty-six spheres close together on x (so each one's sweep window holds all that follow), in
// nine rows on z: a sphere touches only its own row, which comes back every ninth in the list,
// after eight that miss. Row 4 is scenery (solid, no body), the rest triggers. Each pair that
// touches with a trigger on a side is found, and no other: checked against the distances.
TEST_F(PhysicsTriggers, ACrowdedRowFindsExactlyThePairsThatTouch) {
    constexpr int count = 36;
    std::vector<glm::vec3> at;
    std::vector<bool> trigger;
    for (int i = 0; i < count; ++i) {
        // The x values span 35 * 0.02 = 0.7, less than a sphere's diameter of 1, so all the
        // spheres overlap on that axis. Rows lie 3 apart on z, so no sphere reaches into another
        // row.
        at.push_back({0.02f * static_cast<float>(i), 0.0f, 3.0f * static_cast<float>(i % 9)});
        trigger.push_back(i % 9 != 4);
        SphereCollider* c = shape<SphereCollider>("S" + std::to_string(i), at.back(), trigger.back());
        c->radius = 0.5f;
        // Added before the spy, so delivery has to look past a component without hooks to reach
        // the one that has them.
        c->game_object().add_component<Bystander>();
        spy(c);
    }
    // Built by brute force from the distances. Each row has four spheres at most 0.54 apart, so
    // all 6 of its pairs touch; the eight trigger rows give 48 pairs. The loops visit (i, j) and
    // (j, i), which makes one entry per side, 96 in each list.
    Calls expected_enters, expected_stays;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (i != j && (trigger[i] || trigger[j]) && glm::distance(at[i], at[j]) <= 1.0f) {
                expected_enters.push_back("S" + std::to_string(i) + ":enter:S" + std::to_string(j));
                expected_stays.push_back("S" + std::to_string(i) + ":stay:S" + std::to_string(j));
            }
    // Keeps the test from passing on an empty expectation.
    ASSERT_GT(expected_enters.size(), 20u);
    physics_steps();
    Calls enters = take();
    physics_steps();
    Calls stays = take();
    // Which pairs are found is tested here, not their order, so both sides of each comparison are
    // sorted.
    for (Calls* calls : {&enters, &stays, &expected_enters, &expected_stays}) std::sort(calls->begin(), calls->end());
    EXPECT_EQ(enters, expected_enters);
    EXPECT_EQ(stays, expected_stays);
    // Two entries per pair, so half of the 96 enters is the number of contacts.
    EXPECT_EQ(physics().contact_count(), expected_enters.size() / 2);
}

// Lasting contacts between objects with no stay hook are not walked again; a component that
// comes later still gets them: added beside the others, or in place of one freed meanwhile (the
// same number of components as before).
TEST_F(PhysicsTriggers, AStayHookAddedToAQuietObjectGetsTheNextStays) {
    shape<SphereCollider>("Zone", {0, 0, 0}, true)->game_object().add_component<Bystander>();
    CapsuleCollider* post = shape<CapsuleCollider>("Post", {0.5f, 0, 0});
    auto* bystander = post->game_object().add_component<Bystander>();
    physics_steps(3);
    EXPECT_EQ(take(), Calls{});
    // Destroying one component and adding a spy leaves the object's component count as it was, so
    // the count alone can't tell that a stay hook has arrived.
    world.rt.destroy(bystander);
    spy(post);
    physics_steps(2);
    // One stay for each of the two steps. The enter happened before the spy existed and is not
    // repeated for it.
    EXPECT_EQ(take(), (Calls{"Post:stay:Zone", "Post:stay:Zone"}));
    auto* second = post->game_object().add_component<PhysicsSpy>();
    second->out = &log;
    physics_steps();
    // The same list as above for another reason: now two spies each hear the stay of a single
    // step.
    EXPECT_EQ(take(), (Calls{"Post:stay:Zone", "Post:stay:Zone"}));
}

// The shapes overlap throughout, so comparing only the states at the two steps would show a
// lasting contact. Being switched off in between still ends it, and both exits come before the new
// enters in that one step.
TEST_F(PhysicsTriggers, DisabledAndEnabledAgainBeforeTheNextStepIsExitThenEnter) {
    spy(shape<BoxCollider>("Gate", {0, 0, 0}, true));
    auto* ball = shape<SphereCollider>("Ball", {0, 0, 0});
    spy(ball);
    physics_steps();
    take();
    ball->set_enabled(false);
    ball->set_enabled(true);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:exit:Ball", "Ball:exit:Gate", "Gate:enter:Ball", "Ball:enter:Gate"}));
}

// Foot has the collider but no body; the body is on its parent Rider. Foot hears the trigger as
// the collider's object and Rider as the body's. Gate hears it once, naming Foot, because there is
// only one contact.
TEST_F(PhysicsTriggers, ChildColliderReportsToItsBodysObjectToo) {
    spy(shape<BoxCollider>("Gate", {0, 0, 0}, true));
    GameObject* rider = object("Rider", {0, 0, 0});
    rider->add_component<Rigidbody>()->use_gravity = false;
    spy(rider);
    GameObject* foot = object("Foot", {0, 0, 0}, rider);
    foot->add_component<SphereCollider>();
    spy(foot);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:enter:Foot", "Foot:enter:Gate", "Rider:enter:Gate"}));
}

TEST_F(PhysicsTriggers, IgnoredLayersNeverPairAndBadLayersAreRefused) {
    auto* gate = shape<BoxCollider>("Gate", {0, 0, 0}, true);
    gate->game_object().set_layer(Layers::triggers);
    spy(gate);
    auto* ball = shape<SphereCollider>("Ball", {0, 0, 0});
    ball->game_object().set_layer(Layers::player);
    spy(ball);
    physics().ignore_layer_collision(Layers::triggers, Layers::player);
    EXPECT_TRUE(physics().layer_collision_ignored(Layers::player, Layers::triggers));  // both ways
    physics_steps(2);
    EXPECT_TRUE(take().empty());

    // The ball has not moved: leaving the ignored layer is enough for the existing overlap to
    // become a new contact in the next step.
    ball->game_object().set_layer(Layers::enemy);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:enter:Ball", "Ball:enter:Gate"}));

    const std::size_t errors = world.errors();
    auto expected = world.expect_error("layers are numbered 0 to 31");
    // 32 is the first number past the valid range. The call logs one error and ignores nothing,
    // and the contact made above goes on with stays.
    physics().ignore_layer_collision(Layers::enemy, 32);
    EXPECT_EQ(world.errors(), errors + 1);
    EXPECT_TRUE(world.logged("layers are numbered 0 to 31"));
    EXPECT_FALSE(physics().layer_collision_ignored(Layers::enemy, Layers::triggers));
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:stay:Ball", "Ball:stay:Gate"}));
}

// Each case makes a contact, destroys part of it and steps once. The late_update entry shows that
// the exit comes after the frame's late updates, not during the physics step.
TEST_F(PhysicsTriggers, DestroyedSideGetsNothingOtherSideGetsExitAtFrameEnd) {
    struct Case {
        const char* name;
        std::function<void(Runtime&, Collider& gate, Collider& ball)> destroy;
        Calls expected;
    };
    // A side here means the collider, not its object. In the second case Ball and its spy live on,
    // yet the spy gets no exit because the collider it stood beside was destroyed. The surviving
    // side's entry can still name the destroyed one.
    const std::vector<Case> cases = {
        {"the ball's object",
         [](Runtime& rt, Collider&, Collider& ball) { rt.destroy(&ball.game_object()); },
         {"late_update", "Gate:exit:Ball"}},
        {"the ball's collider only",
         [](Runtime& rt, Collider&, Collider& ball) { rt.destroy(&ball); },
         {"late_update", "Gate:exit:Ball"}},
        {"the gate's parent",
         [](Runtime& rt, Collider& gate, Collider&) { rt.destroy(gate.game_object().parent()); },
         {"late_update", "Ball:exit:Gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steppe_test::TestWorld w;
        Calls got;
        // Gives the gate a parent, so the last case can destroy it from above.
        GameObject* holder = w.make("Holder");
        auto* gate = w.make("Gate", holder)->add_component<BoxCollider>();
        gate->is_trigger = true;
        auto* ball = w.make_with<SphereCollider>("Ball");
        for (Collider* side : {static_cast<Collider*>(gate), static_cast<Collider*>(ball)})
            side->game_object().add_component<PhysicsSpy>()->out = &got;
        w.rt.step(Runtime::fixed_delta);
        // Added after the first step, so that frame leaves no mark; the clear() then drops the two
        // enters.
        w.make_with<FrameMark>("Mark")->out = &got;
        got.clear();

        c.destroy(w.rt, *gate, *ball);
        w.rt.step(Runtime::fixed_delta);  // the pair is silent until the frame ends
        EXPECT_EQ(got, c.expected);
        got.clear();
        w.rt.step(Runtime::fixed_delta);
        w.rt.step(Runtime::fixed_delta);
        // Two more frames bring only their own marks, so the exit was reported once and the
        // contact is gone.
        EXPECT_EQ(got, (Calls{"late_update", "late_update"}));
        EXPECT_EQ(w.rt.system<Physics>().contact_count(), 0u);
    }
}

// Entries are delivered one at a time, so a reaction to one can change who receives the next. The
// expected lists show that a destroyed object is skipped from that moment on, while the other side
// still gets its enter and later an exit.
TEST_F(PhysicsTriggers, CallbacksMayDestroyOrDisableAnythingMidReport) {
    struct Case {
        const char* name;
        int balls;
        // Installs reactions: gate and balls are the spies of each side.
        std::function<void(Runtime&, PhysicsSpy& gate, std::vector<PhysicsSpy*>& balls)> arrange;
        int steps;
        Calls expected;
    };
    // Builds a reaction that destroys victim when the named hook arrives. The hook is copied
    // because the reaction outlives this call; rt is held by reference, so the world must outlive
    // the spies.
    auto destroy_on = [](std::string hook, Runtime& rt, GameObject* victim) {
        return [hook, &rt, victim](PhysicsSpy&, std::string_view h, Collider&) {
            if (h == hook) rt.destroy(victim);
        };
    };
    const std::vector<Case> cases = {
        {"a ball destroys itself in its enter",
         1,
         [&](Runtime& rt, PhysicsSpy&, std::vector<PhysicsSpy*>& balls) {
             balls[0]->react = destroy_on("enter", rt, &balls[0]->game_object());
             // A second spy on the ball comes after the one that destroyed it: it hears nothing.
             balls[0]->game_object().add_component<PhysicsSpy>()->out = balls[0]->out;
         },
         2,
         {"Gate:enter:Ball0", "Ball0:enter:Gate", "Gate:exit:Ball0"}},
        {"the gate destroys the ball in its enter",
         1,
         [&](Runtime& rt, PhysicsSpy& gate, std::vector<PhysicsSpy*>& balls) {
             // Gate is told first, so the ball is destroyed before its own enter is due. It hears
             // nothing, and Gate gets the exit at the end of that frame.
             gate.react = destroy_on("enter", rt, &balls[0]->game_object());
         },
         2,
         {"Gate:enter:Ball0", "Gate:exit:Ball0"}},
        {"the gate destroys itself while two balls enter",
         2,
         [&](Runtime& rt, PhysicsSpy& gate, std::vector<PhysicsSpy*>&) {
             // Gate is gone after its first entry and doesn't hear about Ball1. Both balls still
             // get their enter, then an exit.
             gate.react = destroy_on("enter", rt, &gate.game_object());
         },
         2,
         {"Gate:enter:Ball0", "Ball0:enter:Gate", "Ball1:enter:Gate", "Ball0:exit:Gate", "Ball1:exit:Gate"}},
        {"a ball disables its own collider in its enter",
         1,
         [&](Runtime&, PhysicsSpy&, std::vector<PhysicsSpy*>& balls) {
             // Disabling differs from destroying: the ball stays alive, so both sides get the
             // exit, in the next step. The third step shows that nothing follows.
             balls[0]->react = [](PhysicsSpy& s, std::string_view h, Collider&) {
                 if (h == "enter") s.get_component<Collider>()->set_enabled(false);
             };
         },
         3,
         {"Gate:enter:Ball0", "Ball0:enter:Gate", "Gate:exit:Ball0", "Ball0:exit:Gate"}},
        {"a ball destroys the gate in its stay",
         1,
         [&](Runtime& rt, PhysicsSpy& gate, std::vector<PhysicsSpy*>& balls) {
             // The first stay comes in step 2, after Gate has had its own. Only the ball is left
             // to get the exit, and step 3 is silent.
             balls[0]->react = destroy_on("stay", rt, &gate.game_object());
         },
         3,
         {"Gate:enter:Ball0", "Ball0:enter:Gate", "Gate:stay:Ball0", "Ball0:stay:Gate", "Ball0:exit:Gate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steppe_test::TestWorld w;
        Calls got;
        auto* gate = w.make_with<BoxCollider>("Gate");
        gate->is_trigger = true;
        auto* gate_spy = gate->game_object().add_component<PhysicsSpy>();
        gate_spy->out = &got;
        std::vector<PhysicsSpy*> balls;
        // The balls are solid and have no body, so they pair with the gate but not with each
        // other.
        for (int i = 0; i < c.balls; ++i) {
            auto* ball = w.make_with<SphereCollider>("Ball" + std::to_string(i));
            balls.push_back(ball->game_object().add_component<PhysicsSpy>());
            balls.back()->out = &got;
        }
        // Runs once all spies exist and before the first step, so the reactions are in place for
        // the first enter.
        c.arrange(w.rt, *gate_spy, balls);
        for (int i = 0; i < c.steps; ++i) w.rt.step(Runtime::fixed_delta);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(PhysicsTriggers, ReplacementInAFreedSlotIsANewContact) {
    spy(shape<BoxCollider>("Gate", {0, 0, 0}, true));
    auto* ball = shape<SphereCollider>("Ball", {0, 0, 0});
    spy(ball);
    physics_steps();
    take();
    const Ref<Collider> old(ball);
    // Copied now, to compare with the replacement's id once this collider is destroyed.
    const ObjectId old_id = ball->id();
    world.rt.destroy(ball);
    auto* replacement = ball->game_object().add_component<SphereCollider>();
    // The destroyed collider's slot is free at once: the replacement takes it, a generation on.
    ASSERT_EQ(replacement->id().index, old_id.index) << "this test needs the slot reused";
    // The index is equal, so the ids can differ only by generation. That is what keeps the old
    // contact from being taken for the new one.
    EXPECT_NE(replacement->id(), old_id);
    EXPECT_FALSE(old);
    physics_steps();
    // The new contact enters during the physics step and the destroyed one exits at the end of the
    // frame, so enter comes first here, the reverse of disabling and enabling. Ball gets no exit,
    // since its side was the one destroyed.
    EXPECT_EQ(take(), (Calls{"Gate:enter:Ball", "Ball:enter:Gate", "Gate:exit:Ball"}));
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:stay:Ball", "Ball:stay:Gate"}));
}

// --- ways a contact ends without destruction: exit to both sides in the next step ------------------

struct EndCase {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::function<void(Runtime&, Collider& gate, Collider& ball)> end;
    // Must restore everything end changed, because the test expects the same pair to enter again.
    std::function<void(Runtime&, Collider& gate, Collider& ball)> undo;
};

// PhysicsFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PhysicsTriggerEnds : public PhysicsFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PhysicsTriggerEnds, ExitToBothSidesInTheNextStepThenEnterOnUndo) {
    // Parent of the gate, for the case that deactivates it from above.
    GameObject* holder = object("Holder", {0, 0, 0});
    auto* gate = object("Gate", {0, 0, 0}, holder)->add_component<BoxCollider>();
    gate->is_trigger = true;
    // The two sides get different layers so that the layers_ignored case can filter out this pair.
    gate->game_object().set_layer(Layers::triggers);
    spy(gate);
    auto* ball = shape<SphereCollider>("Ball", {0.2f, 0, 0});
    ball->game_object().set_layer(Layers::player);
    spy(ball);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:enter:Ball", "Ball:enter:Gate"}));

    GetParam().end(world.rt, *gate, *ball);
    EXPECT_TRUE(log.empty());  // nothing at once
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:exit:Ball", "Ball:exit:Gate"}));
    // Two further steps show that the exit is not repeated while the pair stays apart.
    physics_steps(2);
    EXPECT_TRUE(take().empty());

    GetParam().undo(world.rt, *gate, *ball);
    physics_steps();
    EXPECT_EQ(take(), (Calls{"Gate:enter:Ball", "Ball:enter:Gate"}));
}

// Each row ends the contact in a different way, but all expect the same entries. The last one
// works because two solids without a body do not pair, so the contact ends when the gate stops
// being a trigger although the shapes still overlap.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsTriggerEnds,
    ::testing::Values(EndCase{"ball_disabled", [](Runtime&, Collider&, Collider& b) { b.set_enabled(false); },
                              [](Runtime&, Collider&, Collider& b) { b.set_enabled(true); }},
                      EndCase{"gate_disabled", [](Runtime&, Collider& g, Collider&) { g.set_enabled(false); },
                              [](Runtime&, Collider& g, Collider&) { g.set_enabled(true); }},
                      EndCase{"ball_deactivated",
                              [](Runtime&, Collider&, Collider& b) { b.game_object().set_active(false); },
                              [](Runtime&, Collider&, Collider& b) { b.game_object().set_active(true); }},
                      EndCase{"gate_parent_deactivated",
                              [](Runtime&, Collider& g, Collider&) { g.game_object().parent()->set_active(false); },
                              [](Runtime&, Collider& g, Collider&) { g.game_object().parent()->set_active(true); }},
                      EndCase{"ball_moved_away",
                              [](Runtime&, Collider&, Collider& b) {
                                  b.transform().set_position({5, 0, 0});
                              },
                              [](Runtime&, Collider&, Collider& b) {
                                  // The ball's starting position in the test, so the shapes
                                  // overlap again.
                                  b.transform().set_position({0.2f, 0, 0});
                              }},
                      EndCase{"layers_ignored",
                              [](Runtime& rt, Collider&, Collider&) {
                                  rt.system<Physics>().ignore_layer_collision(Layers::player, Layers::triggers);
                              },
                              [](Runtime& rt, Collider&, Collider&) {
                                  rt.system<Physics>().ignore_layer_collision(Layers::player, Layers::triggers, false);
                              }},
                      EndCase{"gate_no_longer_a_trigger",
                              [](Runtime&, Collider& g, Collider&) { g.is_trigger = false; },
                              [](Runtime&, Collider& g, Collider&) { g.is_trigger = true; }}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// --- solid contacts -------------------------------------------------------------------------------

class PhysicsCollisions : public PhysicsFixture {};

// The ball overlaps the ground for many steps on its way through, from y = 1 to y = -1, but each
// side gets one collision entry.
TEST_F(PhysicsCollisions, FallingBodyRaisesCollisionEnterOnceWithNormalsTowardEachSide) {
    auto* ground = shape<BoxCollider>("Ground", {0, 0, 0});
    ground->size = {10, 1, 10};  // top face at y = 0.5
    PhysicsSpy* ground_spy = spy(ground);
    auto* ball = shape<SphereCollider>("Ball", {0, 2, 0});
    auto* body = ball->game_object().add_component<Rigidbody>();
    PhysicsSpy* ball_spy = spy(ball);

    physics_steps(60);  // falls through: there is no contact response

    EXPECT_LT(body->transform().position().y, -2.0f);
    EXPECT_EQ(log, (Calls{"Ground:collision:Ball", "Ball:collision:Ground"}));
    // Asserted because the entries are indexed below.
    ASSERT_EQ(ball_spy->collisions.size(), 1u);
    ASSERT_EQ(ground_spy->collisions.size(), 1u);
    const Collision& hit = ball_spy->collisions[0];
    EXPECT_EQ(hit.collider, ground);
    EXPECT_EQ(hit.game_object, &ground->game_object());
    // The normal points toward the side that receives it: up for the ball, down for the ground.
    // The contact point lies on the ground's top face.
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-5f);
    EXPECT_GT(hit.relative_velocity.y, 4.0f);  // the ground seen from a ball falling at ~5 m/s
    const Collision& felt = ground_spy->collisions[0];
    EXPECT_EQ(felt.collider, ball);
    EXPECT_NEAR(felt.normal.y, -1.0f, 1e-5f);
    // Relative velocity is the other side's minus the receiver's own, so the two reports are equal
    // and opposite.
    EXPECT_FLOAT_EQ(felt.relative_velocity.y, -hit.relative_velocity.y);
}

TEST_F(PhysicsCollisions, SolidsPairOnlyWhenABodyOfTheirOwnIsInvolved) {
    auto* wall = shape<BoxCollider>("Wall", {0, 0, 0});
    spy(wall);
    // Wall spans x -0.5 to 0.5 and Rock 0 to 1, so they overlap from the start, but neither has a
    // body.
    auto* rock = shape<BoxCollider>("Rock", {0.5f, 0, 0});
    spy(rock);
    GameObject* cart = object("Cart", {0.2f, 0, 0});
    auto* cart_body = cart->add_component<Rigidbody>();
    cart_body->is_kinematic = true;
    cart->add_component<BoxCollider>()->size = {0.1f, 0.1f, 0.1f};
    GameObject* wheel = object("Wheel", {0.2f, 0, 0}, cart);
    wheel->add_component<SphereCollider>();
    // Cart's box and Wheel's two spheres all belong to Cart's body, so they don't pair although
    // they overlap and one is a trigger.
    wheel->add_component<SphereCollider>()->is_trigger = true;  // same object: never pairs with its sibling
    spy(cart);
    spy(wheel);
    // Moved before the first step, so the cart's body is never near the wall in a step and can't
    // add entries of its own.
    cart->transform().set_position({5, 0, 0});  // out of reach of the wall and the rock
    physics_steps(2);
    EXPECT_TRUE(take().empty());  // scenery never collides; a body's own parts never pair

    // A body on one side is enough. Nothing has moved, yet the old overlap now counts as a
    // collision, reported once per side over three steps. Gravity is off so that Rock stays where
    // it is.
    rock->game_object().add_component<Rigidbody>()->use_gravity = false;
    physics_steps(3);
    EXPECT_EQ(take(), (Calls{"Wall:collision:Rock", "Rock:collision:Wall"}));
}

}  // namespace
