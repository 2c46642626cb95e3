/*
 * Runs ArrowManager in a small game world and compares what each call leaves behind in its fields,
 * the stored count, the labels, the input buttons and the shown objects. A Quiver builds that
 * world and runs one frame, so a test begins with a manager that has already started. The tests
 * then call the manager's methods directly and read the results at once, stepping the clock only
 * to see a button lock run out. The stored count and the storage's dirty flag are checked apart,
 * because some calls write the count without saving it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/ItemInventory.hpp"
#include "game/player/ArrowManager.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace arrow_manager_test {

// An arrow manager with both labels, the aim button, the notice, the hidden button group and a
// player inventory; `stored` is written to "CurrentArrow" before it starts (negative: missing).
struct Quiver {
    TestWorld w{TestWorld::repo_content_dir};
    engine::Text* label = nullptr;
    engine::Text* label2 = nullptr;
    engine::Button* aim = nullptr;
    engine::GameObject* notice = nullptr;
    engine::GameObject* buttons = nullptr;
    engine::GameObject* sword_button = nullptr;
    platform::ItemInventory* items = nullptr;
    ArrowManager* m = nullptr;

    // Order matters here: the count is stored first, the objects are wired next, and the single
    // frame at the end lets the manager start with all of it in place. The save runs even for a
    // negative `stored`, so a dirty store seen after construction comes from the manager's own
    // start.
    explicit Quiver(int stored) {
        if (stored >= 0) GuardedPrefs::set_int(keys::CurrentArrow, stored);
        GuardedPrefs::save();
        label = w.rt.create_object("ArrowText")->add_component<engine::Text>();
        label2 = w.rt.create_object("ArrowText2")->add_component<engine::Text>();
        aim = w.rt.create_object("AimButton")->add_component<engine::Button>();
        notice = w.rt.create_object("OkYetersiz");
        notice->set_active(false);
        buttons = w.rt.create_object("Buttons");
        sword_button = w.rt.create_object("SwordButton");
        auto* player = w.rt.create_object("Player");
        items = player->add_component<platform::ItemInventory>();
        m = w.rt.create_object("Switch")->add_component<ArrowManager>();
        m->ArrowText = label;
        m->ArrowText2 = label2;
        m->AimButton = aim;
        m->OkYetersiz = notice;
        m->Buttons = buttons;
        m->SwordButton = sword_button;
        m->Player = player;
        // All three are held down before the start, so finding them released afterwards shows that
        // the manager did it.
        w.rt.input().set_button("LT", true);
        w.rt.input().set_button("RB", true);
        w.rt.input().set_button("RT", true);
        w.frames(1);
    }
    bool lt() { return w.rt.input().button("LT"); }
    // Reads the preference rather than currentOk, so a test can tell the stored count from the one
    // in memory.
    int stored() { return GuardedPrefs::get_int(keys::CurrentArrow); }
};

TEST(ArrowManager, StartLoadsOrWritesTheCountAndReleasesTheButtons) {
    struct Case {
        int stored;
        int count;
        bool dirty;
    };
    // A missing key gives 100 and leaves a write pending, while a stored 0 is kept as a real count
    // and is not topped up to 100.
    for (const Case c : {Case{-1, 100, true}, Case{0, 0, false}, Case{7, 7, false}}) {
        Quiver q(c.stored);
        EXPECT_EQ(q.m->currentOk, c.count) << c.stored;
        EXPECT_EQ(q.stored(), c.count);
        EXPECT_EQ(q.w.rt.storage().dirty(), c.dirty) << "the first count waits for the next save";
        EXPECT_EQ(q.label->text, std::to_string(c.count));
        EXPECT_EQ(q.label2->text, std::to_string(c.count));
        EXPECT_FALSE(q.lt());
        EXPECT_FALSE(q.w.rt.input().button("RB"));
        EXPECT_FALSE(q.w.rt.input().button("RT"));
        EXPECT_FALSE(q.m->isInUse);
        EXPECT_FALSE(q.m->Aim);
    }
}

TEST(ArrowManager, AddAndReduceStoreAndSaveWithoutBounds) {
    Quiver q(3);
    q.m->AddArrow(50);
    EXPECT_EQ(q.stored(), 53);
    EXPECT_FALSE(q.w.rt.storage().dirty());
    EXPECT_EQ(q.label->text, "53");
    // 3 + 50 gives 53, and taking 60 from that leaves -7: the count is not clamped at zero in
    // memory, in the store or on the labels.
    q.m->ReduceArrow(60);
    EXPECT_EQ(q.m->currentOk, -7);
    EXPECT_EQ(q.stored(), -7);
    EXPECT_FALSE(q.w.rt.storage().dirty());
    EXPECT_EQ(q.label2->text, "-7");
}

TEST(ArrowManager, TheAimButtonTogglesLTOnlyWithStoredArrowsAndOutOfWater) {
    {
        // With nothing stored the tap is refused and the notice appears instead of the aim.
        Quiver q(0);
        q.m->AimBut();
        EXPECT_FALSE(q.lt());
        EXPECT_FALSE(q.m->isInUse);
        EXPECT_TRUE(q.notice->active_self());
    }
    {
        Quiver q(1);
        q.m->AimBut();
        EXPECT_TRUE(q.lt());
        EXPECT_TRUE(q.m->isInUse);
        EXPECT_FALSE(q.aim->interactable) << "locked after a tap";
        // The two waits bracket the end of the lock: still locked after 0.45 s, open again after
        // 0.55 s in total.
        q.w.seconds(0.45);
        EXPECT_FALSE(q.aim->interactable);
        q.w.seconds(0.1);
        EXPECT_TRUE(q.aim->interactable);
        q.m->AimBut();
        EXPECT_FALSE(q.lt());
        EXPECT_FALSE(q.m->isInUse);
        EXPECT_FALSE(q.notice->active_self());
    }
    {
        // Five arrows are in stock, so the water alone explains why both the aim button and aim
        // mode are refused.
        Quiver q(5);
        Silah::Swimmming = true;
        q.m->AimBut();
        q.m->AimChanger();
        EXPECT_FALSE(q.lt());
        EXPECT_FALSE(q.m->Aim);
        EXPECT_TRUE(q.buttons->active_self());
    }
}

TEST(ArrowManager, HorseAddArrowCountsOnlyInAimModeAndEndsItWhenEmpty) {
    {
        // The last arrow is spent with aim mode on and LT held, so one call has to undo both: the
        // count goes from 1 to 0, the hidden buttons return, LT is released and the notice
        // appears.
        Quiver q(1);
        q.m->AimChanger();
        ASSERT_TRUE(q.m->Aim);
        EXPECT_FALSE(q.buttons->active_self());
        EXPECT_FALSE(q.sword_button->active_self());
        q.m->AimBut();
        ASSERT_TRUE(q.lt());
        q.m->HorseAddArrow(-1);
        EXPECT_EQ(q.m->currentOk, 0);
        EXPECT_EQ(q.stored(), 0);
        EXPECT_TRUE(q.w.rt.storage().dirty()) << "mounted shots are not saved";
        EXPECT_EQ(q.label->text, "0");
        EXPECT_FALSE(q.m->Aim);
        EXPECT_TRUE(q.buttons->active_self());
        EXPECT_TRUE(q.sword_button->active_self());
        EXPECT_FALSE(q.lt()) << "the aim toggles as the aim button does";
        EXPECT_FALSE(q.m->isInUse);
        EXPECT_TRUE(q.notice->active_self());
    }
    {
        // One of three arrows is spent, so the count drops to 2 and nothing is ended.
        Quiver q(3);
        q.m->AimChanger();
        q.m->HorseAddArrow(-1);
        EXPECT_EQ(q.m->currentOk, 2);
        EXPECT_TRUE(q.m->Aim) << "arrows left: aim mode goes on";
        EXPECT_FALSE(q.notice->active_self());
    }
    {
        Quiver q(0);
        // A text that no count could produce, so a refresh is visible even though the count stays
        // at 0.
        q.label->text = "stale";
        q.m->HorseAddArrow(-1);
        EXPECT_EQ(q.m->currentOk, 0) << "out of aim mode nothing changes";
        EXPECT_EQ(q.label->text, "0") << "the labels are refreshed anyway";
        EXPECT_TRUE(q.notice->active_self());
    }
    {
        // Out of aim mode the -1 is ignored and the notice stays hidden, so the notice depends on
        // an empty count and not on the mode.
        Quiver q(4);
        q.m->HorseAddArrow(-1);
        EXPECT_EQ(q.m->currentOk, 4);
        EXPECT_FALSE(q.notice->active_self());
    }
}

TEST(ArrowManager, AimModeNeedsArrowsAndEndsOnEnteringWater) {
    Quiver q(0);
    q.m->AimChanger();
    EXPECT_FALSE(q.m->Aim) << "no arrows: aim mode cannot start";
    q.m->AddArrow(1);
    q.m->AimChanger();
    ASSERT_TRUE(q.m->Aim);
    q.m->AimBut();
    ASSERT_TRUE(q.lt());
    // Aim mode is on and LT was taken through AimBut, so this call ends the mode and lets go of LT
    // as well.
    q.m->AimFalser();
    EXPECT_FALSE(q.m->Aim);
    EXPECT_FALSE(q.lt());
    EXPECT_TRUE(q.buttons->active_self());
    q.w.rt.input().set_button("LT", true);
    q.m->AimFalser();
    EXPECT_TRUE(q.lt()) << "an LT not taken by the aim button is left alone";
    // Clears the LT set by hand, so the press asserted next can only come from AimBut. No time has
    // passed since the earlier AimBut, which shows that a direct call works while the button is
    // still locked.
    q.w.rt.input().set_button("LT", false);
    q.m->AimBut();  // aiming on foot
    ASSERT_TRUE(q.m->isInUse && q.lt());
    q.m->AimFalser();
    EXPECT_TRUE(q.m->isInUse);
    EXPECT_TRUE(q.lt()) << "outside aim mode entering water releases nothing";
}

TEST(ArrowManager, OyunaOkEkleSetsFiftyAndStocksTheBow) {
    // Starts from 80, a value that differs from both 50 and 130, so setting and adding cannot be
    // confused.
    Quiver q(80);
    q.m->OyunaOkEkle();
    EXPECT_EQ(q.m->currentOk, 50);
    EXPECT_EQ(q.stored(), 50);
    EXPECT_EQ(q.label->text, "80") << "the labels are not refreshed";
    EXPECT_EQ(q.items->amount_of(Silah::arrow_item), 9999);
    // If the call added, the second one would give 100.
    q.m->OyunaOkEkle();
    EXPECT_EQ(q.m->currentOk, 50) << "it sets, not adds";
}

TEST(ArrowManager, BtnDontUse2SecondLocksTheAimButton) {
    Quiver q(5);
    q.m->BtnDontUse2Second();
    EXPECT_FALSE(q.aim->interactable);
    // 1.95 s is just short of the lock's end, and the further 0.1 s brings the total to 2.05 s,
    // just past it.
    q.w.seconds(1.95);
    EXPECT_FALSE(q.aim->interactable);
    q.w.seconds(0.1);
    EXPECT_TRUE(q.aim->interactable);
}

}  // namespace arrow_manager_test
