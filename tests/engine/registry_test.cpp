// The registry: declarations and lookups, and the value readers and writers scene data and the
// host use (through a plain DataContext, as the host's `set` does, not the scene loader's).
#include <gtest/gtest.h>

#include <limits>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Transform.hpp"
#include "scene/SceneTestComponents.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestSceneBox;
using steppe_test::TestSceneMark;
using steppe_test::TestSceneProbe;
using steppe_test::TestSceneShape;
using steppe_test::TestWorld;

namespace {

// Declared here before its base, which the next declaration registers: the link must still be made.
class TestRegistryLateBase : public Component {
public:
    int hp = 0;
    void Heal() { ++hp; }
};
class TestRegistryEarly : public TestRegistryLateBase {};

}  // namespace

// Initialisers at namespace scope in one file run from top to bottom, so this one names its base
// by type before the base has its own declaration. Swapping the two lines would leave the late
// link untested.
STEPPE_COMPONENT(TestRegistryEarly).base<TestRegistryLateBase>();
STEPPE_COMPONENT(TestRegistryLateBase).field("hp", &TestRegistryLateBase::hp).op("Heal", &TestRegistryLateBase::Heal);

namespace {

// Reads values as a host command would: references are looked up in a live runtime at once.
class PlainContext : public DataContext {
public:
    // Without a runtime, object_at finds nothing; that is enough for the plain values read_value
    // and read_error deal with. Reading a reference needs a live runtime.
    explicit PlainContext(Runtime* runtime = nullptr) : runtime_(runtime) {}

    // Must throw, since it is declared noreturn and the readers rely on not coming back. The path
    // goes first: a bad second list element gives "/1: expected a whole number, got "2"".
    [[noreturn]] void fail(std::string_view expected, const Json& got) override {
        throw std::runtime_error(where() + ": expected " + std::string(expected) + ", got " + describe_json(got));
    }
    // For messages that do not fit the "expected X, got Y" pattern, such as an unknown key; the
    // path prefix is the same.
    [[noreturn]] void fail_text(std::string_view message) override {
        throw std::runtime_error(where() + ": " + std::string(message));
    }
    // Each enter needs a matching leave, or later messages carry stale steps. Failing does not
    // clear path_, so a context that has thrown should not be relied on for another read.
    void enter(std::string_view key) override { path_.emplace_back(key); }
    void enter(std::size_t index) override { path_.push_back(std::to_string(index)); }
    void leave() override { path_.pop_back(); }
    // The resolver runs before defer returns, while path_ still holds the field being read, so a
    // failed lookup names that field, as "/target" does in the reference test.
    void defer(std::function<void(DataContext&)> resolve) override { resolve(*this); }
    GameObject* object_at(std::string_view path) override { return runtime_ ? runtime_->find_path(path) : nullptr; }

private:
    // Joins the steps as "/a/b". At the top level the result is empty, which is why many expected
    // messages below begin with ": ".
    std::string where() const {
        std::string text;
        for (const std::string& step : path_) text += "/" + step;
        return text;
    }

