// Runs each acceptance script of the town, content/scripts/town_*.steppe, through the built host
// (`steppe run`) on "OpenWorld", each on a save of its own; a run passes when the host exits 0.
// The screen script's screenshots are checked here: real PNG files beside the save, at twice the
// screen it set. The host's own `screenshot FILE` writes the same picture to a plain path.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace town_scripts_test {

namespace fs = std::filesystem;

std::vector<std::string> town_scripts() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("town_") && entry.path().extension() == ".steppe")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The PNG signature and the header's width and height; false when the file is no PNG.
bool png_of_size(const fs::path& file, std::uint32_t width, std::uint32_t height) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> b{};
    in.read(reinterpret_cast<char*>(b.data()), b.size());
    if (!in) return false;
    const std::array<unsigned char, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto be = [&](int at) {
        return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
               b[at + 3];
    };
    return std::equal(signature.begin(), signature.end(), b.begin()) && be(16) == width && be(20) == height;
}

host_test::Ran run(const fs::path& script, const storage_test::TempDir& dir) {
    return host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(), "--save",
                                  (dir / "save.db").string(), "--scene", "OpenWorld", script.string()});
}

class TownScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(TownScripts, EveryExpectHolds) {
    const fs::path script = steppe_test::repo_content() / "scripts" / (GetParam() + ".steppe");
    storage_test::TempDir dir;
    const host_test::Ran ran = run(script, dir);
    EXPECT_EQ(ran.status, 0) << script.string() << " printed:\n" << ran.out << ran.err;
    if (GetParam() == "town_screen") {
        for (const char* name : {"ScreenShoot0.png", "ScreenShoot1.png"})
            EXPECT_TRUE(png_of_size(dir / name, 3020, 2000)) << name;
        EXPECT_FALSE(fs::exists(dir / "ScreenShoot2.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Town, TownScripts, ::testing::ValuesIn(town_scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(TownScriptsPresent, EachPartOfTheBehaviourHasItsScript) {
    for (const char* name : {"town_walkers", "town_dialog", "town_language", "town_trigger", "town_screen"})
        EXPECT_TRUE(fs::exists(steppe_test::repo_content() / "scripts" / (std::string(name) + ".steppe"))) << name;
}

TEST(HostScreenshot, WritesThePictureToThePathAsGivenAndNamesAPathItCannotWrite) {
    storage_test::TempDir dir;
    const fs::path odd = dir / "odd name; rm -rf $HOME `x` -.png";
    const fs::path script = dir / "shot.steppe";
    {
        std::ofstream out(script);
        out << "device screen 64 48\n"
            << "screenshot \"" << odd.string() << "\"\n";
    }
    host_test::Ran ran = run(script, dir);
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_TRUE(png_of_size(odd, 128, 96));
    EXPECT_FALSE(fs::exists(odd.string() + ".part"));

    const fs::path nowhere = dir / "missing folder" / "shot.png";
    {
        std::ofstream out(script);
        out << "screenshot \"" << nowhere.string() << "\"\n";
    }
    ran = run(script, dir);
    EXPECT_NE(ran.status, 0);
    EXPECT_NE((ran.out + ran.err).find("not written"), std::string::npos) << ran.out << ran.err;
    EXPECT_FALSE(fs::exists(nowhere));
}

// Written as a temporary file renamed onto the name: a link or a pipe standing there is refused
// and left as it was, never swapped for a file.
TEST(HostScreenshot, ALinkOrAPipeAtThePathIsNotReplaced) {
    storage_test::TempDir dir;
    const fs::path kept = dir / "kept.txt";
    std::ofstream(kept) << "mine";
    const fs::path link = dir / "link.png";
    fs::create_symlink(kept, link);
    const fs::path pipe = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path script = dir / "shot.steppe";
    for (const auto& [target, kind] : {std::pair{link, "a symbolic link"}, std::pair{pipe, "a pipe"}}) {
        std::ofstream(script) << "device screen 64 48\nscreenshot \"" << target.string() << "\"\n";
        const host_test::Ran ran = run(script, dir);
        EXPECT_EQ(ran.status, 2) << target;
        EXPECT_NE(
            (ran.out + ran.err).find(target.string() + " is " + kind + ", not a regular file; it is not replaced"),
            std::string::npos)
            << ran.out << ran.err;
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_fifo(pipe));
    std::ifstream in(kept);
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "mine");
}

}  // namespace town_scripts_test
