// The shipped content: every scene in the catalogue and every template passes the loader's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/scene/SceneLibrary.hpp"
#include "support/TestWorld.hpp"

using namespace engine;

TEST(SceneDataContent, EveryCataloguedSceneAndEveryTemplateChecks) {
    const std::filesystem::path content = steppe_test::repo_content();
    SceneLibrary library(content);
    std::vector<std::string> scenes;
    // Without the list there is nothing to check, so this one is fatal. The checks below are not,
    // so one run reports each bad scene and template.
    ASSERT_NO_THROW(scenes = library.catalogue());
    for (const std::string& scene : scenes) EXPECT_NO_THROW(library.check_scene(scene)) << scene;
    for (const auto& entry : std::filesystem::directory_iterator(content / "templates")) {
        if (entry.path().extension() != ".json") continue;
        // check_template takes the bare name: "templates/Door.json" is checked as "Door".
        const std::string name = entry.path().stem().string();
        EXPECT_NO_THROW(library.check_template(name)) << name;
    }
}
