// Good scene data: what a built scene holds, and that it comes out the same every way it is made.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "SceneTestComponents.hpp"
#include "engine/GameObject.hpp"
#include "engine/Transform.hpp"
#include "engine/StateHash.hpp"
#include "engine/physics/Layers.hpp"

using namespace engine;
using steppe_test::ContentDir;
using steppe_test::TestSceneBox;
using steppe_test::TestSceneProbe;
using steppe_test::TestSceneShape;
using steppe_test::TestWorld;

namespace {

// Fixture for the tests that write small JSON content files, build a scene or template from them
// and look at the result. A test writes into dir, library reads from that folder, and world holds
// what is placed. GoogleTest makes a new fixture object for each test, so files, parsed content
// and objects do not carry over; the call log is static and has to be reset by hand.
class SceneDataTest : public ::testing::Test {
protected:
    // The log outlives the fixture, and several tests compare it whole, so entries left by an
    // earlier test in the same process would make them fail.
    void SetUp() override { TestSceneProbe::calls().clear(); }

    // Builds and places the scene, as the scene manager does.
    std::vector<GameObject*> load(const std::string& name) {
        // The last argument is the scene handle that the built objects report, so anything loaded
        // here has handle 1.
        std::vector<GameObject*> roots = library.build_scene(world.rt, name, 1);
        // Building alone leaves the objects out of the world: find_path cannot see them and no
        // awake has run. at() and probe() therefore work on a scene only after this step.
        world.rt.place(roots);
        return roots;
    }
    // Takes a slash-separated path from a root, such as "Canvas/Panel/Button". A missing object
    // throws with its path in the message, so the test fails there instead of going on with a null
    // reference.
    GameObject& at(const std::string& path) {
        GameObject* o = world.rt.find_path(path);
        if (!o) throw std::runtime_error("no object at " + path);
        return *o;
    }
    // Gives the one probe that get_component returns. Where an object carries two, as Canvas/Bar
    // does further down, the test has to use get_components to reach the second.
    TestSceneProbe& probe(const std::string& path) {
        TestSceneProbe* p = at(path).get_component<TestSceneProbe>();
        if (!p) throw std::runtime_error("no probe at " + path);
        return *p;
    }
    // Turns objects into their names in the same order, so one comparison covers the count, the
    // members and the sibling order.
    static std::vector<std::string> names(const std::vector<GameObject*>& objects) {
        std::vector<std::string> out;
        for (const GameObject* o : objects) out.push_back(o->name());
        return out;
    }

    // Members are built in the order they are declared, and library takes dir.path(), so dir must
    // stay above it. They are destroyed in reverse, so world goes first and dir last.
    ContentDir dir;
    SceneLibrary library{dir.path()};
    TestWorld world;
};

// A quaternion and its negative are the same rotation, hence the absolute value. For unit
// quaternions the dot product is the cosine of half the angle between them, so this limit allows
// about half a degree. Both inputs must be unit length, or the product no longer measures an
// angle.
bool near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

}  // namespace

TEST_F(SceneDataTest, ObjectsKeepTheirTreeTransformTagLayerAndActiveFlag) {
    dir.write("scenes/Level", R"({
      "format": 1, "scene": "Level",
      "objects": [
        {"name": "Player", "tag": "Player", "layer": "Water", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2,
         "children": [
           {"name": "Sword", "position": [0, 1, 0], "scale": [1, 2, 3]},
           {"name": "Shield", "active": false, "layer": 9, "children": [{"name": "Boss"}]}
         ]},
        {"name": "Sun"}
      ]})");
    const std::vector<GameObject*> roots = load("Level");
    EXPECT_EQ(names(roots), (std::vector<std::string>{"Player", "Sun"}));
    GameObject& player = at("Player");
    EXPECT_EQ(player.tag(), "Player");
    // The layer was written by name here, while Shield writes the number 9; both forms must end up
    // as a layer index.
    EXPECT_EQ(player.layer(), Layers::water);
    EXPECT_EQ(player.transform().local_position(), glm::vec3(1, 2, 3));
    EXPECT_TRUE(near(player.transform().local_rotation(), Transform::quat_from_euler({0, 90, 0})));
    // A single number scales the three axes alike, so 2 becomes (2, 2, 2). Sword writes an array
    // and gets one value per axis.
    EXPECT_EQ(player.transform().local_scale(), glm::vec3(2));
    EXPECT_EQ(names(player.children()), (std::vector<std::string>{"Sword", "Shield"}));
    EXPECT_EQ(at("Player/Sword").transform().local_scale(), glm::vec3(1, 2, 3));
    // Sword has no tag key, and the default is the word "Untagged", not an empty string.
    EXPECT_EQ(at("Player/Sword").tag(), "Untagged");
    EXPECT_FALSE(at("Player/Shield").active_self());
    // Boss is active itself but stands under the inactive Shield. The parent's flag decides the
    // hierarchy state and must not be written into the child's own flag, which the next line
    // checks.
    EXPECT_FALSE(at("Player/Shield/Boss").active_in_hierarchy());
    EXPECT_TRUE(at("Player/Shield/Boss").active_self());
    EXPECT_EQ(at("Player/Shield").layer(), 9);
    EXPECT_EQ(world.rt.find_with_tag("Player"), &player);
    EXPECT_EQ(player.scene_handle(), 1);
}

