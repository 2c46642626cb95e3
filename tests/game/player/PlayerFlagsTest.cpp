/*
 * Checks two player flags that belong to the run and not to a scene: they start false, change
 * independently, survive a scene change and are false again in a new run. Each TestWorld stands
 * for one run, so the tests control a flag's life by when they create and destroy a world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace {

TEST(PlayerFlags, BothStartFalseAndAreIndependent) {
    TestWorld world;
    EXPECT_FALSE(Silah::Mount);
    EXPECT_FALSE(Silah::Swimmming);
    struct Case {
        bool mount, swimming;
    };
    // From one case to the next a single flag changes, so a write that also touched the other flag
    // would show.
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, true}, Case{false, false}}) {
        Silah::Mount = c.mount;
        Silah::Swimmming = c.swimming;
        EXPECT_EQ(Silah::Mount.get(), c.mount);
        EXPECT_EQ(Silah::Swimmming.get(), c.swimming);
    }
}

TEST(PlayerFlags, ASceneChangeKeepsThemAndANewRunClearsThem) {
    storage_test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "scenes");
    // The scene manager gets its content from this temporary folder: a catalogue naming two scenes
    // and one small file for each, neither with a Silah.
    std::ofstream(dir.path() / "scenes/catalogue.json") << R"({"format": 1, "scenes": ["Field", "River"]})";
    for (const std::string name : {"Field", "River"})
        std::ofstream(dir.path() / "scenes" / (name + ".json"))
            << R"({"format": 1, "scene": ")" << name << R"(", "objects": [{"name": "Ground"}]})";
    {
        engine::RuntimeOptions options;
        options.content_dir = dir.path();
        TestWorld world(std::move(options));
        ASSERT_TRUE(world.rt.scenes().load_now("Field"));
        world.frames(1);
        Silah::Mount = true;
        Silah::Swimmming = true;
        ASSERT_TRUE(world.rt.scenes().load_scene("River"));
        // Frames are run before the active scene is read, so that the change asked for by
        // load_scene has taken place.
        world.frames(2);
        ASSERT_EQ(world.rt.scenes().active_scene(), "River");
        EXPECT_TRUE(Silah::Mount) << "a scene without a Silah keeps what the last one left";
        EXPECT_TRUE(Silah::Swimmming);
    }
    // Built only after the first world has gone out of scope, so the two runs never overlap.
    TestWorld next_run;
    EXPECT_FALSE(Silah::Mount);
    EXPECT_FALSE(Silah::Swimmming);
}

}  // namespace
