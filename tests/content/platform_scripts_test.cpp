// The character package's acceptance scripts (content/scripts/platform_*.steppe): each is played
// by the steppe binary on the repo's content from the "ProvingGround" scene, on a save of its own,
// and passes when the run exits 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"

namespace {

namespace fs = std::filesystem;

TEST(PlatformScripts, EachScriptPassesOnTheProvingGround) {
    const fs::path content_dir = fs::path(STEPPE_SOURCE_DIR) / "content";
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& entry : fs::directory_iterator(content_dir / "scripts"))
        if (entry.path().filename().string().starts_with("platform_") && entry.path().extension() == ".steppe")
            scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    ASSERT_FALSE(scripts.empty());
    for (const fs::path& script : scripts) {
        SCOPED_TRACE(script.filename().string());
        storage_test::TempDir dir;
        const host_test::Ran ran =
            host_test::run_steppe({"run", "--content", content_dir.string(), "--save", (dir / "save.db").string(),
                                   "--scene", "ProvingGround", script.string()});
        EXPECT_EQ(ran.status, 0) << "--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
    }
}

}  // namespace
