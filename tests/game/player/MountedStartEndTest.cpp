/*
 * Checks the swap between the on-foot and the mounted control sets. Mounting or dismounting hides
 * both sets at once and shows the new one after 2 seconds of game time, so the tests step time to
 * just before and just after that moment. Single calls also show or hide one set and leave the
 * other alone.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "game/player/MountedStartEnd.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace mounted_start_end_test {

struct ControlSets : ::testing::Test {
    TestWorld w;
    MountedStartEnd* swap = nullptr;
    engine::GameObject* third = nullptr;
    engine::GameObject* horse = nullptr;

    void SetUp() override {
        swap = w.make_with<MountedStartEnd>("Controls");
        third = w.make("ThirdUI");
        horse = w.make("HorseUI");
        horse->set_active(false);
        swap->ThirdUI = third;
        swap->HorseUI = horse;
        w.frames();
    }
    void expect_shown(bool on_foot, bool on_horse) const {
        EXPECT_EQ(third->active_self(), on_foot);
        EXPECT_EQ(horse->active_self(), on_horse);
    }
};

TEST_F(ControlSets, MountingAndDismountingLeaveTwoSecondsWithNeitherSet) {
    swap->Mounted();
    expect_shown(false, false);
    w.seconds(1.95);
    expect_shown(false, false);
    w.seconds(0.1);
    expect_shown(false, true);

    swap->UnMounted();
    expect_shown(false, false);
    w.seconds(1.95);
    expect_shown(false, false);
    w.seconds(0.1);
    expect_shown(true, false);
}

TEST_F(ControlSets, TheGapRunsInGameTime) {
    swap->Mounted();
    // With the scale at 0 the 3 seconds add no game time, so the whole gap is still to come when
    // the scale returns to 1.
    w.rt.set_time_scale(0.0f);
    w.seconds(3);
    expect_shown(false, false);
    w.rt.set_time_scale(1.0f);
    w.seconds(2.05);
    expect_shown(false, true);
}

TEST_F(ControlSets, EachSetCanBeShownAndHiddenAlone) {
    const struct {
        const char* what;
        void (*op)(MountedStartEnd&);
        bool on_foot, on_horse;
    } steps[] = {
        {"HorseOn", [](MountedStartEnd& m) { m.HorseOn(); }, true, true},
        {"ThirdOff", [](MountedStartEnd& m) { m.ThirdOff(); }, false, true},
        {"HorseOff", [](MountedStartEnd& m) { m.HorseOff(); }, false, false},
        {"ThirdOn", [](MountedStartEnd& m) { m.ThirdOn(); }, true, false},
    };
    // Each step starts from the state the one before left, so the order of the table matters:
    // HorseOn expects the on-foot set to be showing still.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.op(*swap);
        expect_shown(s.on_foot, s.on_horse);
    }
    // With both fields unset the swap has nothing to act on, so the objects stay as ThirdOn left
    // them.
    swap->ThirdUI = nullptr;
    swap->HorseUI = nullptr;
    swap->Mounted();
    w.seconds(2.1);
    expect_shown(true, false);
}

}  // namespace mounted_start_end_test
