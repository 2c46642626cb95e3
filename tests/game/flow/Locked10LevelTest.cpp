/*
 * Checks how Locked10Level turns the stored "Level10" number into the state of a button and two
 * child objects. The table test builds a new world per value, sets the three pieces opposite to
 * the expected result, steps one frame and compares. The second test leaves references empty and
 * expects no errors.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/ui/Button.hpp"
#include "game/flow/Locked10Level.hpp"
#include "game/base/Prefs.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace {

struct VillageCase {
    std::optional<int> level10;  // empty: the key was never written
    bool open;
};

TEST(FlowLocked10Level, TheVillageButtonOpensExactlyWhenLevel10ReadsOne) {
    // The value has to equal 1: 2 and -1 would wrongly open under a check for non-zero, and 2
    // under a check for at least 1.
    const VillageCase cases[] = {{std::nullopt, false}, {0, false}, {1, true}, {2, false}, {-1, false}};
    for (const VillageCase& c : cases) {
        SCOPED_TRACE(c.level10 ? "Level10 = " + std::to_string(*c.level10) : std::string("no Level10"));
        TestWorld w;
        if (c.level10) Prefs::set_int("Level10", *c.level10);
        engine::GameObject* village = w.make("Village");
        auto* button = village->add_component<engine::Button>();
        button->interactable = !c.open;  // every piece starts the wrong way round
        engine::GameObject* kilit = w.make("Kilit", village);
        engine::GameObject* marker = w.make("Marker", village);
        kilit->set_active(c.open);
        marker->set_active(!c.open);
        auto* lock = village->add_component<Locked10Level>();
        lock->Kilit = kilit;
        lock->Marker = marker;
        lock->MyVillage = village;
        w.frames(1);

        EXPECT_EQ(button->interactable, c.open);
        EXPECT_EQ(marker->active_self(), c.open);
        EXPECT_EQ(kilit->active_self(), !c.open);
    }
}

TEST(FlowLocked10Level, UnsetReferencesAreSkipped) {
    TestWorld w;
    Prefs::set_int("Level10", 1);
    w.make_with<Locked10Level>("Village");
    auto* without_button = w.make_with<Locked10Level>("Other");
    // Here MyVillage is set but carries no Button, a different gap from the first object, whose
    // references are all unset.
    without_button->MyVillage = w.make("NoButton");
    w.frames(1);
    EXPECT_EQ(w.errors(), 0u);
}

}  // namespace