TEST_F(SceneDataTest, EveryValueKindIsRead) {
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"name": "A", "components": [{"type": "TestSceneProbe",
        "count": -4, "speed": 2.5, "flag": true, "label": "<b>Hi</b>", "offset": [1, 0.5, -1], "turn": [90, 0, 0],
        "tint": "#FF000080", "icon": "coin", "clip": {"name": "splash", "length": 2.5},
        "mark": {"count": 3, "label": "m"},
        "marks": [{"count": 1}, {"label": "two"}]}]},
      {"name": "B", "components": [{"type": "TestSceneProbe", "tint": [0, 0.5, 1], "clip": "step", "icon": null}]}
    ]})");
    load("Level");
    // Probe A writes the long form of its values; B below writes the short forms, a null, and
    // leaves the rest out.
    const TestSceneProbe& a = probe("A");
    EXPECT_EQ(a.count, -4);
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.label, "<b>Hi</b>");
    EXPECT_EQ(a.offset, glm::vec3(1, 0.5f, -1));
    EXPECT_TRUE(near(a.turn, Transform::quat_from_euler({90, 0, 0})));
    // Eight hex digits are read as red, green, blue, alpha. FF gives 255/255 = 1, and 80 is 128,
    // so alpha is 128/255, about 0.502.
    EXPECT_EQ(a.tint, (Color{1, 0, 0, 128.0f / 255.0f}));
    EXPECT_EQ(a.icon.name, "coin");
    EXPECT_EQ(a.clip, (AudioClip{"splash", 2.5f}));
    EXPECT_EQ(a.mark.count, 3);
    EXPECT_EQ(a.mark.label, "m");
    // The size has to be asserted, not just expected, because the next lines index the vector and
    // would read past its end if it were short.
    ASSERT_EQ(a.marks.size(), 2u);
    EXPECT_EQ(a.marks[0].count, 1);
    EXPECT_EQ(a.marks[1].label, "two");
    const TestSceneProbe& b = probe("B");
    // Three numbers set only the colour channels, and alpha falls back to 1.
    EXPECT_EQ(b.tint, (Color{0, 0.5f, 1, 1}));
    // A clip written as a plain string is just a name and gets the length 1.0, where A's object
    // form gave 2.5.
    EXPECT_EQ(b.clip, (AudioClip{"step", 1.0f}));
    // An explicit null is accepted and leaves the icon empty.
    EXPECT_FALSE(b.icon);
    EXPECT_EQ(b.count, 0);  // not written: the default stays
}

