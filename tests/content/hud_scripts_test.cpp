// The HUD's acceptance scripts (content/scripts/hud_*.steppe), each played by the steppe binary on
// the repo's content; a script passes when the run exits 0. Then what the scripts cannot see: the
// click sounds of the HUD template's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/ui/Button.hpp"
#include "game/flow/pause/ButtonSound.hpp"
#include "game/flow/pause/TavoPause.hpp"
#include "ScriptRuns.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace {

const std::vector<content_test::ScriptChain> cases = {
    {"pause twice", {{"hud_pause.steppe", "OpenWorld"}}},
    {"leave while paused", {{"hud_pause_leave.steppe", "OpenWorld"}}},
    {"every fighting scene", {{"hud_scenes.steppe", "Level1"}}},
    {"the horse's buttons", {{"hud_mount.steppe", "OpenDungeon"}}},
    {"currencies across a restart", {{"hud_currency.steppe", "OpenWorld"}, {"hud_currency_again.steppe", "Menu"}}},
};

TEST(HudScripts, EachScriptPasses) { content_test::expect_chains_pass(cases); }

// A script that is not in the table above would never run.
TEST(HudScripts, EveryHudScriptIsPlayed) { content_test::expect_every_script_listed(cases, "hud_"); }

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
    EXPECT_EQ(pause->get_component<engine::AudioSource>()->play_count(), 1);
    EXPECT_EQ(pause->get_component<engine::AudioSource>()->last_play()->clip, "ButtonClick");
    world.frames(1);
    engine::GameObject* menu = hud->find_child("PauseMenu/PauseMenuPanel/Menu");
    ASSERT_NE(menu->get_component<engine::AudioSource>(), nullptr)
        << "the menu's buttons start while the game is paused";
    menu->get_component<engine::Button>()->click();
    EXPECT_EQ(world.rt.time_scale(), 1.0);
    EXPECT_TRUE(TavoPause::Status()) << "leaving keeps the pause status for the next scene";
    EXPECT_EQ(menu->get_component<engine::AudioSource>()->play_count(), 1);
    EXPECT_EQ(menu->get_component<engine::AudioSource>()->last_play()->clip, "ButtonClick");
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
