// The weapon loadout's and the arrows' acceptance scripts (content/scripts/weapons_*.steppe): each
// is played by the steppe binary on the repo's content from the scene it needs, on a save of its
// own, and passes when the run exits 0. A new weapons_ script must be given its scene here.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"

namespace weapons_scripts_test {

namespace fs = std::filesystem;

const std::map<std::string, std::string> start_scene = {
    {"weapons_start.steppe", "Level1"},     {"weapons_switch.steppe", "OpenWorld"},
    {"weapons_arrows.steppe", "OpenWorld"}, {"weapons_mounted.steppe", "OpenWorld"},
    {"weapons_water.steppe", "OpenWorld"},  {"weapons_aim_sword.steppe", "OpenWorld"},
};

TEST(WeaponsScripts, EachScriptPassesFromItsScene) {
    const fs::path content_dir = fs::path(STEPPE_SOURCE_DIR) / "content";
    std::map<std::string, fs::path> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(content_dir / "scripts"))
        if (entry.path().filename().string().starts_with("weapons_") && entry.path().extension() == ".steppe")
            scripts[entry.path().filename().string()] = entry.path();
    ASSERT_FALSE(scripts.empty());
    for (const auto& [name, script] : scripts) {
        SCOPED_TRACE(name);
        const auto scene = start_scene.find(name);
        ASSERT_NE(scene, start_scene.end()) << "no start scene listed for " << name;
        storage_test::TempDir dir;
        const host_test::Ran ran =
            host_test::run_steppe({"run", "--content", content_dir.string(), "--save", (dir / "save.db").string(),
                                   "--scene", scene->second, script.string()});
        EXPECT_EQ(ran.status, 0) << "--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
    }
}

}  // namespace weapons_scripts_test