TEST_F(SceneDataTest, ReferencesResolveToObjectsAndComponentsIncludingSubtypes) {
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"name": "Hub", "components": [{"type": "TestSceneProbe",
        "target": "Canvas/Panel/Button",
        "shape": "Crate",
        "peer": "Hub#TestSceneProbe",
        "items": ["Crate", "Canvas/Panel", "Canvas"],
        "mark": {"marks": ["Canvas/Panel/Button"]}}]},
      {"name": "Canvas", "children": [{"name": "Panel", "children": [{"name": "Button"}]}]},
      {"name": "Crate", "components": [{"type": "TestSceneProbe", "shape": "Crate#TestSceneShape"},
                                       {"type": "TestSceneBox", "sides": 4}]},
      {"name": "Other", "components": [{"type": "TestSceneProbe", "shape": "Crate#TestSceneBox", "peer": "Crate"}]}
    ]})");
    load("Level");
    const TestSceneProbe& hub = probe("Hub");
    // Hub comes before Canvas and Crate in the file, so its references point forwards. They can
    // only be bound once the later objects exist.
    EXPECT_EQ(hub.target.get(), &at("Canvas/Panel/Button"));
    auto* box = at("Crate").get_component<TestSceneBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->sides, 4);
    // The path "Crate" names an object, but the field holds a component, so the field's type picks
    // one. Crate's probe comes first in its list and is passed over because it is not a shape.
    EXPECT_EQ(hub.shape.get(), box);  // the first TestSceneShape on Crate is a box
    EXPECT_EQ(hub.peer.get(), &hub);  // a component may point at itself
    ASSERT_EQ(hub.items.size(), 3u);
    EXPECT_EQ(hub.items[0].get(), &at("Crate"));
    EXPECT_EQ(hub.items[1].get(), &at("Canvas/Panel"));
    EXPECT_EQ(hub.items[2].get(), &at("Canvas"));
    ASSERT_EQ(hub.mark.marks.size(), 1u);
    // This reference sits in a list inside a nested struct, so binding has to reach below the
    // component's own fields.
    EXPECT_EQ(hub.mark.marks[0].get(), &at("Canvas/Panel/Button"));
    EXPECT_EQ(probe("Crate").shape.get(), box);  // "#TestSceneShape" accepts a subtype
    EXPECT_EQ(probe("Other").shape.get(), box);
    // The same text "Crate" gives the box in a shape field and the probe in a peer field.
    EXPECT_EQ(probe("Other").peer.get(), &probe("Crate"));
    // A reference is a handle: once its target is gone it reads empty.
    world.rt.destroy(&at("Canvas"));
    // The target is the Button, two levels below the destroyed Canvas, so destroying a parent must
    // empty handles to its descendants too. Crate is a root of its own and its handle stays
    // filled.
    EXPECT_FALSE(hub.target);
    EXPECT_FALSE(hub.items[2]);
    EXPECT_TRUE(hub.items[0]);
}

TEST_F(SceneDataTest, BindingsCallTheirOperationsInOrderWithTheirArguments) {
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"name": "Hub", "components": [{"type": "TestSceneProbe",
        "onFire": [
          {"target": "Notice#TestSceneProbe", "op": "Say", "arg": "hello"},
          {"target": "Notice", "op": "Add", "arg": 3},
          {"target": "Crate", "op": "Grow"},
          {"target": "Notice", "op": "Scale", "arg": 0.5},
          {"target": "Hub", "op": "Toggle", "arg": false},
          {"target": "Hub", "op": "Point", "arg": "Crate"},
          {"target": "Notice", "op": "Ping"}
        ],
        "onCount": [
          {"target": "Notice", "op": "Add"},
          {"target": "Hub", "op": "Add", "arg": 10},
          {"target": "Hub", "op": "Ping"}
        ]}]},
      {"name": "Notice", "components": [{"type": "TestSceneProbe"}]},
      {"name": "Crate", "components": [{"type": "TestSceneBox", "size": 1.5}]}
    ]})");
    load("Level");
    // Placing the scene logged an awake for the probes, and the comparison below covers the whole
    // log.
    TestSceneProbe::calls().clear();  // forget the awake calls
    TestSceneProbe& hub = probe("Hub");
    // Seven bindings lead to only six log entries, because Grow belongs to the box, which writes
    // nothing to the log. Its effect is checked through the size instead.
    ASSERT_EQ(hub.onFire.bindings().size(), 7u);
    // The text joins the target as written and the operation with a dot; the argument is not part
    // of it.
    EXPECT_EQ(hub.onFire.bindings()[0].text, "Notice#TestSceneProbe.Say");
    hub.onFire.invoke();
    EXPECT_EQ(TestSceneProbe::calls(),
              (std::vector<std::string>{"Notice.Say(hello)", "Notice.Add(3)", "Notice.Scale(0.500000)",
                                        "Hub.Toggle(false)", "Hub.Point(Crate)", "Notice.Ping()"}));
    // The file wrote 1.5, so the 3.0 shows that Grow ran exactly once.
    EXPECT_FLOAT_EQ(at("Crate").get_component<TestSceneBox>()->size, 3.0f);  // Grow ran, in its place

    // A binding without an argument takes the value the event carries.
    TestSceneProbe::calls().clear();
    // The first Add has no argument and receives the 7. The second keeps its written 10, and Ping
    // takes no argument, so the value is dropped.
    hub.onCount.invoke(7);
    EXPECT_EQ(TestSceneProbe::calls(), (std::vector<std::string>{"Notice.Add(7)", "Hub.Add(10)", "Hub.Ping()"}));

    // A target that is gone is skipped; the others still run.
    world.rt.destroy(&at("Notice"));
    TestSceneProbe::calls().clear();
    hub.onFire.invoke();
    // Say, Add, Scale and Ping aimed at Notice, so four of the six entries disappear. The other
    // two keep their order.
    EXPECT_EQ(TestSceneProbe::calls(), (std::vector<std::string>{"Hub.Toggle(false)", "Hub.Point(Crate)"}));
}

