/*
 * Exercises the option screen's language choice, joystick option and first-start set-up. The
 * fixture lays out eight markers and a toggle, and the tests set the device language and Prefs
 * keys, let the component start, then compare three results that should agree: the flag at 1, the
 * marker shown and the Localizer's language. Keys and device language have to be in place before
 * the start, since that is when they are read. Tests that need an empty store make a second
 * TestWorld, and Prefs and the Localizer then work on that one.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/flow/menu/Dil.hpp"
#include "game/base/Prefs.hpp"
#include "platform/Localizer.hpp"
#include "platform/VirtualInput.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The order is shared with the fields list in build() and with the screen's child indexes, so a
// change here must be made there too. It is neither the browsing order nor the apply order.
const std::array<const char*, 8> flags = {"Turkce",  "English", "Rusca",  "Arapca",
                                          "Spanish", "Urduca",  "German", "Swedish"};

// The option screen as the menu lays it out: eight markers, the joystick option in an object
// named "Toggle" whose change is bound to Dil.DinamikJoystikAcik.
class MenuDil : public ::testing::Test {
public:
    // Built inactive so a test can set the device and the store first; start() runs on the next frame.
    void build() {
        screen = world.make("Options");
        screen->set_active(false);
        dil = screen->add_component<Dil>();
        const std::array<Ref<GameObject> Dil::*, 8> fields = {&Dil::TR, &Dil::EN, &Dil::RU,  &Dil::AR,
                                                              &Dil::SP, &Dil::UR, &Dil::GER, &Dil::SWE};
        // Makes the markers as children 0 to 7 in flags order, so index 2 is "Rusca" and fills RU.
        // marker_shown() depends on this.
        for (std::size_t i = 0; i < fields.size(); ++i)
            dil->*fields[i] = world.make(std::string(flags[i]) + "Marker", screen);
        // Made after the markers so their child indexes stay 0 to 7. MyToggle and Togglers are
        // left unassigned on purpose: the component fills them itself at start.
        GameObject* toggle_object = world.make("Toggle", screen);
        toggle = toggle_object->add_component<Toggle>();
        // The new value is dropped because DinamikJoystikAcik() reads the toggle's state itself.
        toggle->on_value_changed.add_listener([this](bool) { dil->DinamikJoystikAcik(); }).keep();
        screen->set_active(true);
        world.frames(1);
    }
    // The one flag at 1, or "?" when not exactly one.
    static std::string chosen() {
        // Fails the test as well when a flag holds something other than 0 or 1, which a plain
        // count of ones would pass over. A "?" therefore means none or several flags at 1.
        std::vector<std::string> set;
        for (const char* flag : flags)
            if (Prefs::get_int(flag) == 1) set.emplace_back(flag);
            else EXPECT_EQ(Prefs::get_int(flag), 0) << flag;
        return set.size() == 1 ? set.front() : "?";
    }
    // The flag whose marker alone is shown, or "?".
    std::string marker_shown() const {
        std::vector<std::string> shown;
        // Goes by child position, not by the component's fields, so nothing may be added to the
        // screen ahead of the markers.
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (screen->child(i)->active_self()) shown.emplace_back(flags[i]);
        return shown.size() == 1 ? shown.front() : "?";
    }
    static std::string localizer() { return language_name(platform::Localizer::current_language()); }

    TestWorld world;
    GameObject* screen = nullptr;
    Dil* dil = nullptr;
    Toggle* toggle = nullptr;
};

TEST_F(MenuDil, FirstStartOnATurkishDevice) {
    world.rt.device().language = SystemLanguage::Turkish;
    build();
    EXPECT_EQ(chosen(), "Turkce");
    EXPECT_EQ(marker_shown(), "Turkce");
    EXPECT_EQ(localizer(), "Turkish");
    EXPECT_EQ(Prefs::get_int("DahaOnceAcildi"), 1);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 1);
    EXPECT_TRUE(toggle->is_on);
    EXPECT_FLOAT_EQ(Prefs::get_float("Volume"), 0.25f);
    EXPECT_EQ(Prefs::get_int("Boat0Opened"), 1);
    // Presence is checked apart from the value, because a missing key would also read as 0.
    EXPECT_TRUE(Prefs::has_key("selectedBoatID"));
    EXPECT_EQ(Prefs::get_int("selectedBoatID"), 0);
    EXPECT_EQ(dil->MyToggle.get(), toggle);
    EXPECT_EQ(dil->Togglers.get(), &toggle->game_object());
    EXPECT_TRUE(world.rt.storage().dirty()) << "the set-up does not save";
}

TEST_F(MenuDil, FirstStartLanguageFollowsTheDevice) {
    struct Case {
        SystemLanguage device;
        const char* flag;
        const char* localizer;
    };
    // French and Japanese have no flag of their own and fall back to English. Unknown is not part
    // of that fallback: it selects Urduca, and the Localizer is then set to Unknown as well.
    const std::vector<Case> cases = {
        {SystemLanguage::Turkish, "Turkce", "Turkish"},   {SystemLanguage::English, "English", "English"},
        {SystemLanguage::Arabic, "Arapca", "Arabic"},     {SystemLanguage::Russian, "Rusca", "Russian"},
        {SystemLanguage::Spanish, "Spanish", "Spanish"},  {SystemLanguage::Swedish, "Swedish", "Swedish"},
        {SystemLanguage::German, "German", "German"},     {SystemLanguage::French, "English", "English"},
        {SystemLanguage::Japanese, "English", "English"}, {SystemLanguage::Unknown, "Urduca", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(language_name(c.device));
        TestWorld fresh;  // a new runtime: an empty store and the Localizer back at English
        fresh.rt.device().language = c.device;
        GameObject* object = fresh.make("Options");
        object->set_active(false);
        Dil* options = object->add_component<Dil>();
        // Just two markers are made, so the choice also runs with the other six references empty.
        options->UR = fresh.make("UR", object);
        options->EN = fresh.make("EN", object);
        object->set_active(true);
        fresh.frames(1);
        EXPECT_EQ(chosen(), c.flag);
        EXPECT_EQ(localizer(), c.localizer);
        EXPECT_EQ(options->UR->active_self(), std::string(c.flag) == "Urduca");
        EXPECT_EQ(options->EN->active_self(), std::string(c.flag) == "English");
    }
}

// A flag holding a value other than 0 or 1 is not set, so the device still decides; but the
// fallback to English needs all eight flags at 0, so on a device matching none of them such a
// flag leaves the language unchosen.
TEST_F(MenuDil, AStrayFlagValueBlocksOnlyTheEnglishFallback) {
    struct Case {
        const char* flag;
        int value;
        SystemLanguage device;
        const char* chosen;  // the flag at 1 afterwards, "" for none
    };
    // English=2 on a French device: no flag is 1, the device matches none, and not all flags are
    // 0, so nothing is chosen. Spanish=0 still allows the fallback, since the value counts and not
    // the key's presence. Rusca=2 on a Turkish device gives Turkce, and the stray 2 is reset to 0,
    // or chosen() would fail.
    const std::vector<Case> cases = {
        {"English", 2, SystemLanguage::French, ""},      {"Turkce", 5, SystemLanguage::Japanese, ""},
        {"Swedish", -1, SystemLanguage::French, ""},     {"Spanish", 0, SystemLanguage::French, "English"},
        {"Rusca", 2, SystemLanguage::Turkish, "Turkce"}, {"German", 3, SystemLanguage::Unknown, "Urduca"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + "=" + std::to_string(c.value) + " on " + language_name(c.device));
        TestWorld fresh;
        fresh.rt.device().language = c.device;
        // Written after fresh exists, so that it lands in the new world's store.
        Prefs::set_int(c.flag, c.value);
        platform::Localizer::set_current_language(SystemLanguage::Korean);  // visibly untouched when nothing applies
        GameObject* object = fresh.make("Options");
        object->set_active(false);
        Dil* options = object->add_component<Dil>();
        options->EN = fresh.make("EN", object);
        // Hidden beforehand, so that a shown marker can only come from English being applied.
        options->EN->set_active(false);
        object->set_active(true);
        fresh.frames(1);
        if (std::string(c.chosen).empty()) {
            // The stray flag must remain the one key present, which proves that none of the others
            // was written, not even with 0.
            for (const char* flag : flags)
                EXPECT_EQ(Prefs::has_key(flag), std::string(flag) == c.flag) << flag << " was written";
            EXPECT_EQ(Prefs::get_int(c.flag), c.value);
            EXPECT_EQ(localizer(), "Korean");
            EXPECT_FALSE(options->EN->active_self());
        } else {
            EXPECT_EQ(chosen(), c.chosen);
        }
    }
}

TEST_F(MenuDil, ASecondStartKeepsTheChoiceWhateverTheDevice) {
    world.rt.device().language = SystemLanguage::Unknown;
    build();
    EXPECT_EQ(chosen(), "Urduca");
    // The world and its store live on, so the next build() acts as a second start with the choice
    // already stored.
    world.rt.destroy(screen);
    world.frames(1);
    // Moves the Localizer away from Unknown, so that finding Unknown again proves the stored flag
    // was applied. The Turkish device below would likewise expose a new choice by device.
    platform::Localizer::set_current_language(SystemLanguage::English);

    world.rt.device().language = SystemLanguage::Turkish;
    build();
    EXPECT_EQ(chosen(), "Urduca");
    EXPECT_EQ(marker_shown(), "Urduca");
    EXPECT_EQ(localizer(), "Unknown") << "the stored language is applied again";
}

TEST_F(MenuDil, SeveralStoredFlagsLeaveTheLastInApplyOrderCurrent) {
    struct Case {
        std::vector<const char*> set;
        const char* current;
    };
    // Apply order: Turkce, English, Arapca, Rusca, Spanish, Urduca, Swedish, German.
    const std::vector<Case> cases = {{{"Turkce", "German"}, "German"},
                                     {{"Rusca", "Arapca"}, "Rusca"},
                                     {{"German", "Swedish"}, "German"},
                                     {{"English", "Urduca", "Spanish"}, "Urduca"}};
    // Each flag at 1 is applied in turn and replaces the marker before it. With Rusca and Arapca
    // set, Arapca comes first and Rusca stays. The order inside each set has no influence, as
    // German with Swedish shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        // Clears what the previous case left in the store.
        for (const char* flag : flags) Prefs::set_int(flag, 0);
        for (const char* flag : c.set) Prefs::set_int(flag, 1);
        build();
        EXPECT_EQ(marker_shown(), c.current);
        for (const char* flag : c.set) EXPECT_EQ(Prefs::get_int(flag), 1) << "applying does not rewrite the flags";
        world.rt.destroy(screen);
        world.frames(1);
    }
}

TEST_F(MenuDil, BrowsingRightAndLeftFollowsTheCycle) {
    // Eight steps lead from Turkce round to Turkce again, which is where the run to the left
    // begins. That list is the same cycle backwards.
    const std::vector<std::string> right = {"English", "Spanish", "Rusca",  "Arapca",
                                            "Urduca",  "Swedish", "German", "Turkce"};
    world.rt.device().language = SystemLanguage::Turkish;
    build();
    for (const std::string& next : right) {
        dil->Sag();
        EXPECT_EQ(chosen(), next);
        EXPECT_EQ(marker_shown(), next);
    }
    const std::vector<std::string> left = {"German", "Swedish", "Urduca",  "Arapca",
                                           "Rusca",  "Spanish", "English", "Turkce"};
    for (const std::string& next : left) {
        dil->Sol();
        EXPECT_EQ(chosen(), next);
        EXPECT_EQ(marker_shown(), next);
    }
}

TEST_F(MenuDil, TheBrowserStartsFromTheFirstFlagOfTheCycle) {
    world.rt.device().language = SystemLanguage::Turkish;
    build();
    Prefs::set_int("Turkce", 0);
    Prefs::set_int("Arapca", 1);
    Prefs::set_int("Spanish", 1);  // before Arabic in the cycle
    // Searching from Turkce, the cycle meets Spanish before Arapca, so one step right gives Rusca;
    // starting from Arapca would have given Urduca. chosen() also proves that both earlier flags
    // were cleared.
    dil->Sag();
    EXPECT_EQ(chosen(), "Rusca");

    for (const char* flag : flags) Prefs::set_int(flag, 0);
    dil->Sag();
    dil->Sol();
    EXPECT_EQ(chosen(), "?") << "with no flag at 1 neither button does anything";
    for (const char* flag : flags) EXPECT_EQ(Prefs::get_int(flag), 0);
}

TEST_F(MenuDil, SelectingHidesTheOtherMarkersAndSetsTheLocalizer) {
    world.rt.device().language = SystemLanguage::Turkish;
    build();
    dil->ispanyolca();
    EXPECT_EQ(marker_shown(), "Spanish");
    dil->Turkce();
    EXPECT_EQ(marker_shown(), "Turkce");
    EXPECT_FALSE(dil->SP->active_self());
    dil->Urduca();
    // Unknown is the expected result of choosing Urduca, not a sign that nothing was set.
    EXPECT_EQ(localizer(), "Unknown");
    dil->German();
    EXPECT_EQ(localizer(), "German");
}

// "DinamikJoystikAcik" = 2: the joystick, created before the option screen starts, takes it as
// dynamic; the option screen does not count it as set, switches its toggle off and writes 0.
TEST_F(MenuDil, AJoystickValueOfTwoIsDynamicForTheJoystickButNotForTheOptionScreen) {
    // Marks the first-start set-up as done. Otherwise it would write 1 over the 2 this test is
    // about.
    Prefs::set_int("DahaOnceAcildi", 1);
    Prefs::set_int("DinamikJoystikAcik", 2);
    auto* early = world.make_with<platform::VirtualJoystick>("Joystick");
    EXPECT_TRUE(early->dynamic());
    build();
    EXPECT_FALSE(toggle->is_on);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
    // Created after the option screen wrote 0, so it sees the new value, while the early one was
    // created with 2 in the store.
    auto* late = world.make_with<platform::VirtualJoystick>("NextSceneJoystick");
    EXPECT_FALSE(late->dynamic());
}

TEST_F(MenuDil, TheJoystickOption) {
    world.rt.device().language = SystemLanguage::Turkish;
    build();
    ASSERT_TRUE(toggle->is_on);
    // Changing the toggle fires its listener, which calls DinamikJoystikAcik() and stores the new
    // state.
    toggle->set_is_on(false);  // the player switches it off
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
    toggle->set_is_on(true);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 1);

    dil->DinamikJoystikKapali();  // writes 0, then inverts the toggle, whose change writes its state
    EXPECT_FALSE(toggle->is_on);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
    // This time the toggle starts off. The method writes 0, the flip to on fires the listener, and
    // that stores 1 over the 0, so the option ends up on.
    dil->DinamikJoystikKapali();
    EXPECT_TRUE(toggle->is_on);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 1);
}

TEST_F(MenuDil, WithoutAToggleTheOptionOnlyWrites) {
    Prefs::set_int("DahaOnceAcildi", 1);
    // A 5 is not 1, so the start treats the option as off and writes 0 even though there is no
    // toggle to switch.
    Prefs::set_int("DinamikJoystikAcik", 5);
    GameObject* object = world.make("Options");
    object->set_active(false);
    Dil* options = object->add_component<Dil>();
    object->set_active(true);
    world.frames(1);
    EXPECT_FALSE(options->MyToggle);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
    // Set to 1 by hand so that an unwanted write of 0 by the next call would be noticed.
    Prefs::set_int("DinamikJoystikAcik", 1);
    options->DinamikJoystikAcik();
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 1) << "nothing to read without the toggle";
    options->DinamikJoystikKapali();
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
    EXPECT_EQ(world.errors(), 0u);
}

TEST_F(MenuDil, AnExistingBoatSelectionIsKept) {
    Prefs::set_int("selectedBoatID", 3);
    build();
    EXPECT_EQ(Prefs::get_int("selectedBoatID"), 3);
    // An existing selection skips the whole boat set-up, so the first boat's key is not created
    // either.
    EXPECT_FALSE(Prefs::has_key("Boat0Opened"));

    TestWorld fresh;
    Prefs::set_int("selectedBoatID", 0);  // present with 0: still present
    // Stored as 0 because the set-up would write 1, so a 0 afterwards shows that it was skipped.
    Prefs::set_int("Boat0Opened", 0);
    fresh.make_with<Dil>("Options");
    fresh.frames(1);
    EXPECT_EQ(Prefs::get_int("Boat0Opened"), 0);
}

TEST_F(MenuDil, TheFirstStartSetUpRunsOnce) {
    // With this key at 1 the set-up is skipped. The volume and joystick values below differ from
    // the 0.25 and 1 it would write, so any overwrite would show.
    Prefs::set_int("DahaOnceAcildi", 1);
    Prefs::set_float("Volume", 0.8f);
    Prefs::set_int("DinamikJoystikAcik", 0);
    build();
    EXPECT_FLOAT_EQ(Prefs::get_float("Volume"), 0.8f);
    EXPECT_EQ(Prefs::get_int("DinamikJoystikAcik"), 0);
    EXPECT_FALSE(toggle->is_on);
}

}  // namespace
