// The game's scene set as the scene flow needs it: every scene loads, every button reaches the
// scene changer with the right name, the loading screen's template is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Invoker.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/FlowWorld.hpp"
#include "game/flow/LoadScene.hpp"
#include "game/flow/pause/Over.hpp"
#include "game/flow/LoadingScreen.hpp"
#include "game/flow/Locked10Level.hpp"
#include "game/flow/SplashFade.hpp"
#include "game/base/Keys.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace {

// Each test gets a world on the real content with no scene loaded yet, so the tests load or
// instantiate what they need themselves.
class FlowContent : public ::testing::Test {
protected:
    // A missing object is recorded as a failure naming the path and the active scene, and null is
    // still returned. The test is not stopped here, which lets destination() answer with an empty
    // string.
    engine::GameObject* at(const std::string& path) {
        engine::GameObject* object = w.rt.find_path(path);
        EXPECT_NE(object, nullptr) << path << " in " << w.rt.scenes().active_scene();
        return object;
    }
    // The scene name the button at `path` hands to the scene changer `changer`; "" when it does not.
    std::string destination(const std::string& path, const LoadScene* changer) {
        engine::GameObject* object = at(path);
        if (!object) return "";
        // The scene change is the button's last action; a time-scale restore may come before it.
        const auto* button = object->get_component<engine::Button>();
        if (!button || button->on_click.bindings().empty()) return "";
        const engine::SceneEvent::Binding& b = button->on_click.bindings().back();
        // A binding counts only if it targets this very changer, calls ChangeToScene and carries
        // an argument. A button wired to another component, or to another method, therefore reads
        // as having no destination.
        if (b.target.get() != changer || !(b.op == engine::Invoker::of(&LoadScene::ChangeToScene)) || !b.arg) return "";
        const auto* name = std::get_if<std::string>(&b.arg->value);
        return name ? *name : "";
    }

    TestWorld w{steppe_test::game_content()};
};

TEST_F(FlowContent, TheCatalogueStartsAtTheSplashAndHoldsEveryScene) {
    // Compared as a whole list, so order counts: Splash has to be first, the levels stand in
    // number order, and an extra or missing scene fails as well.
    std::vector<std::string> expected = {"Splash", "Menu", "OpenWorld", "OpenDungeon", "OpenHunting"};
    for (int n = 1; n <= keys::level_count; ++n) expected.push_back(keys::level(n));
    expected.push_back("ProvingGround");  // the character package's test ground
    EXPECT_EQ(w.rt.scenes().catalogue(), expected);
}

TEST_F(FlowContent, TheSplashLoadsTheMenu) {
    ASSERT_TRUE(w.rt.scenes().load_now("Splash"));
    const SplashFade* splash = w.rt.find_object_of_type<SplashFade>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->loadLevel, "Menu");
    EXPECT_TRUE(splash->splashImage);
}

TEST_F(FlowContent, EveryLevelButtonOfTheMenuOpensItsOwnLevelAndOwnsItsLevellerEntry) {
    ASSERT_TRUE(w.rt.scenes().load_now("Menu"));
    const LoadScene* changer = at("Canvas")->get_component<LoadScene>();
    ASSERT_NE(changer, nullptr);
    EXPECT_TRUE(changer->UseLevelSystem);
    // The lock picture must be set, because without one the level select leaves every button with
    // its own image.
    EXPECT_FALSE(changer->kilittexture.name.empty());
    ASSERT_EQ(changer->Leveller.size(), static_cast<std::size_t>(keys::level_count));
    for (int n = 1; n <= keys::level_count; ++n) {
        const std::string path = "Canvas/LevelSelect/" + keys::level(n);
        EXPECT_EQ(destination(path, changer), keys::level(n)) << path;
        // Leveller is indexed from 0 and levels from 1, so Level8 has to sit at index 7. Comparing
        // pointers proves the entry is that button's own image and not one that merely looks the
        // same.
        EXPECT_EQ(changer->Leveller[static_cast<std::size_t>(n - 1)].get(), at(path)->get_component<engine::Image>())
            << "Leveller entry " << n - 1;
    }
    for (const std::string scene : {"OpenWorld", "OpenDungeon", "OpenHunting"})
        EXPECT_EQ(destination("Canvas/" + scene, changer), scene);

    // The village button has its own lock component. Its three references must point at the button
    // itself and at its two children, while the click still goes through the changer on the canvas
    // and leads to OpenWorld.
    const Locked10Level* village = at("Canvas/Village")->get_component<Locked10Level>();
    ASSERT_NE(village, nullptr);
    EXPECT_EQ(village->MyVillage.get(), at("Canvas/Village"));
    EXPECT_EQ(village->Kilit.get(), at("Canvas/Village/Kilit"));
    EXPECT_EQ(village->Marker.get(), at("Canvas/Village/Marker"));
    EXPECT_EQ(destination("Canvas/Village", changer), "OpenWorld");
}

TEST_F(FlowContent, EveryGameSceneHasItsSceneChangerWithMenuAndRestartButtons) {
    for (const std::string& scene : w.rt.scenes().catalogue()) {
        // These two are covered by the tests above; the menu's changer uses the level system,
        // which the expectation below rules out for the other scenes.
        if (scene == "Splash" || scene == "Menu") continue;
        SCOPED_TRACE(scene);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        const LoadScene* changer = at("Canvas")->get_component<LoadScene>();
        ASSERT_NE(changer, nullptr);
        EXPECT_FALSE(changer->UseLevelSystem);
        EXPECT_EQ(destination("Canvas/Menu", changer), "Menu");
        // Restart is not a scene in the catalogue but a name that ChangeToScene treats specially
        // to reload the active scene.
        EXPECT_EQ(destination("Canvas/Restart", changer), "Restart");
        // They work while paused: the time scale is restored first.
        for (const char* path : {"Canvas/Menu", "Canvas/Restart"}) {
            const auto& bindings = at(path)->get_component<engine::Button>()->on_click.bindings();
            // Exactly two actions, in this order: GameOver first, then the scene change that
            // destination() has just read from the back of the list.
            ASSERT_EQ(bindings.size(), 2u) << path;
            EXPECT_TRUE(bindings.front().op == engine::Invoker::of(&Over::GameOver)) << path;
        }
    }
    // One check after the loop is enough, since the same world has loaded all the scenes.
    EXPECT_EQ(w.errors(), 0u);
}

TEST_F(FlowContent, TheLoadingScreenTemplateSetsEveryPart) {
    engine::GameObject* root = w.rt.instantiate("LoadingScreen");
    ASSERT_NE(root, nullptr);
    const LoadingScreen* s = root->get_component<LoadingScreen>();
    ASSERT_NE(s, nullptr);
    // The parts are references filled in from the template, so a name that no longer matches would
    // show up here as an unset one.
    EXPECT_TRUE(s->bar && s->panel && s->horse && s->text && s->logo && s->loadbar && s->loadbarin);
    EXPECT_TRUE(s->bg1 && s->bg2 && s->bg3);
    // The speed is alpha per second: 1 / 1.25 gives the 0.8 s fade that the timing tests of the
    // loading screen count on.
    EXPECT_FLOAT_EQ(s->animationSpeed, 1.25f);
    ASSERT_TRUE(s->NotConnected);
    EXPECT_FALSE(s->NotConnected->active_self());  // shown only while offline
    EXPECT_EQ(w.errors(), 0u);
}

}  // namespace
