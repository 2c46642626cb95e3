/*
 * Tests the two sliders of the settings screen from the stored value to the thing they control. At
 * start each component reads its stored value and applies it, the sensitivity to the slider, the
 * text and the camera states, the volume to the slider and the music. Later changes travel from
 * the slider through its event to the component, which applies and stores them. The sensitivity is
 * saved at once, whereas the volume is only written and leaves the storage dirty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/menu/CameraSensivity.hpp"
#include "game/flow/menu/Volume.hpp"
#include "game/base/Prefs.hpp"
#include "platform/CameraRig.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using platform::CameraRig;
using steppe_test::TestWorld;

namespace {

// The sensitivity slider (1 to 10) with its text, bound to CameraSensivity, and a rig of seven
// camera states that all start at 1.
class MenuCameraSensivity : public ::testing::Test {
public:
    // The number of states can be lowered to see what a rig that is too short does.
    void build(int state_count = 7) {
        settings = world.make("Settings");
        // Kept inactive until the links below are set, because the component applies the stored
        // value to them when it starts.
        settings->set_active(false);
        sensitivity = settings->add_component<CameraSensivity>();
        slider = world.make("SensitivitySlider", settings)->add_component<Slider>();
        slider->min_value = 1.0f;
        slider->max_value = 10.0f;
        slider->on_value_changed.add_listener([this](float v) { sensitivity->CameraSensivityControl(v); }).keep();
        text = world.make("SensitivityText", settings)->add_component<Text>();
        rig = world.make("Rig", settings)->add_component<CameraRig>();
        rig->states.resize(static_cast<std::size_t>(state_count));
        sensitivity->sensivitySlider = slider;
        sensitivity->currentSensivityText = text;
        sensitivity->cameraState = rig;
        settings->set_active(true);
        world.frames(1);
    }
    // Each state's (horizontal, vertical) must match `expected`.
    void expect_states(const std::vector<float>& expected) const {
        // Stops this helper when the sizes differ, before the loop could read past the end of the
        // states.
        ASSERT_EQ(rig->states.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(rig->states[i].horizontal, expected[i], 1e-5f) << "state " << i;
            EXPECT_NEAR(rig->states[i].vertical, expected[i], 1e-5f) << "state " << i;
        }
    }

    TestWorld world;
    GameObject* settings = nullptr;
    CameraSensivity* sensitivity = nullptr;
    Slider* slider = nullptr;
    Text* text = nullptr;
    CameraRig* rig = nullptr;
};

TEST_F(MenuCameraSensivity, TheFirstRunWritesFourAndSaves) {
    build();
    EXPECT_EQ(Prefs::get_int("SensitivityOpened"), 1);
    EXPECT_FLOAT_EQ(Prefs::get_float("CameraSensitivity"), 4.0f);
    // A clean storage means the values were saved and not merely written.
    EXPECT_FALSE(world.rt.storage().dirty()) << "the first run saves";
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    EXPECT_EQ(text->text, "4");
    const float sixth = 4.0f / 6.0f;
    // The pattern for a value v: states 0 and 4 take v, states 2, 5 and 6 take v / 6, and states 1
    // and 3 are left at their 1.
    expect_states({4.0f, 1.0f, sixth, 1.0f, 4.0f, sixth, sixth});
    EXPECT_NEAR(sixth, 0.667f, 1e-3f);
}

TEST_F(MenuCameraSensivity, TheSensitivityArithmetic) {
    struct Case {
        float v;
        const char* shown;
        float sixth;
    };
    build();
    // At 6 the sixth is exactly 1, at 2.5 it is about 0.417. The text drops trailing zeros, so 10
    // appears as "10" and 2.5 as "2.5".
    for (const Case& c : std::vector<Case>{
             {6.0f, "6", 1.0f}, {2.5f, "2.5", 2.5f / 6.0f}, {1.0f, "1", 1.0f / 6.0f}, {10.0f, "10", 10.0f / 6.0f}}) {
        SCOPED_TRACE(c.shown);
        slider->set_value(c.v);
        expect_states({c.v, 1.0f, c.sixth, 1.0f, c.v, c.sixth, c.sixth});
        EXPECT_EQ(text->text, c.shown);
        EXPECT_FLOAT_EQ(Prefs::get_float("CameraSensitivity"), c.v);
        EXPECT_FALSE(world.rt.storage().dirty()) << "every change is saved";
    }
    // Moves the slider without its event, so its 5 and the 3 passed below disagree and the result
    // shows which one was read.
    slider->set_value_without_notify(5.0f);
    sensitivity->CameraSensivityControl(3.0f);  // the value is taken from the slider, not the argument
    EXPECT_FLOAT_EQ(Prefs::get_float("CameraSensitivity"), 5.0f);
    EXPECT_EQ(text->text, "5");
    expect_states({5.0f, 1.0f, 5.0f / 6.0f, 1.0f, 5.0f, 5.0f / 6.0f, 5.0f / 6.0f});
}

TEST_F(MenuCameraSensivity, ALaterRunAppliesTheStoredValue) {
    // With this flag set the run counts as a later one, and the default of 4 must not replace the
    // stored value.
    Prefs::set_int("SensitivityOpened", 1);
    // A value without a short decimal form shows that the text is not rounded to a few digits. A
    // sixth of it is 7 / 18, about 0.389.
    Prefs::set_float("CameraSensitivity", 7.0f / 3.0f);
    build();
    EXPECT_FLOAT_EQ(Prefs::get_float("CameraSensitivity"), 7.0f / 3.0f);
    EXPECT_EQ(text->text, "2.3333333");
    expect_states({7.0f / 3.0f, 1.0f, 7.0f / 18.0f, 1.0f, 7.0f / 3.0f, 7.0f / 18.0f, 7.0f / 18.0f});
}

TEST_F(MenuCameraSensivity, ARigWithTooFewStatesIsReportedAndTheRestApplied) {
    // Five states end at index 4, so the sixths for 5 and 6 have no place to go. Indexes 0 to 4
    // must still get their values.
    auto expected = world.expect_error("has 5 camera states");
    build(5);
    EXPECT_TRUE(world.logged("Settings/Rig#CameraRig has 5 camera states; the sensitivity setting expects at least 7"));
    EXPECT_EQ(world.errors(), 1u);
    expect_states({4.0f, 1.0f, 4.0f / 6.0f, 1.0f, 4.0f});
}

TEST_F(MenuCameraSensivity, RigsSharingOneListBothSeeTheChange) {
    build();
    auto* low = world.make("LowRig")->add_component<CameraRig>();
    // The second rig keeps no states itself and reads those of the first, so one write reaches
    // both.
    low->states_from = rig;
    low->current_state = 4;
    slider->set_value(9.0f);
    EXPECT_FLOAT_EQ(low->horizontal_sensitivity(), 9.0f);
    EXPECT_EQ(low->state_count(), 7);
    EXPECT_TRUE(low->states.empty());
    // State 2 holds a sixth of the slider's 9, which is 1.5.
    EXPECT_FLOAT_EQ(low->horizontal_sensitivities().at(2), 1.5f);
}

TEST(MenuCameraSensivityAlone, WithoutTheSliderOnlyTheFirstRunHappens) {
    TestWorld world;
    auto* alone = world.make_with<CameraSensivity>("Settings");
    world.frames(1);
    EXPECT_EQ(Prefs::get_int("SensitivityOpened"), 1);
    EXPECT_FLOAT_EQ(Prefs::get_float("CameraSensitivity"), 4.0f);
    EXPECT_FALSE(world.rt.storage().dirty()) << "the first run saves by itself, with nothing applied after it";
    // With no slider to read from, the call stores nothing and the 4 of the first run remains.
    alone->CameraSensivityControl(2.0f);
    EXPECT_FLOAT_EQ(Prefs::get_float("CameraSensitivity"), 4.0f);
    EXPECT_EQ(world.errors(), 0u);
}

// The volume slider (0 to 1) bound to Volume, and the music source.
class MenuVolume : public ::testing::Test {
public:
    void build() {
        settings = world.make("Settings");
        settings->set_active(false);
        volume = settings->add_component<Volume>();
        slider = world.make("VolumeSlider", settings)->add_component<Slider>();
        // The count tells whether the event fired, which it must not do when the component itself
        // puts the stored volume on the slider.
        slider->on_value_changed
            .add_listener([this](float v) {
                ++changes;
                volume->VolumeControl(v);
            })
            .keep();
        music = world.make("Music", settings)->add_component<AudioSource>();
        volume->sd = slider;
        volume->As = music;
        settings->set_active(true);
        world.frames(1);
    }

    TestWorld world;
    GameObject* settings = nullptr;
    Volume* volume = nullptr;
    Slider* slider = nullptr;
    AudioSource* music = nullptr;
    int changes = 0;
};

TEST_F(MenuVolume, TheStoredVolumeIsApplied) {
    Prefs::set_float("Volume", 0.6f);
    build();
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    EXPECT_EQ(changes, 0);
}

TEST_F(MenuVolume, ASliderChangeSetsTheMusicAndWritesWithoutSaving) {
    Prefs::set_float("Volume", 0.25f);
    // Clears the unsaved write made just above, so a dirty storage at the end is due to what
    // Volume wrote.
    world.rt.storage().save();
    build();
    slider->set_value(0.8f);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(music->volume, 0.8f);
    EXPECT_FLOAT_EQ(Prefs::get_float("Volume"), 0.8f);
    EXPECT_TRUE(world.rt.storage().dirty());
}

TEST_F(MenuVolume, BeforeTheFirstStartSetUpTheVolumeReadsZeroAndIsWrittenBack) {
    build();
    // Nothing stored reads as 0. That silences the music, and the 0 is then stored as if it had
    // been set.
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_TRUE(Prefs::has_key("Volume"));
    EXPECT_FLOAT_EQ(Prefs::get_float("Volume"), 0.0f);
}

TEST(MenuVolumeAlone, EachPartIsOptional) {
    TestWorld world;
    Prefs::set_float("Volume", 0.4f);
    auto* alone = world.make_with<Volume>("Settings");
    world.frames(1);
    // Here there is no slider, and the argument is what gets stored, unlike the sensitivity, which
    // does nothing without its slider.
    alone->VolumeControl(0.1f);
    EXPECT_FLOAT_EQ(Prefs::get_float("Volume"), 0.1f);
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