TEST_F(SceneDataTest, ObjectsAreBuiltUnplacedAndRunNoHookUntilPlaced) {
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"name": "A", "components": [{"type": "TestSceneProbe"}], "children": [{"name": "B", "components": [{"type": "TestSceneProbe"}]}]}
    ]})");
    // Calls the library directly, because load() would place the objects at once and hide the
    // state between the two steps.
    const std::vector<GameObject*> roots = library.build_scene(world.rt, "Level", 1);
    EXPECT_TRUE(TestSceneProbe::calls().empty());
    EXPECT_EQ(world.rt.find_path("A"), nullptr);  // not in the world yet
    world.rt.place(roots);
    // The parent wakes before its child.
    EXPECT_EQ(TestSceneProbe::calls(), (std::vector<std::string>{"A.awake", "B.awake"}));
}

TEST_F(SceneDataTest, CreationHooksFindEveryActiveObjectOfTheLoadWhereverItStands) {
    // The found object comes last in its file; an inactive one (or one under an inactive parent)
    // earlier in the file is skipped, because every active state is set before the first hook runs.
    dir.write("templates/Rig", R"({"format": 1, "template": "Rig", "object": {
      "name": "Rig", "components": [{"type": "TestSceneSeeker", "seek": "Water"}],
      "children": [{"name": "Mast", "children": [{"name": "Sail"}]},
                   {"name": "Water", "tag": "Water", "active": false, "components": [{"type": "TestSceneBox"}]},
                   {"name": "Keel", "children": [{"name": "Water", "tag": "Water", "components": [{"type": "TestSceneBox"}]}]}]}})");
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"name": "Hud", "children": [{"name": "Seeker", "components": [{"type": "TestSceneSeeker", "seek": "Water"}]}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Water", "tag": "Water", "components": [{"type": "TestSceneBox"}]}]},
      {"name": "Lake", "children": [{"name": "Water", "tag": "Water", "components": [{"type": "TestSceneBox"}]}]}
    ]})");
    // One row per way of loading: which one to use, and the complete log it must leave. In both,
    // the seeker comes before the object it has to find.
    struct Case {
        const char* load;
        std::vector<std::string> found;
    } cases[] = {
        {"scene",
         {"Seeker.awake name=Lake/Water tag=Lake/Water type=Lake/Water",
          "Seeker.on_enable name=Lake/Water tag=Lake/Water type=Lake/Water"}},
        {"template",
         {"Rig.awake name=Rig/Keel/Water tag=Rig/Keel/Water type=Rig/Keel/Water",
          "Rig.on_enable name=Rig/Keel/Water tag=Rig/Keel/Water type=Rig/Keel/Water"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.load);
        // Each case needs a world of its own, since a Water left from the scene case could answer
        // the template's search.
        TestWorld fresh;
        TestSceneProbe::calls().clear();
        // The field is a plain char pointer, so it is wrapped in a string_view to compare the text
        // and not the address. build_template returns a single root, which is put in a list
        // because place takes several.
        if (std::string_view(c.load) == "scene") fresh.rt.place(library.build_scene(fresh.rt, "Level", 1));
        else fresh.rt.place({library.build_template(fresh.rt, "Rig", nullptr, 1)});
        // The lookups by name, tag and type must agree, and both in awake and in on_enable.
        // Comparing the whole log also rules out extra hooks.
        EXPECT_EQ(TestSceneProbe::calls(), c.found);
    }
}

