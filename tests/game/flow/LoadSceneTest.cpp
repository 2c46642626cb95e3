/*
 * Checks the scene changer: which names it accepts, how it refuses a locked level, and how it puts
 * lock pictures on the level select. Tests of changes run on the game's content, write level keys
 * through Prefs, call ChangeToScene and step time until the loading screen has done its work.
 * Tests of the lock pictures mostly use a small hand-built level select, where the picture names
 * and the list length can be chosen. Level pictures are set when the component starts, so those
 * tests prepare everything before the first frame.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/base/CountingAdvertManager.hpp"
#include "game/base/ReklamScript.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/FlowWorld.hpp"
#include "game/flow/LoadScene.hpp"
#include "game/flow/LoadingScreen.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "support/TestWorld.hpp"

using steppe_test::CountingAdvertManager;
using steppe_test::FlowWorld;
using steppe_test::TestWorld;

namespace {

// One request and its outcome. There are three outcomes: an open scene goes through the loading
// screen, a locked level logs a refusal, and an unknown name does neither, so refused and screen
// are both false.
struct ChangeCase {
    std::string start;
    std::string name;
    std::map<std::string, int> keys;  // written before the change
    std::string ends_in;              // the active scene 2.5 s later
    bool refused;                     // "LevelKilitli!" logged
    bool screen;                      // went through the loading screen
};

TEST(FlowLoadScene, ChangeToSceneLoadsOpenScenesAndUnlockedLevelsOnly) {
    const std::vector<ChangeCase> cases = {
        {"OpenWorld", "Menu", {}, "Menu", false, true},
        {"Menu", "OpenWorld", {}, "OpenWorld", false, true},
        {"Menu", "OpenDungeon", {}, "OpenDungeon", false, true},
        {"Menu", "OpenHunting", {}, "OpenHunting", false, true},
        {"Menu", "Level1", {}, "Level1", false, true},  // always open, whatever its key
        {"Menu", "Level1", {{"Level1", 0}}, "Level1", false, true},
        {"Menu", "Level2", {}, "Menu", true, false},
        {"Menu", "Level2", {{"Level2", 1}}, "Level2", false, true},
        {"Menu", "Level110", {{"Level110", 1}}, "Level110", false, true},
        {"Menu", "Level110", {{"Level110", 2}}, "Menu", true, false},  // only exactly 1 opens
        {"Menu", "Level9", {{"Level8", 1}}, "Menu", true, false},
        {"Menu", "Level111", {{"Level111", 1}}, "Menu", false, false},  // not a level name
        {"Menu", "Level07", {{"Level7", 1}}, "Menu", false, false},
        {"Menu", "Level0", {{"Level0", 1}}, "Menu", false, false},
        {"Menu", "level3", {{"Level3", 1}}, "Menu", false, false},
        {"Menu", "LevelBase", {}, "Menu", false, false},
        {"Menu", "Splash", {}, "Menu", false, false},
        {"Menu", "", {}, "Menu", false, false},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.start + " -> '" + c.name + "'");
        // The scene is started before the keys are written, so a level that opens shows that
        // ChangeToScene reads its key at the moment of the call.
        FlowWorld f(c.start);
        for (const auto& [key, value] : c.keys) Prefs::set_int(key, value);
        LoadScene* changer = f.w.rt.find_object_of_type<LoadScene>();
        ASSERT_NE(changer, nullptr);

        changer->ChangeToScene(c.name);
        // Checked before any frame runs: the refusal and the loading screen both have to come from
        // the call itself.
        EXPECT_EQ(f.w.rt.log().count("LevelKilitli!"), c.refused ? 1u : 0u);
        EXPECT_EQ(f.screen() != nullptr, c.screen);
        if (c.screen) {  // not at once: only behind the loading screen
            f.w.frames(1);
            EXPECT_EQ(f.scene(), c.start);
        }
        // Long enough for a 0.8 s fade in and a 0.8 s fade out, so a change that should not happen
        // would have shown by now too.
        f.w.seconds(2.5);
        EXPECT_EQ(f.scene(), c.ends_in);
        EXPECT_EQ(f.w.errors(), 0u);
    }
}

// A restart is not subject to the lock: Level12 reloads with its key at 1 and also at 0, where
// asking for it by name would be refused.
TEST(FlowLoadScene, RestartReloadsTheActiveSceneEvenWhenItIsLocked) {
    for (const int key : {1, 0}) {
        SCOPED_TRACE("Level12 reads " + std::to_string(key));
        FlowWorld f("Level12");
        Prefs::set_int("Level12", key);
        // The scene keeps its name across a restart, so the name cannot show that anything
        // happened. This handle turns empty once the old canvas is destroyed, and that marks the
        // moment of the reload.
        const engine::Ref<engine::GameObject> old_canvas(f.w.rt.find_path("Canvas"));

        f.w.rt.find_object_of_type<LoadScene>()->ChangeToScene("Restart");
        ASSERT_NE(f.screen(), nullptr);
        const double start = f.now();
        while (old_canvas && f.now() - start < 2.0) f.w.frames(1);
        EXPECT_FALSE(old_canvas);                                   // a new build of the scene replaced the old one...
        // 0.8 s is the fade in at the default speed, 1 / 1.25. The margin of one and a half frames
        // allows for the change landing on a frame boundary.
        EXPECT_NEAR(f.now() - start, 0.8, 1.5 * TestWorld::frame);  // ...behind the loading screen
        EXPECT_EQ(f.scene(), "Level12");
        EXPECT_NE(f.w.rt.find_path("Canvas"), nullptr);
        EXPECT_FALSE(f.w.logged("LevelKilitli!"));
    }
}

TEST(FlowLoadScene, TheBannerIsHiddenBeforeEveryChangeWhateverTheName) {
    FlowWorld f("Menu");
    auto* manager = f.w.make_with<CountingAdvertManager>("Adverts");
    // Without this the first scene change would destroy the manager, and the later calls would
    // have nothing to reach.
    f.w.rt.keep_across_scenes(&manager->game_object());
    ReklamScript::instance = engine::Ref<AdvertManager>(manager);
    std::vector<bool> screen_up_at_call;
    // The state of the screen is sampled inside the call, since afterwards it would be too late to
    // tell which came first, hiding the banner or showing the screen.
    manager->on_call = [&](const std::string& op) {
        if (op == "BannerGizle") {
            const LoadingScreen* s = f.screen();
            screen_up_at_call.push_back(s && s->game_object().active_in_hierarchy());
        }
    };

    // A mix of accepted, locked, unknown and empty names plus a restart. The hide is expected for
    // all six, including those that change nothing.
    const std::vector<std::string> names = {"OpenWorld", "Level2", "Nonsense", "", "Restart", "Menu"};
    int expected = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE("'" + name + "'");
        // Looked up again for each name because a finished change has replaced the scene, and the
        // changer with it.
        f.w.rt.find_object_of_type<LoadScene>()->ChangeToScene(name);
        EXPECT_EQ(manager->count("BannerGizle"), ++expected);
        f.w.seconds(2.5);  // let any change finish, so the screen is down again
    }
    // One false for each name: the screen was down at every hide.
    EXPECT_EQ(screen_up_at_call, std::vector<bool>(names.size(), false));
    for (const auto& [op, count] : manager->calls)  // nothing but the banner (the menu's reward button shows it)
        EXPECT_TRUE(op == "BannerGizle" || op == "BannerGoster") << op;
    EXPECT_EQ(f.scene(), "Menu");
}

// A level-select screen built by hand: 110 button images, each showing its own picture.
struct LevelSelect {
    // Must be built before the first frame, as the changer reads these fields when it starts.
    // Entry n - 1 of the list belongs to level n.
    explicit LevelSelect(TestWorld& w, bool use_level_system, int entries = keys::level_count) {
        engine::GameObject* canvas = w.make("Canvas");
        changer = canvas->add_component<LoadScene>();
        changer->UseLevelSystem = use_level_system;
        changer->kilittexture.name = "Kilit";
        for (int n = 1; n <= entries; ++n) {
            auto* image = w.make_with<engine::Image>(keys::level(n), canvas);
            image->sprite.name = "Picture" + std::to_string(n);
            changer->Leveller.emplace_back(image);
        }
    }
    std::string shown(int level) const { return image(level)->sprite.name; }
    // Gives null when the image has been destroyed, so shown() may be used only on entries that
    // still exist.
    engine::Image* image(int level) const { return changer->Leveller[static_cast<std::size_t>(level - 1)].get(); }
    LoadScene* changer;
};

TEST(FlowLoadScene, LevelSelectShowsTheLockOnEveryLevelThatIsNotOpen) {
    TestWorld w;
    // The values sit on the edges of the rule: Level1 is open even at 0, Level8 and Level110 are
    // open at exactly 1, and Level9 stays locked at 2.
    Prefs::set_int("Level1", 0);
    Prefs::set_int("Level8", 1);
    Prefs::set_int("Level9", 2);
    Prefs::set_int("Level110", 1);
    // Starts as a paused game would, so the 1.0 below has to come from the changer.
    w.rt.set_time_scale(0);
    LevelSelect screen(w, true);
    w.frames(1);

    EXPECT_EQ(w.rt.time_scale(), 1.0);
    for (int n = 1; n <= keys::level_count; ++n) {
        const bool own = n == 1 || n == 8 || n == 110;
        EXPECT_EQ(screen.shown(n), own ? "Picture" + std::to_string(n) : "Kilit") << "Level" << n;
    }
}

TEST(FlowLoadScene, WithoutTheLevelSystemOnlyTheTimeScaleIsSet) {
    TestWorld w;
    w.rt.set_time_scale(0);
    LevelSelect screen(w, false);
    w.frames(1);
    EXPECT_EQ(w.rt.time_scale(), 1.0);
    for (int n = 1; n <= keys::level_count; ++n) EXPECT_EQ(screen.shown(n), "Picture" + std::to_string(n));
}

TEST(FlowLoadScene, WithoutALockPictureEveryButtonKeepsItsOwn) {
    TestWorld w;
    LevelSelect screen(w, true);
    // Cleared before the frame in which the changer starts; later the locks would already be in
    // place.
    screen.changer->kilittexture = {};
    w.frames(1);
    for (int n = 1; n <= keys::level_count; ++n)
        EXPECT_EQ(screen.shown(n), "Picture" + std::to_string(n)) << "Level" << n;
    EXPECT_EQ(w.errors(), 0u);
}

TEST(FlowLoadScene, AShortOrGappedLevelListLocksWhatItHas) {
    TestWorld w;
    LevelSelect screen(w, true, 5);
    // Leaves a dead entry in the middle of a list of five. Level5 still getting its lock shows
    // that the loop skips the gap and goes on, and stops at the list's end and not at level_count.
    w.rt.destroy(&screen.image(3)->game_object());
    w.frames(1);
    EXPECT_EQ(screen.shown(1), "Picture1");
    EXPECT_EQ(screen.shown(2), "Kilit");
    EXPECT_EQ(screen.image(3), nullptr);
    EXPECT_EQ(screen.shown(5), "Kilit");
    EXPECT_EQ(w.errors(), 0u);
}

TEST(FlowLoadScene, OnAFreshSaveOnlyLevel1IsOpenAndEveryOtherLevelRefuses) {
    FlowWorld f("Menu");
    LoadScene* changer = f.w.rt.find_object_of_type<LoadScene>();
    ASSERT_NE(changer, nullptr);
    for (int n = 1; n <= keys::level_count; ++n) {
        const auto* image = f.w.rt.find_path("Canvas/LevelSelect/" + keys::level(n))->get_component<engine::Image>();
        EXPECT_EQ(image->sprite.name, n == 1 ? "Level1" : "Kilit") << "Level" << n;
    }
    // No frames run between the calls, so each refusal is made by the call itself, and together
    // they leave one line for every level but the first.
    for (int n = 2; n <= keys::level_count; ++n) changer->ChangeToScene(keys::level(n));
    // The message is exactly the text, as an ordinary log line, once per refusal.
    std::size_t refusals = 0;
    // The search uses a shorter piece of the text, so a message with anything added or altered
    // around it is still found and then fails the exact comparison.
    for (const engine::LogEntry& e : f.w.rt.log().entries())
        if (e.text.find("Kilitli") != std::string::npos) {
            EXPECT_EQ(e.text, "LevelKilitli!");
            EXPECT_EQ(e.level, engine::LogLevel::Info);
            ++refusals;
        }
    EXPECT_EQ(refusals, static_cast<std::size_t>(keys::level_count - 1));
    EXPECT_EQ(f.screen(), nullptr);
    f.w.seconds(2);
    EXPECT_EQ(f.scene(), "Menu");

    changer->ChangeToScene("Level1");
    f.w.seconds(2);
    EXPECT_EQ(f.scene(), "Level1");
    EXPECT_EQ(f.w.errors(), 0u);
}

TEST(FlowLoadScene, TheMenuShowsANewlyOpenedLevelTheNextTimeItStarts) {
    FlowWorld f("Menu");
    // Finds the image by path on each call, because the reload further down replaces the objects
    // and a kept pointer would go stale.
    const auto picture = [&f](int n) {
        return f.w.rt.find_path("Canvas/LevelSelect/" + keys::level(n))->get_component<engine::Image>()->sprite.name;
    };
    EXPECT_EQ(picture(8), "Kilit");
    Prefs::set_int("Level8", 1);  // as finishing "Level7" does
    // The menu that is already running keeps its lock: pictures are chosen at start and do not
    // follow the key.
    EXPECT_EQ(picture(8), "Kilit");

    // Asking for the scene that is already active still reloads it, and the new menu reads the key
    // afresh.
    f.w.rt.find_object_of_type<LoadScene>()->ChangeToScene("Menu");
    f.w.seconds(2);
    EXPECT_EQ(picture(8), "Level8");
    EXPECT_EQ(picture(9), "Kilit");
}

}  // namespace
