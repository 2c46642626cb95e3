/*
 * Exercises the current language, the on-screen movement joystick and the camera rig's sensitivity
 * states. The joystick tests share a fixture that sends a touch event, runs a frame, and then
 * reads the result both from the joystick and through VirtualInput, which takes the joystick's
 * value while it is held and the named input axis otherwise. The rig tests fill the state lists
 * directly or through set_sensitivity and read them back through the calls and registered fields
 * that show them. Prefs keys have to be stored before a joystick wakes, because it picks its mode
 * then.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "game/base/Prefs.hpp"
#include "platform/CameraRig.hpp"
#include "platform/Localizer.hpp"
#include "platform/VirtualInput.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using platform::CameraRig;
using platform::Localizer;
using platform::VirtualInput;
using platform::VirtualJoystick;
using steppe_test::TestWorld;

namespace {

TEST(PlatformLocalizer, EachRunStartsInEnglishAndKeepsTheLanguageAcrossScenes) {
    {
        TestWorld world;
        EXPECT_EQ(Localizer::current_language(), SystemLanguage::English);
        Localizer::set_current_language(SystemLanguage::Unknown);
        EXPECT_EQ(Localizer::current_language(), SystemLanguage::Unknown);
    }
    // Made only after the first world has gone out of scope, so it stands for a new run: the
    // language set there must not carry over.
    TestWorld next;
    EXPECT_EQ(Localizer::current_language(), SystemLanguage::English);
}

TEST(PlatformLocalizer, ThePlacedComponentShowsTheCurrentLanguage) {
    TestWorld world;
    auto* shown = world.make_with<Localizer>("Localizer");
    EXPECT_EQ(shown->shown_language(), "English");
    Localizer::set_current_language(SystemLanguage::Turkish);
    EXPECT_EQ(shown->shown_language(), "Turkish") << "at once, not only at the end of the frame";
    world.frames(1);
    EXPECT_EQ(shown->shown_language(), "Turkish");
    // The registered field is a second way to the same text. Here write turns the component's
    // value into data, so it has to agree with shown_language().
    const FieldInfo* field = Registry::instance().find("Localizer")->field("currentLanguage");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->write(shown), "Turkish");
}

// A movement joystick over the left half of a 1920 x 1080 screen, base at (240, 240), radius 120.
class PlatformVirtualJoystick : public ::testing::Test {
public:
    VirtualJoystick* make(int stored) {
        // Stored before the joystick is made, so that the key is already there when it wakes. With
        // `missing` the key is left untouched, which differs from storing 0.
        if (stored != missing) Prefs::set_int("DinamikJoystikAcik", stored);
        return world.make_with<VirtualJoystick>("Joystick");
    }
    void begin(glm::vec2 at) {
        world.rt.input().touch_begin(at);
        // The joystick takes the touch in during a frame, so a caller can check it as soon as this
        // returns.
        world.frames(1);
    }
    void move(glm::vec2 by) {
        world.rt.input().touch_move(by);
        world.frames(1);
    }
    void end() {
        world.rt.input().touch_end();
        world.frames(1);
    }
    // Stands for "store no key". It has to differ from every value a row stores, including 0 and
    // -1.
    static constexpr int missing = -12345;
    TestWorld world;
};

TEST_F(PlatformVirtualJoystick, AnyNonZeroKeyMeansDynamic) {
    struct Case {
        int stored;
        bool dynamic;
    };
    // The missing row must stay first: nothing in the loop removes the key, so after another row
    // it would find that row's value.
    for (const Case& c : std::vector<Case>{{missing, false}, {0, false}, {1, true}, {2, true}, {-1, true}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(make(c.stored)->dynamic(), c.dynamic);
    }
    // The usual key now says fixed, so a dynamic joystick below can only have got its mode from
    // MyKey.
    Prefs::set_int("DinamikJoystikAcik", 0);
    world.frames(1);
    auto* other_key = world.make("Other");
    // Inactive before the component is added, which leaves time to change dynamic_key before the
    // joystick wakes and reads it.
    other_key->set_active(false);
    auto* joystick = other_key->add_component<VirtualJoystick>();
    joystick->dynamic_key = "MyKey";
    Prefs::set_int("MyKey", 1);
    other_key->set_active(true);  // created (awake) only now, with its key set
    EXPECT_TRUE(joystick->dynamic());
}

TEST_F(PlatformVirtualJoystick, AFixedBaseStaysWhereItIs) {
    VirtualJoystick* joystick = make(0);
    // 60 to the right of the base at 240, with radius 120: 60 / 120 = 0.5.
    begin({300.0f, 240.0f});
    EXPECT_TRUE(joystick->held());
    EXPECT_EQ(joystick->base(), glm::vec2(240.0f, 240.0f));
    EXPECT_NEAR(VirtualInput::axis("Horizontal"), 0.5f, 1e-6f);
    EXPECT_NEAR(VirtualInput::axis("Vertical"), 0.0f, 1e-6f);
    // The offset is now (60, 600), about 603 long. Shortened to length 1 it points to about
    // (0.0995, 0.995), hence the 0.99 bound below.
    move({0.0f, 600.0f});  // far beyond the radius: shortened to length 1
    EXPECT_NEAR(glm::length(joystick->value()), 1.0f, 1e-5f);
    EXPECT_GT(VirtualInput::axis("Vertical"), 0.99f);
    end();
    EXPECT_FALSE(joystick->held());
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0.0f);
}

TEST_F(PlatformVirtualJoystick, ADynamicBaseFollowsTheFirstTouch) {
    VirtualJoystick* joystick = make(1);
    // The base jumps to the finger, so the offset and the axis start at zero wherever the touch
    // lands in the area.
    begin({700.0f, 500.0f});
    EXPECT_EQ(joystick->base(), glm::vec2(700.0f, 500.0f));
    EXPECT_EQ(VirtualInput::axis("Horizontal"), 0.0f);
    // Measured from the moved base: -60 / 120 = -0.5 and 30 / 120 = 0.25.
    move({-60.0f, 30.0f});
    EXPECT_NEAR(VirtualInput::axis("Horizontal"), -0.5f, 1e-6f);
    EXPECT_NEAR(VirtualInput::axis("Vertical"), 0.25f, 1e-6f);
    end();
    EXPECT_EQ(joystick->base(), joystick->base_position);
}

TEST_F(PlatformVirtualJoystick, TouchesOutsideTheAreaAndOtherFingersAreIgnored) {
    VirtualJoystick* joystick = make(1);
    begin({1500.0f, 300.0f});  // the right half: a look or button touch
    EXPECT_FALSE(joystick->held());
    // Finger 1 takes the joystick while finger 0 is still down on the right half.
    world.rt.input().touch_begin({200.0f, 200.0f}, 1);
    world.frames(1);
    EXPECT_TRUE(joystick->held());
    // 120 is a whole radius, so if this move leaked into the joystick the value would be at full
    // deflection instead of zero.
    world.rt.input().touch_move({120.0f, 0.0f}, 0);  // the other finger moves
    world.frames(1);
    EXPECT_EQ(joystick->value(), glm::vec2(0.0f));
    world.rt.input().touch_end(0);
    world.frames(1);
    EXPECT_TRUE(joystick->held());
    world.rt.input().touch_end(1);
    world.frames(1);
    EXPECT_FALSE(joystick->held());
}

TEST_F(PlatformVirtualJoystick, AxesAndButtonsFallBackToTheNamedInput) {
    VirtualJoystick* joystick = make(0);
    // A negative value the joystick will not produce here, so each reading tells which source
    // answered.
    world.rt.input().set_axis("Horizontal", -0.3f);
    world.rt.input().set_axis("Mouse X", 2.0f);
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), -0.3f) << "not held: the input's axis";
    // 360 - 240 = 120, the whole radius, so the axis is exactly at its end.
    begin({360.0f, 240.0f});
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), 1.0f);
    EXPECT_FLOAT_EQ(VirtualInput::axis("Mouse X"), 2.0f) << "not a joystick axis";
    // The finger is still down and no frame runs: disabling alone has to let go of the joystick
    // and hand the axis back.
    joystick->set_enabled(false);
    EXPECT_FALSE(joystick->held());
    EXPECT_FLOAT_EQ(VirtualInput::axis("Horizontal"), -0.3f);

    world.rt.input().set_button("RT", true);
    EXPECT_TRUE(VirtualInput::button("RT"));
    // A press counts as down from the moment it is set until the next frame; after that only the
    // held state remains.
    EXPECT_TRUE(VirtualInput::button_down("RT"));
    world.frames(1);
    EXPECT_TRUE(VirtualInput::button("RT"));
    EXPECT_FALSE(VirtualInput::button_down("RT"));
    world.rt.input().set_button("RT", false);
    EXPECT_TRUE(VirtualInput::button_up("RT"));
    EXPECT_FALSE(VirtualInput::button("LT"));
}

TEST(PlatformCameraRig, StatesByIndexAndTheCurrentOne) {
    TestWorld world;
    auto* rig = world.make_with<CameraRig>("Rig");
    rig->states = {{"Free", 2.0f, 1.5f}, {"Aim", 0.5f, 0.25f}};
    EXPECT_FLOAT_EQ(rig->horizontal_sensitivity(), 2.0f);
    rig->current_state = 1;
    EXPECT_FLOAT_EQ(rig->vertical_sensitivity(), 0.25f);
    rig->current_state = 2;
    EXPECT_EQ(rig->horizontal_sensitivity(), 0.0f) << "outside the list";
    // Indexes on both sides of the list are refused with false. The lists read below still hold
    // 0.5 and 0.25 for the second state, so nothing was written.
    EXPECT_FALSE(rig->set_sensitivity(2, 9.0f, 9.0f));
    EXPECT_FALSE(rig->set_sensitivity(-1, 9.0f, 9.0f));
    EXPECT_TRUE(rig->set_sensitivity(0, 3.0f, 4.0f));
    EXPECT_EQ(rig->horizontal_sensitivities(), (std::vector<float>{3.0f, 0.5f}));
    EXPECT_EQ(rig->vertical_sensitivities(), (std::vector<float>{4.0f, 0.25f}));
}

// The views are what the host and scene readers see: always the states as they are now, and
// refused when scene data tries to set them.
TEST(PlatformCameraRig, TheSensitivityViewsAreReadOnlyFields) {
    TestWorld world;
    GameObject* object = world.make("LowRig");
    object->set_active(false);  // a hidden rig runs no hook, and still shows its states
    auto* rig = object->add_component<CameraRig>();
    rig->states = {{"Free", 2.0f, 1.5f}};
    const TypeInfo* type = Registry::instance().find("CameraRig");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = type->field("horizontalSensitivities");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->write(rig), Json::array({2.0f}));
    // The field is read again without a frame in between, so the view has to be built from the
    // list at each read.
    rig->states.push_back({"Aim", 0.5f, 0.5f});
    EXPECT_EQ(field->write(rig), Json::array({2.0f, 0.5f}));

    // Turns a refusal into a thrown string, so that the test can catch it and compare the text.
    // The remaining overrides do nothing.
    struct Refusing final : DataContext {
        [[noreturn]] void fail(std::string_view expected, const Json&) override { throw std::string(expected); }
        [[noreturn]] void fail_text(std::string_view text) override { throw std::string(text); }
        void enter(std::string_view) override {}
        void enter(std::size_t) override {}
        void leave() override {}
        void defer(std::function<void(DataContext&)>) override {}
        GameObject* object_at(std::string_view) override { return nullptr; }
    } context;
    try {
        // Here read goes from data into the component. Getting past this call means that the view
        // accepted the value.
        field->read(rig, Json::array({9.0f}), context);
        ADD_FAILURE() << "a view was set";
    } catch (const std::string& message) {
        EXPECT_EQ(message, "shows the camera states' sensitivities and cannot be set; set \"states\" instead");
    }
    EXPECT_FLOAT_EQ(rig->states[0].horizontal, 2.0f);
}

TEST(PlatformCameraRig, SharedStatesFollowOneStepAndNeverThemselves) {
    TestWorld world;
    auto* a = world.make_with<CameraRig>("A");
    auto* b = world.make_with<CameraRig>("B");
    auto* c = world.make_with<CameraRig>("C");
    a->states = {{"A0", 1.0f, 1.0f}};
    b->states = {{"B0", 2.0f, 2.0f}, {"B1", 2.0f, 2.0f}};
    b->states_from = a;
    c->states_from = b;  // uses b's own list, not a's
    EXPECT_EQ(b->state_count(), 1);
    EXPECT_EQ(c->state_count(), 2);
    // A rig that names itself as its source has to use its own list rather than follow itself
    // without end.
    a->states_from = a;
    EXPECT_EQ(a->state_count(), 1);
    // b shows a's list, so a write through b lands in a and leaves b's own two states at 2.0.
    EXPECT_TRUE(b->set_sensitivity(0, 5.0f, 6.0f));
    EXPECT_FLOAT_EQ(a->states[0].horizontal, 5.0f);
    EXPECT_EQ(a->horizontal_sensitivities(), (std::vector<float>{5.0f}));
    EXPECT_EQ(c->horizontal_sensitivities(), (std::vector<float>{2.0f, 2.0f})) << "b's own list";
    world.rt.destroy(&a->game_object());
    world.frames(1);
    EXPECT_EQ(b->state_count(), 2) << "a rig gone: its own list again";
}

}  // namespace
