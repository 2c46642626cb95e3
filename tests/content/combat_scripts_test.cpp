// The fight's acceptance scripts (content/scripts/combat_*.steppe), each played by the steppe
// binary on the repo's content from the start scene it names; a script passes when the run exits
// 0. Then what the scripts cannot see: how the story levels' goals and soldiers are wired.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/MeleeAI.hpp"
#include "player/CanBari.hpp"
#include "support/TestWorld.hpp"

namespace combat_scripts {

namespace fs = std::filesystem;

struct Script {
    const char* file;
    const char* scene;  // the start scene
};

const std::vector<Script> scripts = {
    {"combat_level_complete.steppe", "Level7"},
    {"combat_game_over.steppe", "Level7"},
    {"combat_heals.steppe", "Level7"},
    {"combat_armor.steppe", "Level7"},
};

TEST(CombatScripts, EachScriptPassesOnAFreshSave) {
    for (const Script& s : scripts) {
        SCOPED_TRACE(s.file);
        storage_test::TempDir dir;
        const std::string script = (steppe_test::repo_content() / "scripts" / s.file).string();
        const host_test::Ran ran = host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(),
                                                          "--save", (dir / "save.db").string(), "--scene", s.scene,
                                                          script});
        EXPECT_EQ(ran.status, 0) << "--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
    }
}

// A script that is not in the table above would never run.
TEST(CombatScripts, EveryCombatScriptIsPlayed) {
    std::set<std::string> listed;
    for (const Script& s : scripts) listed.insert(s.file);
    for (const fs::directory_entry& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("combat_") || entry.path().extension() != ".steppe") continue;
        EXPECT_TRUE(listed.contains(name)) << name << " is not played by this test";
    }
}

// Every story level can be completed by its own soldiers: at least as many soldiers as the goal,
// each one's death bound to the scene's bar, and goals that never fall from one level to the next.
TEST(CombatContent, StoryLevelsHoldEnoughSoldiersBoundToTheBar) {
    float previous_goal = 0;
    for (const int n : {1, 2, 7, 8, 55, 109, 110}) {
        const std::string scene = "Level" + std::to_string(n);
        SCOPED_TRACE(scene);
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        const CanBari* bar = w.rt.find_object_of_type<CanBari>();
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->experienceBase, 0.0f);
        EXPECT_GE(bar->experienceBase, previous_goal);
        previous_goal = bar->experienceBase;
        int bound = 0;
        for (const platform::MeleeAI* soldier : w.rt.find_objects_of_type<platform::MeleeAI>()) {
            EXPECT_TRUE(soldier->compare_tag("Enemy")) << soldier->describe();
            for (const engine::SceneEvent::Binding& b : soldier->on_dead.bindings())
                if (b.target.get() == bar && b.text.find("AddExp") != std::string::npos) ++bound;
        }
        EXPECT_GT(bound, static_cast<int>(bar->experienceBase)) << "a spare soldier beyond the goal";
    }
}

}  // namespace combat_scripts
