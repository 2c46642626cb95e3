// The HUD's acceptance scripts (content/scripts/hud_*.steppe), each played by the steppe binary on
// the repo's content; a script passes when the run exits 0. Then what the scripts cannot see: the
// click sounds of the HUD template's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "engine/ui/Button.hpp"
#include "flow/pause/ButtonSound.hpp"
#include "flow/pause/TavoPause.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace {

namespace fs = std::filesystem;

struct Step {
    const char* script;
    const char* scene;  // the start scene
};

// Each entry is one save: its scripts run one after another, each in a process of its own, so a
// later script sees what the earlier ones saved as the next start of the game would.
struct Case {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Case> cases = {
    {"pause twice", {{"hud_pause.steppe", "OpenWorld"}}},
    {"leave while paused", {{"hud_pause_leave.steppe", "OpenWorld"}}},
    {"every fighting scene", {{"hud_scenes.steppe", "Level1"}}},
    {"currencies across a restart", {{"hud_currency.steppe", "OpenWorld"}, {"hud_currency_again.steppe", "Menu"}}},
};

TEST(HudScripts, EachScriptPasses) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage_test::TempDir dir;
        const std::string save = (dir / "save.db").string();
        for (const Step& step : c.steps) {
            const std::string script = (steppe_test::repo_content() / "scripts" / step.script).string();
            const host_test::Ran ran = host_test::run_steppe(
                {"run", "--content", steppe_test::repo_content().string(), "--save", save, "--scene", step.scene, script});
            EXPECT_EQ(ran.status, 0) << step.script << "\n--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
            if (ran.status != 0) break;  // the next script relies on this one's save
        }
    }
}

// A script that is not in the table above would never run.
TEST(HudScripts, EveryHudScriptIsPlayed) {
    std::set<std::string> listed;
    for (const Case& c : cases)
        for (const Step& step : c.steps) listed.insert(step.script);
    for (const fs::directory_entry& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("hud_") || entry.path().extension() != ".steppe") continue;
        EXPECT_TRUE(listed.contains(name)) << name << " is not played by this test";
    }
}

// The HUD's buttons that stay on screen when clicked carry a click sound, and it is heard while the
// game stands still: the pause menu's leave buttons first start after the pause. The resume button
// has none: its click hides the menu before a sound could play, and a hidden source is silent.
TEST(HudContent, TheButtonsClickAlsoWhilePaused) {
    engine::RuntimeOptions options;
    options.content_dir = steppe_test::repo_content();
    steppe_test::TestWorld world(std::move(options));
    engine::GameObject* hud = world.rt.instantiate("GameHud");
    ASSERT_NE(hud, nullptr);
    world.frames(1);

    for (const char* path : {"PauseButton", "PauseMenu/PauseMenuPanel/Menu", "PauseMenu/PauseMenuPanel/Restart",
                             "OverMenu/Menu", "OverMenu/Restart"}) {
        SCOPED_TRACE(path);
        const engine::GameObject* button = hud->find_child(path);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->get_component<engine::Button>(), nullptr);
        const ButtonSound* sound = button->get_component<ButtonSound>();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->sound.name, "ButtonClick");
    }

    engine::GameObject* pause = hud->find_child("PauseButton");
    pause->get_component<engine::Button>()->click();
    ASSERT_EQ(world.rt.time_scale(), 0.0);
    EXPECT_EQ(pause->get_component<engine::AudioSource>()->played(), std::vector<std::string>{"ButtonClick"});
    world.frames(1);
    engine::GameObject* menu = hud->find_child("PauseMenu/PauseMenuPanel/Menu");
    ASSERT_NE(menu->get_component<engine::AudioSource>(), nullptr) << "the menu's buttons start while the game is paused";
    menu->get_component<engine::Button>()->click();
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    EXPECT_TRUE(TavoPause::Status()) << "leaving keeps the pause status for the next scene";
    EXPECT_EQ(menu->get_component<engine::AudioSource>()->played(), std::vector<std::string>{"ButtonClick"});
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
