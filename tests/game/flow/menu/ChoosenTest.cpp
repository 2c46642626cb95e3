/*
 * Exercises the hero selector: what it shows at start, how it browses, when the third hero is
 * locked, and what confirming writes. The fixture builds a selector with stand-alone objects for
 * models, labels, lock and buttons, and the tests steer it through Prefs keys and direct calls to
 * its button methods. Keys have to be written before build() where the start is under test,
 * because the selector reads them then. Within one test the store outlives a destroyed selector,
 * which is how a later start is played through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/storage/Storage.hpp"
#include "game/flow/menu/Choosen.hpp"
#include "game/base/Prefs.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// The menu's hero selection: three model groups, three labels, the lock (under the third label,
// as in the menu), the confirm button and two bow models.
class MenuChoosen : public ::testing::Test {
public:
    // Builds the selector inactive so the test can write keys first; start() runs on the next frame.
    void build() {
        root = world.make("Heroes");
        root->set_active(false);
        choosen = root->add_component<Choosen>();
        choosen->Harkelans = world.make("Harkelans", root);
        choosen->Dravos = world.make("Dravos", root);
        choosen->Belkars = world.make("Belkars", root);
        choosen->HarkelanText = world.make("HarkelanText", root);
        choosen->DravoText = world.make("DravoText", root);
        choosen->BelkarText = world.make("BelkarText", root);
        choosen->BelkarKilit = world.make("BelkarKilit", choosen->BelkarText.get());
        choosen->SecimButton = world.make("SecimButton", root);
        choosen->Yay1 = world.make("Yay1", root);
        choosen->Yay2 = world.make("Yay2", root);
        // Activated only after all references are filled, so the start in the next frame finds
        // every object in place.
        root->set_active(true);
        world.frames(1);
    }
    // Needs a reference that is set. The last test leaves labels, lock and button empty, so it
    // checks single objects instead of calling shown_hero().
    static bool shown(const Ref<GameObject>& object) { return object->active_self(); }
    // Which model group and label are shown, as one word; "?" when not exactly one.
    std::string shown_hero() const {
        std::vector<std::string> heroes;
        // A hero counts when model group, label and flag agree.
        if (shown(choosen->Harkelans) && shown(choosen->HarkelanText) && choosen->Harkelan)
            heroes.push_back("Harkelan");
        if (shown(choosen->Dravos) && shown(choosen->DravoText) && choosen->Dravo) heroes.push_back("Dravo");
        if (shown(choosen->Belkars) && shown(choosen->BelkarText) && choosen->Belkar) heroes.push_back("Belkar");
        // The list alone would miss a half-shown second hero, such as Dravo's models left on
        // without the label, so flags and groups are counted too and each sum must be 1.
        const int flags = int(choosen->Harkelan) + int(choosen->Dravo) + int(choosen->Belkar);
        const int groups = int(shown(choosen->Harkelans)) + int(shown(choosen->Dravos)) + int(shown(choosen->Belkars));
        return heroes.size() == 1 && flags == 1 && groups == 1 ? heroes.front() : "?";
    }
    bool confirm_shown() const { return shown(choosen->SecimButton); }

    TestWorld world;
    GameObject* root = nullptr;
    Choosen* choosen = nullptr;
};

TEST_F(MenuChoosen, FreshInstallShowsTheFirstHeroWithoutConfirmButton) {
    build();
    EXPECT_EQ(shown_hero(), "Harkelan");
    EXPECT_FALSE(confirm_shown());
    // Harkelan is current without any key, so there is nothing to confirm at first. One step right
    // reaches a hero that is not the stored one, and the button appears.
    choosen->ButtonSag();
    EXPECT_EQ(shown_hero(), "Dravo");
    EXPECT_TRUE(confirm_shown());
}

TEST_F(MenuChoosen, StartShowsTheStoredHero) {
    struct Case {
        int dravo, belkar;
        const char* shown;
    };
    // Opens the third hero, so that in the 0/1 case a hidden confirm button comes from Belkar
    // being stored and not from the lock.
    Prefs::set_int("Level20", 1);
    // Dravo wins over Belkar when both are 1. A value of 2 does not count as set, so 2/0 falls
    // back to Harkelan, whose own key is never written here.
    for (const Case& c : std::vector<Case>{
             {0, 0, "Harkelan"}, {1, 0, "Dravo"}, {0, 1, "Belkar"}, {1, 1, "Dravo"}, {2, 0, "Harkelan"}}) {
        SCOPED_TRACE(std::to_string(c.dravo) + "/" + std::to_string(c.belkar));
        Prefs::set_int("Dravo", c.dravo);
        Prefs::set_int("Belkar", c.belkar);
        build();
        EXPECT_EQ(shown_hero(), c.shown);
        EXPECT_FALSE(confirm_shown()) << "the stored hero needs no confirming";
        world.rt.destroy(root);
        world.frames(1);
    }
}

TEST_F(MenuChoosen, BrowsingCyclesBothWaysWithoutWriting) {
    build();
    // The fourth step repeats the first, which shows that the cycle closes after three heroes.
    const std::vector<std::string> right = {"Dravo", "Belkar", "Harkelan", "Dravo"};
    for (const std::string& hero : right) {
        choosen->ButtonSag();
        EXPECT_EQ(shown_hero(), hero);
    }
    // The run to the right ended on Dravo, so this returns to the starting hero before going left.
    choosen->HarkelanSec();
    const std::vector<std::string> left = {"Belkar", "Dravo", "Harkelan", "Belkar"};
    for (const std::string& hero : left) {
        choosen->ButtonSol();
        EXPECT_EQ(shown_hero(), hero);
    }
    // Asks for the key's presence, because a written 0 would read the same as a key that was never
    // written.
    for (const char* key : {"Harkelan", "Dravo", "Belkar"}) EXPECT_FALSE(Prefs::has_key(key)) << key;
}

TEST_F(MenuChoosen, TheThirdHeroIsLockedUntilLevelTwentyIsOpen) {
    build();
    // Level20 has not been written yet. A locked hero can still be looked at, but not confirmed.
    choosen->BelkarSec();
    EXPECT_EQ(shown_hero(), "Belkar");
    EXPECT_TRUE(shown(choosen->BelkarKilit));
    EXPECT_FALSE(confirm_shown());

    Prefs::set_int("Level20", 2);  // only exactly 1 opens it
    // The lock is worked out when Belkar is selected, so each change of the key is followed by a
    // new selection.
    choosen->BelkarSec();
    EXPECT_TRUE(shown(choosen->BelkarKilit));
    EXPECT_FALSE(confirm_shown());

    Prefs::set_int("Level20", 1);
    choosen->ButtonSol();  // Belkar -> Dravo -> Harkelan -> Belkar
    choosen->ButtonSol();
    choosen->ButtonSol();
    EXPECT_EQ(shown_hero(), "Belkar");
    EXPECT_FALSE(shown(choosen->BelkarKilit));
    EXPECT_TRUE(confirm_shown());
}

TEST_F(MenuChoosen, ConfirmingWritesTheThreeHeroKeysAndTheNextStartShowsIt) {
    // Starts at 1 so that the 0 read after Secim() proves the old choice was cleared.
    Prefs::set_int("Harkelan", 1);
    Prefs::set_int("Level20", 1);
    build();
    choosen->BelkarSec();
    choosen->Secim();
    EXPECT_EQ(Prefs::get_int("Belkar"), 1);
    EXPECT_EQ(Prefs::get_int("Harkelan"), 0);
    EXPECT_EQ(Prefs::get_int("Dravo"), 0);
    EXPECT_FALSE(confirm_shown());
    EXPECT_TRUE(world.rt.storage().dirty()) << "confirming does not save";

    world.rt.destroy(root);
    world.frames(1);
    build();
    EXPECT_EQ(shown_hero(), "Belkar");
}

TEST_F(MenuChoosen, TheBowModelFollowsTheSecondBowOnly) {
    struct Case {
        int yay2, yay3;
        bool second_shown;
    };
    // The second model needs Yay2 to be exactly 1. Yay3 at 1 changes nothing, and Yay2 at 2 leaves
    // the first bow shown.
    for (const Case& c : std::vector<Case>{{0, 0, false}, {1, 0, true}, {0, 1, false}, {2, 0, false}}) {
        SCOPED_TRACE("Yay2=" + std::to_string(c.yay2) + " Yay3=" + std::to_string(c.yay3));
        // Both keys are rewritten for each case because the store carries over from the case
        // before.
        Prefs::set_int("Yay2", c.yay2);
        Prefs::set_int("Yay3", c.yay3);
        build();
        EXPECT_EQ(shown(choosen->Yay2), c.second_shown);
        EXPECT_EQ(shown(choosen->Yay1), !c.second_shown);
        world.rt.destroy(root);
        world.frames(1);
    }
}

TEST_F(MenuChoosen, AGameSceneSelectorWithoutMenuObjectsShowsTheModelsOnly) {
    Prefs::set_int("Dravo", 1);
    Prefs::set_int("Yay2", 1);
    GameObject* hero = world.make("Hero");
    hero->set_active(false);
    choosen = hero->add_component<Choosen>();
    choosen->Harkelans = world.make("Harkelans", hero);
    choosen->Dravos = world.make("Dravos", hero);
    choosen->Belkars = world.make("Belkars", hero);
    choosen->Yay1 = world.make("Yay1", hero);  // no bow-2 model: bow 1 stays shown
    hero->set_active(true);
    world.frames(1);
    EXPECT_TRUE(choosen->Dravo);
    EXPECT_TRUE(shown(choosen->Dravos));
    EXPECT_FALSE(shown(choosen->Harkelans));
    EXPECT_TRUE(shown(choosen->Yay1));
    // Selecting and confirming must still work on the flags and keys alone, with labels, lock and
    // button all unset.
    choosen->BelkarSec();  // no lock, no confirm button: nothing to skip over but them
    choosen->Secim();
    EXPECT_EQ(Prefs::get_int("Belkar"), 1);
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
