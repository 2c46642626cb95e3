/*
 * Records the hooks the runtime calls on components and compares them, in order, with what a frame
 * should produce. Spy writes "label:hook" to the log of the running fixture and can run a callback
 * inside a hook, which is how tests create, destroy or search in the middle of a frame.
 * Destruction has two stages throughout: handles and lookups drop an object at once, while its
 * on_disable and on_destroy run at the end of the frame. Further tests cover handles, lookups by
 * tag, type and path, transforms, per-runtime values and random ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Registry.hpp"
#include "engine/RunValue.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// Points at the running fixture's log and is null outside it, so spies made by the plain tests
// record nothing.
std::vector<std::string>* g_calls = nullptr;

class Spy : public Component {
public:
    std::string label = "Spy";
    // Runs inside the hook that was just recorded and receives the spy and the hook's name.
    std::function<void(Spy&, const std::string&)> on_hook;

    // The log entry is written before the callback runs, so hooks the callback sets off appear
    // after the one that caused them.
    void record(const std::string& hook) {
        if (g_calls) g_calls->push_back(label + ":" + hook);
        if (on_hook) on_hook(*this, hook);
    }
    void awake() override { record("awake"); }
    void on_enable() override { record("on_enable"); }
    void start() override { record("start"); }
    void fixed_update() override { record("fixed_update"); }
    void update() override { record("update"); }
    void late_update() override { record("late_update"); }
    void on_disable() override { record("on_disable"); }
    void on_destroy() override { record("on_destroy"); }
    // Not a lifecycle hook: it runs only when asked for, through invoke() or as a registered
    // operation.
    void Ping() { record("Ping"); }
};
// Registration under this name is what lets find_component("Spy") look the type up by a string.
STEPPE_COMPONENT(Spy).op("Ping", &Spy::Ping);

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls = &calls; }
    // Runs before the fixture's members are destroyed, so hooks set off by the world's own
    // teardown no longer reach the log.
    void TearDown() override { g_calls = nullptr; }
    // The label is set after the component was added. On an active object awake and on_enable have
    // already run by then and are logged as "Spy"; under an inactive parent they come later and
    // carry the given label.
    Spy* spy(const std::string& label, GameObject* parent = nullptr) {
        auto* s = world.make_with<Spy>(label, parent);
        s->label = label;
        return s;
    }
    std::vector<std::string> calls;
    TestWorld world;
};

// Order within a frame: start, fixed_update, update, due invokes, late_update, then the endings.
// The fixed step is 0.02 s, so 0.021 s gives one and leaves 0.001; the next 0.001 s brings the
// rest to 0.002, too little for another.
TEST_F(LifecycleTest, FrameOrderAndStartBeforeFirstUpdate) {
    Spy* a = world.make("A")->add_component<Spy>();
    a->label = "A";
    calls.clear();  // awake/on_enable ran with the default label inside add_component
    a->invoke(&Spy::Ping, 0.0);
    world.rt.step(0.021);  // one fixed step
    world.rt.destroy(&a->game_object());
    world.rt.step(0.001);  // no fixed step, destroyed at its end
    // destroy() takes effect at once: the second frame skips it, then its hooks run at the frame's end.
    const std::vector<std::string> expected = {"A:start",       "A:fixed_update", "A:update",    "A:Ping",
                                               "A:late_update", "A:on_disable",   "A:on_destroy"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, AwakeAndEnableRunAtCreationStartOnlyWhenEnabled) {
    auto* go = world.make("B");
    auto* s = go->add_component<Spy>();
    EXPECT_EQ(calls, (std::vector<std::string>{"Spy:awake", "Spy:on_enable"}));
    calls.clear();
    // Disabled before its first frame, so start has not run yet. It stays owed and comes in the
    // first frame after the component is enabled again.
    s->set_enabled(false);
    world.frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"Spy:on_disable"}));  // no start while disabled
    calls.clear();
    s->set_enabled(true);
    world.frames(1);
    // Three frames of 1/60 s have passed: the 0.02 s fixed step comes due in this one too.
    EXPECT_EQ(calls, (std::vector<std::string>{"Spy:on_enable", "Spy:start", "Spy:fixed_update", "Spy:update",
                                               "Spy:late_update"}));
}

// Hooks follow the hierarchy, not the order in which components were added: the child gets its spy
// first, yet the parent's awake and on_enable both run before the child's.
TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivationParentFirst) {
    auto* parent = world.make("P");
    parent->set_active(false);
    auto* child = world.make("C", parent);
    spy("c", child);
    auto* p = parent->add_component<Spy>();
    p->label = "p";
    EXPECT_TRUE(calls.empty());
    parent->set_active(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p:awake", "p:on_enable", "c:awake", "c:on_enable"}));
    calls.clear();
    parent->set_active(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p:on_disable", "c:on_disable"}));
    EXPECT_FALSE(child->active_in_hierarchy());
    // The child's own flag is untouched by its parent. Only the combined state is off, so
    // reactivating the parent brings the child back.
    EXPECT_TRUE(child->active_self());
}

// By the time the first awake runs, lookups already see the whole activated tree, including
// objects further down whose own awake is still to come. A child switched off by itself stays
// hidden.
TEST_F(LifecycleTest, ActivationSetsTheWholeTreesFlagsBeforeItsFirstHook) {
    auto* parent = world.make("P");
    parent->set_active(false);
    Spy* p = spy("p", parent);  // the first child; what it looks for comes after it
    world.make("Off", parent)->set_active(false);
    GameObject* last = world.make("Last", world.make("Branch", parent));
    last->set_tag("Enemy");
    p->on_hook = [&](Spy&, const std::string& hook) {
        if (hook != "awake") return;
        calls.push_back(std::string("finds Last: ") + (world.rt.find("Last") == last ? "yes" : "no"));
        calls.push_back(std::string("finds Enemy: ") + (world.rt.find_with_tag("Enemy") == last ? "yes" : "no"));
        calls.push_back(std::string("finds Off: ") + (world.rt.find("Off") ? "yes" : "no"));
    };
    parent->set_active(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p:awake", "finds Last: yes", "finds Enemy: yes", "finds Off: no",
                                               "p:on_enable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedInsideCallbacksStartNextFrame) {
    Spy* a = spy("a");
    Spy* made = nullptr;
    a->on_hook = [&](Spy& self, const std::string& hook) {
        // Without the check on made, every later update would create another object.
        if (hook == "update" && !made) {
            made = self.runtime().create_object("N")->add_component<Spy>();
            made->label = "n";
        }
    };
    world.frames(1);
    calls.clear();
    world.frames(1);
    // The new object joins with start in the frame after its creation. Both also get a
    // fixed_update, because two frames of 1/60 s make 0.033 s and pass the 0.02 s step.
    EXPECT_EQ(calls, (std::vector<std::string>{"n:start", "a:fixed_update", "n:fixed_update", "a:update", "n:update",
                                               "a:late_update", "n:late_update"}));
}

TEST_F(LifecycleTest, DestroyInsideCallbackSkipsAtOnceAndFreesAtEndOfFrame) {
    Spy* a = spy("a");
    Spy* b = spy("b");
    Ref<Spy> b_ref(b);
    calls.clear();
    a->on_hook = [&](Spy& self, const std::string& hook) {
        // The handle is tested first because it reads empty as soon as destruction has been asked
        // for, so b is destroyed once.
        if (hook == "update" && b_ref) self.runtime().destroy(&b_ref->game_object());
    };
    // b was created after a and so updates after it. Destroyed in between, it loses this frame's
    // update and late_update, but still gets its ending hooks after a's late_update.
    world.frames(1);  // both start; a destroys b during a's update, before b's update
    EXPECT_FALSE(b_ref);
    const std::vector<std::string> expected = {"a:start",       "b:start",      "a:update",
                                               "a:late_update", "b:on_disable", "b:on_destroy"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(world.rt.find("b"), nullptr);
}

// The object stays in memory until the frame ends, so the rest of its own update may still use it.
// It gets no late_update, and the repeated request does not run on_destroy a second time.
TEST_F(LifecycleTest, DestroyingSelfDuringOwnUpdateIsSafe) {
    Spy* a = spy("a");
    calls.clear();
    a->on_hook = [](Spy& self, const std::string& hook) {
        if (hook == "update") {
            self.runtime().destroy(&self.game_object());
            self.runtime().destroy(&self.game_object());  // twice is harmless
        }
    };
    world.frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:start", "a:update", "a:on_disable", "a:on_destroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    auto* go = world.make("D");
    Ref<GameObject> ref(go);
    world.rt.destroy(go, 0.5);
    // 0.45 s is short of the 0.5 s delay, and another 0.1 s makes 0.55, past it.
    world.seconds(0.45);
    EXPECT_TRUE(ref);
    world.seconds(0.1);
    EXPECT_FALSE(ref);
}

TEST(Handles, ReadEmptyAfterDestructionAndSlotReuseNeverRevives) {
    TestWorld world;
    auto* first = world.make("first");
    Ref<GameObject> old(first);
    const ObjectId old_id = first->id();
    world.rt.destroy(first);
    EXPECT_FALSE(old);  // empty as soon as destruction is asked
    // The end of this frame frees the slot, which makes it available to the next object.
    world.frames(1);
    auto* second = world.make("second");
    // Since both ids share an index, the index alone cannot tell a handle whether its object is
    // still the one it was made for.
    EXPECT_EQ(second->id().index, old_id.index);  // the slot is reused...
    EXPECT_FALSE(old);                            // ...but the old handle stays empty
    EXPECT_EQ(Ref<GameObject>(second).get(), second);
}

TEST(Handles, ComponentRefsEmptyWhenTheirObjectGoes) {
    TestWorld world;
    auto* go = world.make("x");
    Ref<Spy> s(go->add_component<Spy>());
    Ref<Component> base(s);
    // No frame runs before the checks: the component handles empty together with their object's,
    // and so does one converted to the base type.
    world.rt.destroy(go);
    EXPECT_FALSE(s);
    EXPECT_FALSE(base);
}

TEST(Finding, TagIndexTypeSearchAndPaths) {
    TestWorld world;
    auto* canvas = world.make("Canvas");
    auto* panel = world.make("Panel", canvas);
    auto* button = world.make("Button", panel);
    button->set_tag("Enemy");
    auto* e2 = world.make("E2");
    e2->set_tag("Enemy");
    EXPECT_EQ(world.rt.find_path("Canvas/Panel/Button"), button);
    EXPECT_EQ(world.rt.find_path("Canvas/Nope"), nullptr);
    EXPECT_EQ(button->path(), "Canvas/Panel/Button");
    EXPECT_EQ(world.rt.count_with_tag("Enemy"), 2u);
    EXPECT_EQ(world.rt.find_with_tag("Enemy"), button);  // creation order
    // The button's own flag stays on; it drops out of the tag and name lookups because an ancestor
    // is inactive. That leaves E2 as the one tagged object, until it is untagged below.
    panel->set_active(false);
    EXPECT_EQ(world.rt.count_with_tag("Enemy"), 1u);  // inactive objects are not found
    EXPECT_EQ(world.rt.find("Button"), nullptr);
    EXPECT_EQ(world.rt.find_path("Canvas/Panel/Button"), button);  // paths find inactive ones
    e2->set_tag("Untagged");
    EXPECT_EQ(world.rt.count_with_tag("Enemy"), 0u);
    auto* s = e2->add_component<Spy>();
    EXPECT_EQ(world.rt.find_object_of_type<Spy>(), s);
    EXPECT_EQ(world.rt.find_component("Spy"), s);
}

// Visiting by tag reads the index in place: the same objects a lookup lists, in creation order,
// without the inactive ones or those whose destruction was asked for this frame.
TEST(Finding, VisitingATagSeesWhatTheLookupLists) {
    TestWorld world;
    auto* a = world.make("A");
    auto* hidden_parent = world.make("Hidden");
    auto* b = world.make("B", hidden_parent);
    auto* c = world.make("C");
    auto* d = world.make("D");
    auto* e = world.make("E");
    // Tagging in reverse shows that the visit sorts by creation and not by the time of tagging. B
    // then drops out through its inactive parent and D through its destruction, leaving A, C and
    // E.
    for (GameObject* o : {e, d, c, b, a}) o->set_tag("Enemy");  // tagged out of creation order
    hidden_parent->set_active(false);
    world.rt.destroy(d);  // gone at once, freed at the end of the frame
    std::vector<GameObject*> visited;
    world.rt.world().for_each_with_tag("Enemy", [&](GameObject& o) { visited.push_back(&o); });
    EXPECT_EQ(visited, (std::vector<GameObject*>{a, c, e}));
    EXPECT_EQ(visited, world.rt.find_objects_with_tag("Enemy"));
    visited.clear();
    world.rt.world().for_each_with_tag("Nobody", [&](GameObject& o) { visited.push_back(&o); });
    EXPECT_TRUE(visited.empty());
}

TEST(Transforms, WorldValuesComposeThroughParents) {
    TestWorld world;
    auto* parent = world.make("P");
    auto* child = world.make("C", parent);
    parent->transform().set_position({10, 0, 0});
    parent->transform().set_euler_angles({0, 90, 0});
    child->transform().set_local_position({0, 0, 1});
    const glm::vec3 p = child->transform().position();
    // The parent's 90 degree turn about y carries the child's local (0, 0, 1) to (1, 0, 0), and
    // the parent's position adds 10, which gives x = 11 and z = 0.
    EXPECT_NEAR(p.x, 11, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    // The second argument keeps the world position: the child stays at x = 11 although its
    // parent's offset no longer applies.
    child->set_parent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 11, 1e-4);
    auto* looker = world.make("L");
    looker->transform().look_at({0, 0, -5});
    EXPECT_NEAR(looker->transform().forward().z, -1, 1e-4);
}

TEST(RunValues, StartOverWithEveryRuntime) {
    // Static, so the same value object lives through both worlds. The first world is closed before
    // the second is made, and the 9 written in between gives way to the initial 7.
    static RunValue<int> counter{7};
    {
        TestWorld a;
        counter = 9;
        EXPECT_EQ(counter.get(), 9);
    }
    TestWorld b;
    EXPECT_EQ(counter.get(), 7);
}

// With whole numbers range(3, 6) yields 3, 4 or 5, while the float range may return either bound.
// Equal bounds return that value in both forms.
TEST(RandomNumbers, IntRangeExcludesUpperFloatRangeIncludesBoth) {
    Random r(42);
    bool saw_low = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        saw_low |= v == 3;
        const float f = r.range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(saw_low);
    EXPECT_EQ(r.range(5, 5), 5);
    // Two generators with the same seed must give the same sequence.
    Random x(7), y(7);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(x.range(0, 1000), y.range(0, 1000));
    EXPECT_EQ(r.range(2.5f, 2.5f), 2.5f);
}

}  // namespace

namespace {

TEST_F(LifecycleTest, ComponentsAddedOrDestroyedInsideCallbacks) {
    Spy* a = spy("a");
    auto* host = world.make("H");
    Spy* victim = host->add_component<Spy>();
    victim->label = "v";
    Spy* added = nullptr;
    a->on_hook = [&](Spy& self, const std::string& hook) {
        if (hook != "update" || added) return;
        // Only this component goes; its object stays and takes the new one in the next line.
        self.runtime().destroy(victim);      // a single component, mid-frame
        added = host->add_component<Spy>();  // awake/on_enable now, start next frame
        added->label = "n";
    };
    world.frames(1);  // 1/60 s: no fixed step yet
    // The first four entries come from building the scene, before any label was set. The victim
    // starts with the others but has no update, since a destroyed it earlier in the same pass. The
    // new component's awake and on_enable run inside a's update, still under the default label.
    EXPECT_EQ(calls, (std::vector<std::string>{"Spy:awake", "Spy:on_enable", "Spy:awake", "Spy:on_enable", "a:start",
                                               "v:start", "a:update", "Spy:awake", "Spy:on_enable", "a:late_update",
                                               "v:on_disable", "v:on_destroy"}));
    EXPECT_EQ(host->get_components<Spy>().size(), 1u);
    calls.clear();
    world.frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"n:start", "a:fixed_update", "n:fixed_update", "a:update", "n:update",
                                               "a:late_update", "n:late_update"}));
}

}  // namespace

// Many components and objects ended in one frame, some of them by another's on_destroy: each ends
// once, the survivors keep their order among their siblings and in the tag index, and the index
// skips a destroyed object at once, before the end of the frame frees it.
TEST_F(LifecycleTest, BulkDestructionEndsEachOnceAndKeepsTheSurvivorsInOrder) {
    GameObject* parent = world.make("Parent");
    std::vector<GameObject*> kids;
    std::vector<Spy*> extra;
    for (int i = 0; i < 6; ++i) {
        kids.push_back(world.make("K" + std::to_string(i), parent));
        kids.back()->set_tag("Enemy");
        kids.back()->add_component<Spy>()->label = "K" + std::to_string(i) + "a";
        extra.push_back(kids.back()->add_component<Spy>());
        extra.back()->label = "K" + std::to_string(i) + "b";
    }
    // K4's second component ends K5 as a whole while it is being destroyed itself.
    extra[4]->on_hook = [&](Spy&, const std::string& hook) {
        if (hook == "on_destroy") world.rt.destroy(kids[5]);
    };
    // Lets every spy start and update once, so that the destruction below meets components that
    // are fully running.
    world.frames(1);
    calls.clear();

    // These calls only register the requests. The ending hooks run inside the step below, in the
    // order asked: the three single components first, then K1 with both of its own.
    for (int i : {0, 2, 4}) world.rt.destroy(extra[static_cast<std::size_t>(i)]);  // components only
    world.rt.destroy(kids[1]);
    world.rt.destroy(extra[1]);                       // already going with its object: ends once
    EXPECT_EQ(world.rt.count_with_tag("Enemy"), 5u);  // K1 skipped at once
    // K5's destruction is asked for by K4b's on_destroy while the endings are already under way.
    // It is still carried out in this same frame, after the requests made earlier.
    world.rt.step(0.001);

    const std::vector<std::string> expected = {"K0b:on_disable", "K0b:on_destroy", "K2b:on_disable", "K2b:on_destroy",
                                               "K4b:on_disable", "K4b:on_destroy", "K1a:on_disable", "K1a:on_destroy",
                                               "K1b:on_disable", "K1b:on_destroy", "K5a:on_disable", "K5a:on_destroy",
                                               "K5b:on_disable", "K5b:on_destroy"};
    // The frame's own updates come first; keep only the ending hooks.
    std::vector<std::string> endings;
    for (const std::string& c : calls)
        if (c.ends_with("on_disable") || c.ends_with("on_destroy")) endings.push_back(c);
    EXPECT_EQ(endings, expected);

    std::vector<std::string> children, tagged;
    for (GameObject* c : parent->children())
        children.push_back(c->name() + ":" + std::to_string(c->components().size()));
    for (GameObject* o : world.rt.find_objects_with_tag("Enemy")) tagged.push_back(o->name());
    // The number is the count of components left. K0, K2 and K4 lost one of their two, K3 was not
    // touched, and K1 and K5 are gone as a whole.
    EXPECT_EQ(children, (std::vector<std::string>{"K0:1", "K2:1", "K3:2", "K4:1"}));
    EXPECT_EQ(tagged, (std::vector<std::string>{"K0", "K2", "K3", "K4"}));
    // One spy each on K0, K2 and K4 and two on K3 make five.
    EXPECT_EQ(world.rt.find_objects_of_type<Spy>().size(), 5u);
    calls.clear();
    world.frames(1);
    // Exactly one update: taking many components out at once must neither skip a survivor nor call
    // it twice.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "K3b:update"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "K0b:update"), 0);
}
