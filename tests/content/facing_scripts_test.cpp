// Runs each acceptance script of enemy facing, the enemy health bar and the mounted control sets,
// content/scripts/facing_*.steppe, through the built host (`steppe run`) on the repo's content,
// once from each fighting scene that carries them ("OpenDungeon" and "OpenHunting" place the same
// hero, horse, control sets, bar and two soldiers), each run on a save of its own; a run passes
// when the host exits 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace facing_scripts_test {

namespace fs = std::filesystem;

struct Run {
    std::string script;  // stem of content/scripts/facing_*.steppe
    std::string scene;
};

std::vector<Run> facing_runs() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("facing_") && entry.path().extension() == ".steppe")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<Run> runs;
    for (const std::string& name : names)
        for (const char* scene : {"OpenDungeon", "OpenHunting"}) runs.push_back({name, scene});
    return runs;
}

class FacingScripts : public ::testing::TestWithParam<Run> {};

TEST_P(FacingScripts, EveryExpectHolds) {
    const fs::path script = steppe_test::repo_content() / "scripts" / (GetParam().script + ".steppe");
    storage_test::TempDir dir;
    const host_test::Ran ran =
        host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(), "--save",
                               (dir / "save.db").string(), "--scene", GetParam().scene, script.string()});
    EXPECT_EQ(ran.status, 0) << script.string() << " on " << GetParam().scene << " printed:\n" << ran.out << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Facing, FacingScripts, ::testing::ValuesIn(facing_runs()),
                         [](const ::testing::TestParamInfo<Run>& info) {
                             return info.param.script + "_" + info.param.scene;
                         });

TEST(FacingScriptsPresent, EachPartOfTheBehaviourHasItsScript) {
    for (const char* name : {"facing_attack", "facing_bar", "facing_mount"})
        EXPECT_TRUE(fs::exists(steppe_test::repo_content() / "scripts" / (std::string(name) + ".steppe"))) << name;
}

}  // namespace facing_scripts_test