TEST_F(SceneDataTest, AComponentMayStartDisabledAndAnOverrideMayEnableIt) {
    dir.write("scenes/Base", R"({"format": 1, "scene": "Base", "objects": [
      {"name": "A", "components": [{"type": "TestSceneProbe", "enabled": false}, {"type": "TestSceneBox", "enabled": false}]}
    ]})");
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "extends": "Base",
      "overrides": [{"path": "A", "components": [{"type": "TestSceneBox", "enabled": true}]}]})");
    load("Level");
    EXPECT_FALSE(probe("A").enabled());
    // The override names only the box, so the box changes from false to true while the probe keeps
    // the false from its base.
    EXPECT_TRUE(at("A").get_component<TestSceneBox>()->enabled());
    // Running frames checks that the probe is not switched on later, when the world starts
    // stepping.
    world.frames(2);
    EXPECT_FALSE(probe("A").enabled());
}

TEST_F(SceneDataTest, AnExtendingSceneRemovesAddsAndOverridesItsBase) {
    dir.write("scenes/LevelBase", R"({"format": 1, "scene": "LevelBase", "objects": [
      {"name": "Canvas", "children": [
        {"name": "Bar", "position": [1, 1, 1], "components": [
          {"type": "TestSceneProbe", "count": 10, "label": "base", "target": "Canvas/Old", "onFire": [{"target": "Canvas/Bar", "op": "Ping"}]},
          {"type": "TestSceneProbe", "count": 99}]},
        {"name": "Old"},
        {"name": "Keep"}]},
      {"name": "Player", "tag": "Player"},
      {"name": "Sun"}
    ]})");
    dir.write("scenes/Middle", R"({"format": 1, "scene": "Middle", "extends": "LevelBase",
      "remove": ["Sun"],
      "overrides": [{"path": "Canvas/Bar", "components": [{"type": "TestSceneProbe", "count": 15}]}]})");
    dir.write("scenes/Level7", R"({"format": 1, "scene": "Level7", "extends": "Middle",
      "remove": ["Player", "Canvas/Old"],
      "objects": [{"name": "Player", "tag": "Hero"}, {"name": "Extra"}],
      "overrides": [
        {"path": "Canvas/Bar", "active": false, "position": [5, 0, 0],
         "components": [{"type": "TestSceneProbe", "count": 20, "target": "Canvas/Keep"}],
         "children": [{"name": "Fill", "components": [{"type": "TestSceneProbe", "peer": "Canvas/Bar"}]}]},
        {"path": "Canvas/Keep", "tag": "Kept"}
      ]})");
    // Level7 extends Middle, which extends LevelBase, so each step works on the result of the one
    // before. Middle drops Sun and sets the count to 15, then Level7 applies its own removals,
    // additions and overrides.
    const std::vector<GameObject*> roots = load("Level7");
    // Player is removed and added again under the same name. The removal has to come first, or the
    // new one would clash or be removed itself. The new Player stands after Canvas, where the
    // scene's own objects are appended.
    EXPECT_EQ(names(roots), (std::vector<std::string>{"Canvas", "Player", "Extra"}));
    EXPECT_EQ(names(at("Canvas").children()), (std::vector<std::string>{"Bar", "Keep"}));
    EXPECT_EQ(at("Player").tag(), "Hero");  // the replacement, not the base's
    // Bar is inactive by now and is still found, as a lookup by path does not depend on the active
    // flag.
    GameObject& bar = at("Canvas/Bar");
    EXPECT_FALSE(bar.active_self());
    EXPECT_EQ(bar.transform().local_position(), glm::vec3(5, 0, 0));
    const std::vector<TestSceneProbe*> probes = bar.get_components<TestSceneProbe>();
    ASSERT_EQ(probes.size(), 2u);
    // The count goes from 10 in LevelBase to 15 in Middle and 20 in Level7.
    EXPECT_EQ(probes[0]->count, 20);                         // the latest override wins
    EXPECT_EQ(probes[0]->label, "base");                     // fields not overridden keep the base's value
    EXPECT_EQ(probes[0]->target.get(), &at("Canvas/Keep"));  // the base pointed at a removed object
    EXPECT_EQ(probes[1]->count, 99);                         // only the first component of the type is overridden
    ASSERT_EQ(probes[0]->onFire.bindings().size(), 1u);
    // The binding was written in the base and no override mentions it, yet it must point at the
    // finished component in this scene.
    EXPECT_EQ(probes[0]->onFire.bindings()[0].target.get(), probes[0]);
    EXPECT_EQ(names(bar.children()), (std::vector<std::string>{"Fill"}));
    // Fill was added by an override, and its path is resolved in the composed scene like that of
    // any other object.
    EXPECT_EQ(probe("Canvas/Bar/Fill").peer.get(), probes[0]);
    EXPECT_EQ(at("Canvas/Keep").tag(), "Kept");
    EXPECT_EQ(world.rt.find_path("Sun"), nullptr);
}

