// The shipped content recorded and replayed: a session of the menu, a story level fought to its
// end and a walk through the open world each replay with every hash equal.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/Cli.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace replay_scripts_test {

namespace fs = std::filesystem;

int steppe(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::istringstream in;
    std::ostringstream o, e;
    const int status = steppe::host::run_cli(args, in, o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(ReplayScripts, MenuLevelAndOpenWorldSessionsReplayEqual) {
    host_test::Scratch scratch;
    const std::string content = steppe_test::repo_content().string();
    struct Case { const char* file; const char* scene; };
    const Case cases[] = {
        {"menu_heroes.steppe", ""},
        {"combat_level_complete.steppe", "Level7"},
        {"replay_openworld_walk.steppe", "OpenWorld"},
    };
    for (const Case& c : cases) {
        const fs::path rec = scratch.dir / (std::string(c.file) + ".rec");
        std::vector<std::string> args = {"run", (fs::path(content) / "scripts" / c.file).string(), "--content", content,
                                         "--record", rec.string()};
        if (*c.scene) args.insert(args.end(), {"--scene", c.scene});
        std::string out, err;
        ASSERT_EQ(steppe(args, out, err), 0) << c.file << err;
        EXPECT_EQ(steppe({"replay", rec.string(), "--content", content}, out, err), 0) << c.file << err;
        EXPECT_NE(out.find("hashes equal"), std::string::npos) << out;
    }
}

}  // namespace replay_scripts_test
