// Runs each front-end acceptance script (content/scripts/menu_*.steppe) through the host binary on
// the repository's content, starting in the menu; a script passes when the host exits with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace {

namespace fs = std::filesystem;

// Lists the stems of the menu scripts, sorted, for two users: the suite's parameters, where each
// stem becomes one test that runs the host in the Menu scene, and the presence check at the end.
std::vector<std::string> menu_scripts() {
    std::vector<std::string> names;
    // With an error code, a folder that can't be opened gives an empty list instead of an
    // exception while tests are being registered.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("menu_") && entry.path().extension() == ".steppe")
            names.push_back(entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting keeps the test order the same on every machine.
    std::sort(names.begin(), names.end());
    return names;
}

class MenuScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(MenuScripts, PassesThroughTheHost) {
    const fs::path script = steppe_test::repo_content() / "scripts" / (GetParam() + ".steppe");
    const host_test::Ran ran = host_test::run_steppe(
        {"run", "--content", steppe_test::repo_content().string(), "--scene", "Menu", script.string()});
    EXPECT_EQ(ran.status, 0) << script.string() << "\n--- stdout\n" << ran.out << "\n--- stderr\n" << ran.err;
}

// The stem becomes the test's suffix, as in menu_heroes, so script names may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Content, MenuScripts, ::testing::ValuesIn(menu_scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(MenuScriptsPresent, TheScriptFolderHoldsTheFrontEndScripts) {
    EXPECT_FALSE(menu_scripts().empty()) << "no menu_*.steppe in "
                                         << (steppe_test::repo_content() / "scripts").string();
}

}  // namespace