TEST_F(SceneDataTest, TemplatesBuildAloneAndAsInstancesWithTheirOwnReferences) {
    dir.write("templates/Door", R"({"format": 1, "template": "Door", "object": {
      "name": "Door", "components": [{"type": "TestSceneProbe", "count": 1, "target": "Door/Hinge", "onFire": [{"target": "Door/Hinge", "op": "Ping"}]}],
      "children": [{"name": "Hinge", "components": [{"type": "TestSceneProbe", "peer": "Door"}]}]}})");
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"template": "Door", "position": [1, 0, 0]},
      {"template": "Door", "name": "BackDoor", "tag": "Exit",
       "components": [{"type": "TestSceneProbe", "count": 2, "peer": "Door#TestSceneProbe"}],
       "children": [{"name": "Sign"}]},
      {"name": "House", "children": [{"template": "Door", "name": "Inner"}]}
    ]})");
    load("Level");
    // The three instances differ in where a path could go wrong: one keeps the template's name,
    // one is renamed, and one is renamed and nested under House.
    for (const char* door : {"Door", "BackDoor", "House/Inner"}) {
        SCOPED_TRACE(door);
        const std::string path = door;
        // Paths in the template start at its root, whatever the instance is called.
        EXPECT_EQ(probe(path).target.get(), &at(path + "/Hinge"));
        // The hinge's path is "Door", which means the root of its own instance. In BackDoor it
        // must not find the scene's root that really is called Door.
        EXPECT_EQ(probe(path + "/Hinge").peer.get(), &probe(path));
        ASSERT_EQ(probe(path).onFire.bindings().size(), 1u);
        EXPECT_EQ(probe(path).onFire.bindings()[0].target.get(), &probe(path + "/Hinge"));
    }
    EXPECT_EQ(at("Door").transform().local_position(), glm::vec3(1, 0, 0));
    EXPECT_EQ(probe("Door").count, 1);
    EXPECT_EQ(probe("BackDoor").count, 2);
    // The text is again "Door", but here it was written in the scene file, so it means the scene's
    // root object of that name and not this instance's root.
    EXPECT_EQ(probe("BackDoor").peer.get(), &probe("Door"));  // the scene's own paths start at its roots
    EXPECT_EQ(at("BackDoor").tag(), "Exit");
    // Children written on an instance are added after those from the template.
    EXPECT_EQ(names(at("BackDoor").children()), (std::vector<std::string>{"Hinge", "Sign"}));
    // A component entry on an instance changes the template's component of that type, so BackDoor
    // still has one probe, now with count 2.
    EXPECT_EQ(at("BackDoor").get_components<TestSceneProbe>().size(), 1u);  // overridden, not added

    GameObject* holder = world.make("Holder");
    GameObject* built = library.build_template(world.rt, "Door", holder, 1);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->parent(), holder);
    // The parent is linked while building, so the full path is right even before the object is
    // placed.
    EXPECT_EQ(built->path(), "Holder/Door");
    world.rt.place({built});
    // The template's path still starts at the door, though the door is now a child of Holder.
    EXPECT_EQ(probe("Holder/Door").target.get(), &at("Holder/Door/Hinge"));
}

