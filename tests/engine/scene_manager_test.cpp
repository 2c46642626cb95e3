/*
 * Runs the scene manager against real scene files in a temporary content folder, with scene A
 * loaded before each test body. The tests request a change directly or in the background, step the
 * world by frames or seconds, then read the active scene and the Counter on "Thing". That value
 * tells the scenes apart, since A stores 1 and B stores 2. Requests take effect as frames pass, so
 * most checks need a step between the request and the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Registry.hpp"
#include "engine/kit/Kit.hpp"
#include "engine/scene/SceneManager.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

namespace fs = std::filesystem;

// A content folder of three scenes: A and B (each with a Counter on "Thing"), and Broken.
class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name make the folder distinct, so tests running in parallel
        // processes don't overwrite or delete each other's files.
        dir = fs::temp_directory_path() / ("steppe-scenes-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        write("scenes/catalogue.json", R"({"format": 1, "scenes": ["A", "B", "Broken"]})");
        write("scenes/A.json", scene("A", 1));
        write("scenes/B.json", scene("B", 2));
        // The text "ten" stands where a whole number is expected, so the file is well-formed JSON
        // that fails on one component's value.
        write(
            "scenes/Broken.json",
            R"({"format": 1, "scene": "Broken", "objects": [ { "name": "X", "components": [ { "type": "Counter", "value": "ten" } ] } ]})");
        RuntimeOptions options;
        options.content_dir = dir;
        world = std::make_unique<TestWorld>(std::move(options));
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on A
        // being active.
        ASSERT_TRUE(rt().scenes().load_now("A"));
    }
    void TearDown() override {
        // The world goes first, so the runtime is gone before its content folder is deleted.
        world.reset();
        fs::remove_all(dir);
    }
    // Raw string pieces are joined around the name and the number; name is inserted without
    // escaping, so it must need none in JSON.
    static std::string scene(const std::string& name, int value) {
        return R"({"format": 1, "scene": ")" + name +
               R"(", "objects": [ { "name": "Thing", "components": [ { "type": "Counter", "value": )" +
               std::to_string(value) + R"( } ] } ]})";
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next step reads it.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    Runtime& rt() { return world->rt; }
    // Gives -1 when there is no "Thing", a value neither scene file holds, so a missing object
    // can't pass for a loaded one.
    int thing() {
        GameObject* o = rt().find_path("Thing");
        return o ? o->get_component<Counter>()->value : -1;
    }

    fs::path dir;
    std::unique_ptr<TestWorld> world;
};

TEST_F(SceneManagerTest, DirectLoadReplacesAtTheEndOfTheFrame) {
    EXPECT_EQ(rt().scenes().active_scene(), "A");
    EXPECT_EQ(thing(), 1);
    ASSERT_TRUE(rt().scenes().load_scene("B"));
    EXPECT_EQ(rt().scenes().active_scene(), "A");  // not yet
    world->frames(1);
    EXPECT_EQ(rt().scenes().active_scene(), "B");
    EXPECT_EQ(thing(), 2);
    // The search covers the whole world: had A's object stayed beside B's, the count would be 2.
    EXPECT_EQ(rt().find_objects_of_type<Counter>().size(), 1u);  // A's objects are gone
}

TEST_F(SceneManagerTest, BackgroundLoadWithHeldActivation) {
    rt().scenes().load_seconds = 0.5;
    auto load = rt().scenes().load_scene_async("B");
    load->set_allow_scene_activation(false);
    world->seconds(0.25);
    // Loading fills the first 0.9 of the progress: 0.25 s of 0.5 s is half, and half of 0.9 is
    // 0.45. The last tenth comes with activation.
    EXPECT_NEAR(load->progress(), 0.45f, 0.02f);
    world->seconds(1.0);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);  // ready, held
    EXPECT_FALSE(load->is_done());
    EXPECT_EQ(rt().scenes().active_scene(), "A");
    load->set_allow_scene_activation(true);
    world->frames(1);
    EXPECT_TRUE(load->is_done());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(rt().scenes().active_scene(), "B");
}

TEST_F(SceneManagerTest, ASlowLoadWaitsForItsTimeEvenWhenAllowed) {
    rt().scenes().load_seconds = 1.5;
    auto load = rt().scenes().load_scene_async("B");
    world->seconds(1.4);
    EXPECT_FALSE(load->is_done());
    // Brings the total to 1.6 s, past the 1.5 s load time; at 1.4 s it was still short of it.
    world->seconds(0.2);
    EXPECT_TRUE(load->is_done());
}

TEST_F(SceneManagerTest, ObjectsKeptAcrossScenesSurviveAndReloadMakesTheSceneAnew) {
    GameObject* kept = rt().create_object("Kept");
    // 7 differs from the values in both scene files, so finding it later shows the same object
    // survived.
    kept->add_component<Counter>()->value = 7;
    rt().keep_across_scenes(kept);
    // Marks the live object: if the reload kept it instead of building a new one, thing() would
    // give 99 and not 1.
    rt().find_path("Thing")->get_component<Counter>()->value = 99;
    rt().scenes().reload_active_scene();
    world->frames(1);
    EXPECT_EQ(thing(), 1);  // made anew from the file
    ASSERT_NE(rt().find_path("Kept"), nullptr);
    EXPECT_EQ(rt().find_path("Kept")->get_component<Counter>()->value, 7);
    rt().scenes().load_scene("B");
    world->frames(1);
    EXPECT_NE(rt().find_path("Kept"), nullptr);
}

TEST_F(SceneManagerTest, BadOrUnknownScenesAreRefusedAndTheActiveSceneStays) {
    // Both errors are declared as expected before the calls that log them.
    auto nowhere = world->expect_error("no scene named 'Nowhere'");
    auto broken = world->expect_error("Broken.json /objects/0/components/0/value");
    EXPECT_FALSE(rt().scenes().load_scene("Nowhere"));
    EXPECT_TRUE(world->logged("no scene named 'Nowhere'"));
    rt().scenes().load_scene("Broken");
    world->frames(1);
    EXPECT_EQ(rt().scenes().active_scene(), "A");
    EXPECT_EQ(thing(), 1);
    EXPECT_TRUE(world->logged("Broken.json /objects/0/components/0/value: expected a whole number, got \"ten\""));
    auto load = rt().scenes().load_scene_async("Broken");
    // Checked without stepping a frame: the bad file already shows as a failure when the request
    // returns.
    EXPECT_TRUE(load->failed());
}

TEST_F(SceneManagerTest, TheLatestRequestOfAFrameWins) {
    rt().scenes().load_scene("B");
    // Asks for the scene that is already active; it still displaces the pending change to B.
    rt().scenes().load_scene("A");
    world->frames(1);
    EXPECT_EQ(rt().scenes().active_scene(), "A");
    EXPECT_EQ(thing(), 1);
}

}  // namespace

namespace {

TEST_F(SceneManagerTest, LaterChangesReplaceEarlierBackgroundLoads) {
    // With no load time to wait for, the first load could take over within the two frames, so its
    // failure comes from being replaced and not from being slow.
    rt().scenes().load_seconds = 0;
    auto first = rt().scenes().load_scene_async("B");
    rt().scenes().load_scene("A");  // a direct change after it
    world->frames(2);
    EXPECT_EQ(rt().scenes().active_scene(), "A");
    EXPECT_TRUE(first->failed());
    // A replaced load counts as failed but not as done, so code that waits on is_done() alone
    // would wait forever.
    EXPECT_FALSE(first->is_done());

    auto older = rt().scenes().load_scene_async("A");
    auto newer = rt().scenes().load_scene_async("B");
    world->frames(2);
    EXPECT_EQ(rt().scenes().active_scene(), "B");  // the older one never takes over
    EXPECT_TRUE(newer->is_done());
    EXPECT_TRUE(older->failed());
}

}  // namespace
