// The front-end templates of content/templates, built in a test world: every reference and
// binding resolves, and the buttons, toggle, drop-down and sliders reach their components.
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/flow/menu/MenuCamControl.hpp"
#include "game/base/Prefs.hpp"
#include "platform/CameraRig.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

RuntimeOptions repo_options() {
    RuntimeOptions options;
    options.content_dir = steppe_test::repo_content();
    return options;
}

// Builds the whole front end from its template, so these tests depend on the object paths and
// bindings in the content and not on wiring done here.
class MenuFrontEnd : public ::testing::Test {
public:
    void SetUp() override {
        // Set before the template is built, because the first start picks the stored language from
        // the device.
        world.rt.device().language = SystemLanguage::Turkish;
        root = world.rt.instantiate("MenuFrontEnd");
        // A fatal failure in SetUp keeps the test body from running with a null root.
        ASSERT_NE(root, nullptr);
        world.frames(1);
    }
    GameObject* at(const char* path) const {
        GameObject* object = root->find_child(path);
        // Records the failing path but does not stop the caller, which still receives the null.
        EXPECT_NE(object, nullptr) << path;
        return object;
    }
    void tap(const char* path) const { at(path)->get_component<Button>()->click(); }

    TestWorld world{repo_options()};
    GameObject* root = nullptr;
};

TEST(MenuTemplates, BothTemplatesCheckCleanly) {
    // Needs no running world: the library reads the templates from the content folder and reports
    // a problem by throwing.
    SceneLibrary library(steppe_test::repo_content());
    EXPECT_NO_THROW(library.check_template("MenuFrontEnd"));
    EXPECT_NO_THROW(library.check_template("GameHero"));
}

TEST_F(MenuFrontEnd, TheOptionScreenIsWired) {
    EXPECT_EQ(world.errors(), 0u);
    EXPECT_EQ(Prefs::get_int("Turkce"), 1);
    EXPECT_TRUE(at("Options/TR")->active_self());
    EXPECT_TRUE(at("Options/Toggle")->get_component<Toggle>()->is_on);
    // One step on from Turkish is English, and Sol steps back again.
    tap("Options/Sag");
    EXPECT_EQ(Prefs::get_int("English"), 1);
    tap("Options/Sol");
    EXPECT_EQ(Prefs::get_int("Turkce"), 1);
    tap("Options/Languages/Swedish");
    EXPECT_EQ(Prefs::get_int("Swedish"), 1);
    EXPECT_TRUE(at("Options/SWE")->active_self());
    // The toggle was found on above, so a single click turns it off and stores 0.
    at("Options/Toggle")->get_component<Toggle>()->click();
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
}

TEST_F(MenuFrontEnd, TheHeroScreenIsWired) {
    EXPECT_TRUE(at("Turntable/Harkelans")->active_self());
    // Hidden for the hero shown first; it is tapped below once Sag has moved on to the next one.
    EXPECT_FALSE(at("Heroes/SecimButton")->active_self());
    tap("Heroes/Sag");
    EXPECT_TRUE(at("Turntable/Dravos")->active_self());
    tap("Heroes/SecimButton");
    EXPECT_EQ(Prefs::get_int("Dravo"), 1);
    tap("Heroes/Sol");
    EXPECT_TRUE(at("Turntable/Harkelans")->active_self());

    auto* camera = at("MenuCamera")->get_component<MenuCamControl>();
    tap("Heroes/SettingsButton");
    // Compares the mount that was chosen, not the camera's position, so no frames have to pass for
    // the glide.
    EXPECT_EQ(camera->currentMount.get(), at("Viewpoints/Settings"));
    tap("Settings/Back");
    EXPECT_EQ(camera->currentMount.get(), at("Viewpoints/Heroes"));
}

TEST_F(MenuFrontEnd, TheSettingsScreenIsWired) {
    EXPECT_EQ(Prefs::get_float("CameraSensitivity"), 4.0f);
    // Volume writes back 0 when it starts with nothing stored, so a later start of the option
    // screen would show up here as 0.
    EXPECT_FLOAT_EQ(Prefs::get_float("Volume"), 0.25f) << "the option screen starts before the volume";
    at("Settings/QualityDropdown")->get_component<Dropdown>()->set_value(4);
    // The stored number is the entry plus one: entry 4 is stored as 5, while the device gets level
    // 4.
    EXPECT_EQ(Prefs::get_int("QualityLevel"), 5);
    EXPECT_EQ(world.rt.device().quality_level, 4);
    at("Settings/SensitivitySlider")->get_component<Slider>()->set_value(3.0f);
    // This rig is reached through used_states(), which also covers a rig that borrows its states
    // from another.
    auto* low = at("Settings/CameraRigs/LowQualityCamera")->get_component<platform::CameraRig>();
    EXPECT_FLOAT_EQ(low->used_states().at(4).horizontal, 3.0f) << "the hidden rig shares the states";
    at("Settings/VolumeSlider")->get_component<Slider>()->set_value(0.7f);
    EXPECT_FLOAT_EQ(at("Music")->get_component<AudioSource>()->volume, 0.7f);
}

}  // namespace