    // Not owned, and may be null; the runtime has to outlive the context.
    Runtime* runtime_;
    std::vector<std::string> path_;
};

// Reads one value with a context of its own, so the path starts empty on each call. Errors pass
// through to the caller as exceptions.
template <class V> V read_value(const Json& j, Runtime* runtime = nullptr) {
    V out{};
    PlainContext ctx(runtime);
    FieldTraits<V>::read(out, j, ctx);
    return out;
}

// Turns a refused read into its message. If nothing is thrown, the fixed text below makes the
// comparison fail readably; exceptions other than std::runtime_error are not caught here.
template <class V> std::string read_error(const Json& j) {
    try {
        read_value<V>(j);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(read without an error)";
}

// Compares rotations, not components: q and -q turn an object the same way, hence the abs. For
// unit quaternions the dot product is the cosine of half the angle between them, so this limit
// allows about half a degree.
bool near(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

}  // namespace

TEST(Registry, FindsTypesByNameAndTypeAndSearchesBaseTypes) {
    const Registry& registry = Registry::instance();
    const TypeInfo* box = registry.find("TestSceneBox");
    const TypeInfo* shape = registry.find(std::string_view("TestSceneShape"));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(registry.find(std::type_index(typeid(TestSceneBox))), box);
    // A name that is merely a prefix of a registered one must not match.
    EXPECT_EQ(registry.find("TestSceneBo"), nullptr);
    EXPECT_EQ(registry.find(std::type_index(typeid(TestRegistryLateBase))), registry.find("TestRegistryLateBase"));
    // Compared by address: a type has a single TypeInfo, so the base link must point to the very
    // entry that find returns.
    EXPECT_EQ(box->base, shape);
    EXPECT_TRUE(box->is_a(*shape));
    EXPECT_TRUE(box->is_a(*box));
    EXPECT_FALSE(shape->is_a(*box));
    EXPECT_NE(box->field("size"), nullptr);  // declared on the base
    EXPECT_NE(box->field("sides"), nullptr);
    EXPECT_EQ(shape->field("sides"), nullptr);
    ASSERT_NE(box->op("Grow"), nullptr);
    // An inherited operation is the base's own OpInfo reached through the subtype, not a copy of
    // it.
    EXPECT_EQ(box->op("Grow"), shape->op("Grow"));
    EXPECT_EQ(box->op("Shrink"), nullptr);
    // Goes the other way, from a member function pointer to the registered operation. Grow is
    // found from the box although the shape declares it; a method of an unrelated class, as below,
    // gives null.
    const OpInfo* named = box->op_for(Invoker::of(&TestSceneShape::Grow));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name, "Grow");
    EXPECT_EQ(box->op_for(Invoker::of(&TestSceneProbe::Ping)), nullptr);

    TestWorld world;
    // The component is made from the TypeInfo alone, with no C++ type named here, and of() must
    // lead back to that same entry.
    auto* made = world.make("A")->add_component(*box);
    EXPECT_EQ(registry.of(*made), box);
    EXPECT_NE(std::find(registry.all().begin(), registry.all().end(), box), registry.all().end());
}

TEST(Registry, LinksABaseTypeDeclaredAfterItsSubtype) {
    const TypeInfo* early = Registry::instance().find("TestRegistryEarly");
    const TypeInfo* late = Registry::instance().find("TestRegistryLateBase");
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(early->base, late);
    // Field and operation lookups depend on the base link, so they would fail if it were missing
    // even though both types are registered.
    EXPECT_NE(early->field("hp"), nullptr);
    EXPECT_NE(early->op("Heal"), nullptr);
}

TEST(Registry, DescribesValuesForMessages) {
    // Messages stay short: lists and objects are named only by kind, and the 60-character string
    // is cut to 40 with "..." inside the closing quote. Quotes within a string are not escaped.
    const std::vector<std::pair<Json, std::string>> cases = {
        {"ten", R"("ten")"},
        {3, "3"},
        {-2.5, "-2.5"},
        {true, "true"},
        {nullptr, "null"},
        {Json::array({1, 2}), "a list"},
        {Json::object(), "an object"},
        {std::string(60, 'x'), "\"" + std::string(40, 'x') + "...\""},
        {"say \"hi\"", R"("say \"hi\"")"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(describe_json(value), text) << value.dump();
}

TEST(Registry, ReadsEachValueKindAndRefusesWrongOnes) {
    // Six hex digits leave alpha at 1; with eight, the last pair is alpha, so "00" reads as 0. A
    // list of three numbers gets alpha 1 in the same way.
    EXPECT_EQ(read_value<Color>("#00FF00"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(read_value<Color>("#ffffff00"), (Color{1, 1, 1, 0}));
    EXPECT_EQ(read_value<Color>(Json::array({0.25, 0.5, 0.75})), (Color{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_EQ(read_value<Color>(Json::array({0, 0, 0, 0.5})), (Color{0, 0, 0, 0.5f}));
    EXPECT_TRUE(near(read_value<glm::quat>(Json::array({10, 20, 30})), Transform::quat_from_euler({10, 20, 30})));
    EXPECT_EQ(read_value<AudioClip>("hit"), (AudioClip{"hit", 1.0f}));
    EXPECT_EQ(read_value<AudioClip>(Json{{"name", "song"}, {"length", 90}}), (AudioClip{"song", 90.0f}));
    EXPECT_EQ(read_value<AudioClip>(nullptr), AudioClip{});
    EXPECT_EQ(read_value<std::uint8_t>(255), 255);
    // Nine billion does not fit in 32 bits, so this fails if the value passes through a narrower
    // integer on the way.
    EXPECT_EQ(read_value<std::int64_t>(Json(9000000000LL)), 9000000000LL);
    EXPECT_EQ(read_value<glm::vec2>(Json::array({1, 2})), glm::vec2(1, 2));

    const std::string colour =
        "expected a colour: [r, g, b], [r, g, b, a] from 0 to 1, or \"#RRGGBB\" / \"#RRGGBBAA\", got ";
    // The refused colours differ in kind: five digits, a letter that is not hex, a list of two,
    // and a component below 0.
    EXPECT_EQ(read_error<Color>("#12345"), ": " + colour + R"("#12345")");
    EXPECT_EQ(read_error<Color>("#GG0000"), ": " + colour + R"("#GG0000")");
    EXPECT_EQ(read_error<Color>(Json::array({1, 1})), ": " + colour + "a list");
    EXPECT_EQ(read_error<Color>(Json::array({-0.1, 0, 0})), ": " + colour + "a list");
    EXPECT_EQ(read_error<glm::quat>(Json::array({0, 0})), ": expected Euler angles in degrees [x, y, z], got a list");
    EXPECT_EQ(read_error<AudioClip>(Json{{"name", "x"}, {"length", -1}}),
              "/length: expected a length in seconds, 0 or more, got -1");
    EXPECT_EQ(read_error<AudioClip>(Json{{"name", "x"}, {"volume", 1}}),
              R"(/volume: unknown key "volume" (a sound takes name and length))");
    EXPECT_EQ(read_error<AudioClip>(4), R"(: expected a sound name, or {"name": ..., "length": seconds}, got 4)");
    // Both values are one step outside the range. A plain conversion would wrap them, 256 to 0 and
    // -1 to 255, and store a wrong number without a word.
    EXPECT_EQ(read_error<std::uint8_t>(256), ": expected a whole number from 0 to 255, got 256");
    EXPECT_EQ(read_error<std::uint8_t>(-1), ": expected a whole number from 0 to 255, got -1");
    EXPECT_EQ(read_error<unsigned>(Json(-5)), ": expected a whole number from 0 to 4294967295, got -5");
    EXPECT_EQ(read_error<Sprite>(3), ": expected an asset name, got 3");
    EXPECT_EQ(read_error<std::vector<int>>(Json::array({1, "2"})), R"(/1: expected a whole number, got "2")");
    EXPECT_EQ(read_error<TestSceneMark>(Json::array()), ": expected a record (an object of fields), got a list");
}

// Values that come from text (the host's `set` parses "inf" or "1e999" into a JSON number) are
// refused by the same field writers that read scene data, whatever value type holds the float.
TEST(Registry, FloatFieldsRefuseNonFiniteValues) {
    // JSON text has no spelling for infinity or NaN, so the values are built from doubles
    // directly.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(read_error<float>(Json(inf)), ": expected a finite number, got inf");
    EXPECT_EQ(read_error<float>(Json(-inf)), ": expected a finite number, got -inf");
    EXPECT_EQ(read_error<double>(Json(nan)), ": expected a finite number, got nan");
    // The largest float is about 3.4e38, so 1e39 would become infinity when narrowed. The message
    // still shows the number as given, and 3.0e38 below is accepted.
    EXPECT_EQ(read_error<float>(Json(1e39)), ": expected a finite number, got 1e+39");
    EXPECT_EQ(read_value<double>(Json(1e39)), 1e39);  // finite as a double
    EXPECT_EQ(read_value<float>(Json(3.0e38)), 3.0e38f);
    EXPECT_EQ(read_error<glm::vec3>(Json::array({0, nan, 0})), "/1: expected a finite number, got nan");
    EXPECT_EQ(read_error<glm::quat>(Json::array({inf, 0, 0})), "/0: expected a finite number, got inf");
    EXPECT_EQ(read_error<Color>(Json::array({nan, 0, 0})), "/0: expected a finite number, got nan");
    EXPECT_EQ(read_error<AudioClip>(Json{{"name", "x"}, {"length", inf}}),
              "/length: expected a finite number, got inf");
    EXPECT_EQ(read_error<std::vector<float>>(Json::array({1, inf})), "/1: expected a finite number, got inf");

    // Through a component's field, as `set` writes it: the refused value leaves the field as it was.
    TestWorld world;
    auto* probe = world.make_with<TestSceneProbe>("P");
    // Set to neither 0 nor the refused value, so that a reset or a partial write would show in the
    // last check.
    probe->speed = 2.0f;
    const FieldInfo* speed = probe->type_info()->field("speed");
    ASSERT_NE(speed, nullptr);
    PlainContext ctx(&world.rt);
    EXPECT_THROW(speed->read(static_cast<Component*>(probe), Json(inf), ctx), std::runtime_error);
    EXPECT_EQ(probe->speed, 2.0f);
}

TEST(Registry, WrittenValuesReadBackTheSame) {
    const Color tint{0.2f, 0.4f, 0.6f, 0.8f};
    EXPECT_EQ(read_value<Color>(FieldTraits<Color>::write(tint)), tint);
    for (const AudioClip& clip : {AudioClip{"a", 1.0f}, AudioClip{"b", 3.5f}, AudioClip{}})
        EXPECT_EQ(read_value<AudioClip>(FieldTraits<AudioClip>::write(clip)), clip);
    // A bare name reads back with length 1, so a clip of that length can be written as its name
    // alone. The 3.5 second clip above has to keep its length to come back equal.
    EXPECT_EQ(FieldTraits<AudioClip>::write(AudioClip{"a", 1.0f}), Json("a"));
    const glm::quat turn = Transform::quat_from_euler({30, -45, 10});
    // Going through Euler degrees and back rounds, so the rotation is compared with near, while
    // colours and clips must match exactly.
    EXPECT_TRUE(near(read_value<glm::quat>(FieldTraits<glm::quat>::write(turn)), turn));
    EXPECT_EQ(FieldTraits<Sprite>::write(Sprite{}), Json(nullptr));
    const std::vector<TestSceneMark> marks = {{1, "one", {}}, {2, "two", {}}};
    const Json written = FieldTraits<std::vector<TestSceneMark>>::write(marks);
    // Marks hold a list of marks themselves; an empty one is written as [] and not left out.
    EXPECT_EQ(written,
              Json::parse(R"([{"count": 1, "label": "one", "marks": []}, {"count": 2, "label": "two", "marks": []}])"));
    const auto back = read_value<std::vector<TestSceneMark>>(written);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].label, "two");
}

TEST(Registry, ReferencesAndBindingsWorkThroughAPlainContextOnLiveObjects) {
    // The call log is shared by all probes and outlives a test, so entries from earlier tests are
    // cleared first.
    TestSceneProbe::calls().clear();
    TestWorld world;
    GameObject* canvas = world.make("Canvas");
    GameObject* panel = world.make("Panel", canvas);
    auto* box = panel->add_component<TestSceneBox>();
    auto* notice = world.make("Notice", canvas)->add_component<TestSceneProbe>();
    auto* hub = world.make("Hub")->add_component<TestSceneProbe>();
    PlainContext ctx(&world.rt);
    const TypeInfo& probe_type = *Registry::instance().find("TestSceneProbe");

    // A path alone names an object, and "#" picks a component on it. The shape is asked for by its
    // base type and finds the box; the second binding names no component, so one has to be found
    // on the object.
    const Json fields =
        Json::parse(R"({"type": "TestSceneProbe", "target": "Canvas/Panel", "shape": "Canvas/Panel#TestSceneShape",
      "onFire": [{"target": "Canvas/Notice#TestSceneProbe", "op": "Add", "arg": 2}, {"target": "Canvas/Notice", "op": "Point", "arg": "Canvas"}]})");
    read_component_fields(*hub, probe_type, fields, ctx);
    EXPECT_EQ(hub->target.get(), panel);
    EXPECT_EQ(hub->shape.get(), box);
    // Cleared again so that the log holds only what invoke causes, in the order the bindings are
    // listed.
    TestSceneProbe::calls().clear();
    hub->onFire.invoke();
    EXPECT_EQ(TestSceneProbe::calls(), (std::vector<std::string>{"Notice.Add(2)", "Notice.Point(Canvas)"}));
    EXPECT_EQ(notice->count, 2);

    // Written back, references and bindings name their targets by path and registered type.
    EXPECT_EQ(FieldTraits<Ref<GameObject>>::write(hub->target), Json("Canvas/Panel"));
    // Written with the component's actual type, not the field's: it was read as TestSceneShape and
    // comes out as TestSceneBox. The second binding below likewise gains the "#TestSceneProbe" it
    // was read without.
    EXPECT_EQ(FieldTraits<Ref<TestSceneShape>>::write(hub->shape), Json("Canvas/Panel#TestSceneBox"));
    EXPECT_EQ(write_event(hub->onFire),
              Json::parse(R"([{"target": "Canvas/Notice#TestSceneProbe", "op": "Add", "arg": 2},
                                                       {"target": "Canvas/Notice#TestSceneProbe", "op": "Point", "arg": "Canvas"}])"));
    world.rt.destroy(panel);
    // No frame runs between destroy and this write, so the reference must already count as empty
    // and give null, not the old path.
    EXPECT_EQ(FieldTraits<Ref<GameObject>>::write(hub->target), Json(nullptr));

    try {
        // The message names the last object that exists and the first missing child, so "Deeper",
        // beyond the break, appears only in the quoted path.
        read_component_field(*hub, probe_type, "target", "Canvas/Nope/Deeper", ctx);
        ADD_FAILURE() << "a dangling path was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), R"(/target: no object at "Canvas/Nope/Deeper": "Canvas" has no child "Nope")");
    }
    try {
        // A new context, because the failed read above may have left "target" in the path of ctx.
        PlainContext fresh(&world.rt);
        read_component_field(*hub, probe_type, "speeed", 1, fresh);
        ADD_FAILURE() << "an unknown field was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "/speeed: TestSceneProbe has no field 'speeed'");
    }
}