TEST_F(SceneDataTest, EachFileIsParsedOnceAndAfterwardsComesFromTheCache) {
    dir.write("templates/Coin", R"({"format": 1, "template": "Coin", "object": {"name": "Coin"}})");
    dir.write("scenes/Base", R"({"format": 1, "scene": "Base", "objects": [{"template": "Coin"}]})");
    dir.write(
        "scenes/Level",
        R"({"format": 1, "scene": "Level", "extends": "Base", "objects": [{"template": "Coin", "name": "Coin2"}]})");
    // Checking reads the scene, its base and the template they both use. Coin appears twice but
    // counts once, which makes three files.
    library.check_scene("Level");
    EXPECT_EQ(library.files_parsed(), 3u);
    // With the files gone, the builds below can only succeed from what the library has kept.
    dir.remove("scenes/Level");
    dir.remove("scenes/Base");
    dir.remove("templates/Coin");
    EXPECT_EQ(names(load("Level")), (std::vector<std::string>{"Coin", "Coin2"}));
    // This second build is not placed; it only has to show that building again gives the same
    // objects without another parse.
    EXPECT_EQ(names(library.build_scene(world.rt, "Level", 2)), (std::vector<std::string>{"Coin", "Coin2"}));
    EXPECT_NE(library.build_template(world.rt, "Coin", nullptr, 2), nullptr);
    EXPECT_EQ(library.files_parsed(), 3u);
    // The answer stays true although the file itself has been removed.
    EXPECT_TRUE(library.has_scene("Level"));
}

TEST_F(SceneDataTest, CatalogueListsScenesInOrder) {
    dir.write("scenes/Splash", R"({"format": 1, "scene": "Splash"})");
    dir.write("scenes/Menu", R"({"format": 1, "scene": "Menu"})");
    EXPECT_TRUE(library.catalogue().empty());  // no catalogue file yet
    // The library is made before the catalogue file is written and still lists it, so the file is
    // read when asked for and not on construction.
    SceneLibrary fresh(dir.path());
    dir.write("scenes/catalogue", R"({"format": 1, "scenes": ["Splash", "Menu"]})");
    // The order is the one in the file; sorting by name would put Menu first.
    EXPECT_EQ(fresh.catalogue(), (std::vector<std::string>{"Splash", "Menu"}));
    EXPECT_TRUE(fresh.has_scene("Menu"));
    // The catalogue lies in the same folder as the scenes but does not count as one.
    EXPECT_FALSE(fresh.has_scene("catalogue"));
    EXPECT_FALSE(fresh.has_scene("Nope"));
    // This path would lead to the Menu file that exists, so the name itself must be refused.
    EXPECT_FALSE(fresh.has_scene("../scenes/Menu"));
    // A library with an empty path has no content folder and must answer with nothing instead of
    // throwing.
    SceneLibrary none{std::filesystem::path()};
    EXPECT_TRUE(none.catalogue().empty());
    EXPECT_FALSE(none.has_scene("Menu"));
}

TEST_F(SceneDataTest, CheckingMakesNoObjects) {
    dir.write("scenes/Level", R"({"format": 1, "scene": "Level", "objects": [
      {"name": "A", "components": [{"type": "TestSceneProbe", "peer": "A#TestSceneProbe", "onFire": [{"target": "A", "op": "Ping"}]}]}]})");
    // The count is compared before and after, since the world may hold objects of its own from the
    // start.
    const std::size_t live_before = world.rt.objects().live_count();
    library.check_scene("Level");
    EXPECT_EQ(world.rt.objects().live_count(), live_before);
    // The probe, its reference and its binding are all valid, so the check passes, and it must do
    // so without waking a component.
    EXPECT_TRUE(TestSceneProbe::calls().empty());
}

