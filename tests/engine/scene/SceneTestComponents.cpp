/*
 * Gives the scene tests components that leave a readable trace, and a temporary content folder to
 * load scene files from. Probe operations, its awake hook and the seeker's lookups append to the
 * one list behind TestSceneProbe::calls(), so entries from different objects stay in the order
 * they happened and remain until a caller clears them. The STEPPE_COMPONENT statements at the end
 * tie the names used in scene data to the C++ types and members.
 */
#include "SceneTestComponents.hpp"

#include <fstream>
#include <random>

#include <unistd.h>

#include "engine/GameObject.hpp"

namespace steppe_test {

using namespace engine;

// Names and their order show in errors: one expected message lists "count, label, marks".
void TestSceneMark::fields(RecordFields<TestSceneMark>& f) {
    f.field("count", &TestSceneMark::count).field("label", &TestSceneMark::label).field("marks", &TestSceneMark::marks);
}

void TestSceneShape::Grow() { size *= 2; }

// The list is built on the first call and returned by reference, so callers can clear it.
std::vector<std::string>& TestSceneProbe::calls() {
    static std::vector<std::string> list;
    return list;
}

void TestSceneProbe::Ping() { calls().push_back(name() + ".Ping()"); }
void TestSceneProbe::Add(int amount) {
    count += amount;
    calls().push_back(name() + ".Add(" + std::to_string(amount) + ")");
}
// std::to_string prints six decimals: 1.5 is logged as "Scale(1.500000)".
void TestSceneProbe::Scale(float factor) { calls().push_back(name() + ".Scale(" + std::to_string(factor) + ")"); }
void TestSceneProbe::Toggle(bool on) { calls().push_back(name() + ".Toggle(" + (on ? "true" : "false") + ")"); }
void TestSceneProbe::Say(const std::string& text) { calls().push_back(name() + ".Say(" + text + ")"); }
void TestSceneProbe::Point(GameObject* at) { calls().push_back(name() + ".Point(" + (at ? at->path() : "none") + ")"); }
void TestSceneProbe::awake() { calls().push_back(name() + ".awake"); }

void TestSceneSeeker::awake() { look("awake"); }
void TestSceneSeeker::on_enable() { look("on_enable"); }

void TestSceneSeeker::look(const std::string& hook) {
    auto path_of = [](const GameObject* o) { return o ? o->path() : std::string("none"); };
    const TestSceneBox* box = runtime().find_object_of_type<TestSceneBox>();
    // A missing box must stay null here, as game_object() needs a real component.
    TestSceneProbe::calls().push_back(name() + "." + hook + " name=" + path_of(runtime().find(seek)) +
                                      " tag=" + path_of(runtime().find_with_tag(seek)) +
                                      " type=" + path_of(box ? &box->game_object() : nullptr));
}

ContentDir::ContentDir() {
    std::random_device seed;
    // Process id plus a random number keeps parallel test runs apart.
    path_ = std::filesystem::temp_directory_path() /
            ("steppe-scene-" + std::to_string(::getpid()) + "-" + std::to_string(seed()));
    // write() creates no folders, so both must exist beforehand.
    std::filesystem::create_directories(path_ / "scenes");
    std::filesystem::create_directories(path_ / "templates");
}

ContentDir::~ContentDir() {
    std::error_code ec;
    // The error_code form does not throw; an exception leaving a destructor would end the program.
    std::filesystem::remove_all(path_, ec);
}

void ContentDir::write(const std::string& file, const std::string& text) const {
    std::ofstream out(path_ / (file + ".json"), std::ios::binary | std::ios::trunc);
    out << text;
    // ASSERT_TRUE leaves just this function; the calling test runs on.
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

void ContentDir::remove(const std::string& file) const { std::filesystem::remove(path_ / (file + ".json")); }

}  // namespace steppe_test

using steppe_test::TestSceneAbstract;
using steppe_test::TestSceneBox;
using steppe_test::TestSceneProbe;
using steppe_test::TestSceneSeeker;
using steppe_test::TestSceneShape;

STEPPE_COMPONENT(TestSceneShape).field("size", &TestSceneShape::size).op("Grow", &TestSceneShape::Grow);
STEPPE_COMPONENT(TestSceneBox).base<TestSceneShape>().field("sides", &TestSceneBox::sides);
// Registered although abstract, so data naming it gets the "abstract type" message instead of
// "unknown component type".
STEPPE_COMPONENT(TestSceneAbstract);
STEPPE_COMPONENT(TestSceneSeeker).field("seek", &TestSceneSeeker::seek);
STEPPE_COMPONENT(TestSceneProbe)
    .field("count", &TestSceneProbe::count)
    .field("speed", &TestSceneProbe::speed)
    .field("flag", &TestSceneProbe::flag)
    .field("label", &TestSceneProbe::label)
    .field("offset", &TestSceneProbe::offset)
    .field("turn", &TestSceneProbe::turn)
    .field("tint", &TestSceneProbe::tint)
    .field("icon", &TestSceneProbe::icon)
    .field("clip", &TestSceneProbe::clip)
    .field("target", &TestSceneProbe::target)
    .field("shape", &TestSceneProbe::shape)
    .field("peer", &TestSceneProbe::peer)
    .field("items", &TestSceneProbe::items)
    .field("mark", &TestSceneProbe::mark)
    .field("marks", &TestSceneProbe::marks)
    .field("onFire", &TestSceneProbe::onFire)
    .field("onCount", &TestSceneProbe::onCount)
    .op("Ping", &TestSceneProbe::Ping)
    .op("Add", &TestSceneProbe::Add)
    .op("Scale", &TestSceneProbe::Scale)
    .op("Toggle", &TestSceneProbe::Toggle)
    .op("Say", &TestSceneProbe::Say)
    .op("Point", &TestSceneProbe::Point);