// A scene is read as a stream, composed while it is read; a text with a \u escape goes through the
// parsed document instead. The same scene written either way builds the same state, field by
// field: every value kind, references forwards and backwards, events, nesting, template instances,
// a base with removals and overrides, fields written out of their key order, keys in any order.
TEST(SceneStreaming, AStreamedSceneBuildsWhatTheDocumentReaderBuilds) {
    // Both versions share this text, so they can differ only in the few characters escaped below.
    // The é is written as itself, because an escape here would move the streamed version to the
    // other reader. The numbers include -0, 1e2, the largest 32-bit signed value and both ends of
    // the 64-bit range (2^64-1 and -2^63), which the two readers must convert alike.
    const std::string objects = R"([
      {"components": [{"type": "TestSceneProbe", "speed": 1.5, "count": -3, "flag": true, "label": "café",
                       "offset": [1, 2.5, -3], "turn": [0, 90, 45], "tint": "#FF000080", "icon": "coin",
                       "clip": {"name": "splash", "length": 2.5}, "target": "Hub/Kid", "shape": "Crate",
                       "peer": "Hub#TestSceneProbe", "items": ["Hub", null, "Crate"],
                       "mark": {"count": 2, "label": "m", "marks": ["Crate"]},
                       "marks": [{"count": 1}, {"label": "two"}],
                       "onFire": [{"target": "Hub#TestSceneProbe", "op": "Add", "arg": 3},
                                  {"target": "Crate", "op": "Grow"}]},
                      {"type": "TestSceneBox", "sides": 4, "size": 2, "enabled": false}],
       "name": "Notice", "tag": "Finish", "layer": "Water", "active": false,
       "position": [0, 1e2, -0], "rotation": [10, 20, 30], "scale": 2},
      {"name": "Hub", "layer": 3, "scale": [1, 2, 3], "children": [
        {"name": "Kid", "components": [{"type": "TestSceneProbe", "target": "Notice", "peer": "Hub/Kid"}],
         "children": [{"name": "Grandkid", "position": [18446744073709551615, -9223372036854775808, 0.1]}]}],
       "components": [{"type": "TestSceneProbe", "count": 2147483647}]},
      {"name": "Crate", "components": [{"type": "TestSceneBox"}]},
      {"position": [1, 2, 3], "template": "Door", "name": "Front", "children": [{"name": "Knob"}],
       "components": [{"type": "TestSceneProbe", "count": 5, "target": "Front/Hinge"}, {"type": "TestSceneProbe", "count": 6}]},
      {"template": "Door", "active": false}
    ])";
    struct Row {
        const char* what;
        std::string streamed;  // read as a stream
        std::string parsed;    // the same, read as a document
    };
    const std::vector<Row> rows = {
        {"a scene of its own", R"({"objects": )" + objects + R"(, "scene": "S", "format": 1})",
         R"({"objects": )" + objects + R"(, "scene": "\u0053", "format": 1})"},
        {"a scene that changes a base",
         R"({"format": 1, "scene": "S", "extends": "Base", "remove": ["Old", "Keep/Gone"], "objects": )" + objects +
             R"(, "overrides": [{"path": "Keep", "tag": "Player", "components": [{"type": "TestSceneBox", "sides": 8}],
                                 "children": [{"name": "Added"}]}, {"path": "Front", "scale": 3}]})",
         R"({"format": 1, "scene": "S", "extends": "Base", "remove": ["Old", "Keep/Gone"], "objects": )" + objects +
             R"(, "overrides": [{"path": "Keep", "tag": "\u0050layer", "components": [{"type": "TestSceneBox", "sides": 8}],
                                 "children": [{"name": "Added"}]}, {"path": "Front", "scale": 3}]})"},
    };
    // Builds the text as scene S from nothing and returns the world's state as text. Folder, world
    // and library are local to the call, so no cached parse or leftover object from one version
    // can reach the other.
    auto state_of = [](const std::string& text) {
        ContentDir dir;
        dir.write("templates/Door", R"({"format": 1, "template": "Door", "object": {"name": "Door",
            "components": [{"type": "TestSceneProbe", "count": 1, "label": "door"}], "children": [{"name": "Hinge"}]}})");
        dir.write("scenes/Base", R"({"format": 1, "scene": "Base", "objects": [{"name": "Old"},
            {"name": "Keep", "components": [{"type": "TestSceneBox", "sides": 3}], "children": [{"name": "Gone"}]}]})");
        dir.write("scenes/S", text);
        TestWorld world;
        SceneLibrary library(dir.path());
        world.rt.place(library.build_scene(world.rt, "S", 1));
        std::ostringstream out;
        // The dump is readable text, so a mismatch shows which field differs.
        StateHasher().dump(world.rt, out);
        return out.str();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string streamed = state_of(row.streamed);
        // Two empty or cut-off dumps would also be equal, so this first checks that the deep
        // child, the child added to an instance, the template's own child and a label kept from
        // the template are there.
        for (const char* part : {"Grandkid", "Knob", "Hinge", "\"door\""})
            EXPECT_NE(streamed.find(part), std::string::npos) << part;
        // The parsed version goes through the same steps, and the two dumps must match to the
        // character.
        EXPECT_EQ(streamed, state_of(row.parsed));
    }
}
