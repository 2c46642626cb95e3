/*
 * Exercises how the player's sword, shield and bow are chosen from stored keys, drawn, swapped,
 * and put away or kept when swimming or riding. Loadout wires one button object carrying Silah and
 * ArrowManager to a separate player whose ItemInventory holds the weapons, and the tests read the
 * hands back from that inventory. Keys must be stored before the button object wakes. Much of the
 * behaviour arrives through delayed calls, so tests step simulated time and look just before and
 * just after a change is due. Mount and Swimmming are static members of Silah, shared by its
 * instances rather than kept per object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/ItemInventory.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/ArrowManager.hpp"
#include "game/player/Silah.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace silah_test {

// Every sword, shield and bow of the shipped catalogue, held and not equipped.
const std::vector<int> all_weapons = {23, 24, 25, 26, 27, 2, 3, 4, 29, 30, 31, 32, 33, 5, 6, 20, 0, 1};

// A player holding every weapon, a water object, and the switch button with Silah and
// ArrowManager; the keys are written before the loadout wakes.
struct Loadout {
    // Declared first so that the world exists before the constructor body stores a key, and so
    // that it is destroyed last, after the tap subscription below.
    TestWorld w{TestWorld::repo_content_dir};
    engine::GameObject* player = nullptr;
    platform::ItemInventory* items = nullptr;
    engine::GameObject* water = nullptr;
    engine::GameObject* sword_ui = nullptr;
    engine::GameObject* bow_ui = nullptr;
    engine::GameObject* action = nullptr;
    engine::GameObject* button_object = nullptr;
    engine::Button* button = nullptr;
    engine::Image* picture = nullptr;
    Silah* silah = nullptr;
    ArrowManager* arrows = nullptr;
    engine::Subscription tap;

    // Each name in keys_set is stored as 1, the value that counts as equipped. Passing false for
    // draw_at_start gives a loadout that begins with empty hands, for tests that make the draw
    // calls themselves.
    explicit Loadout(const std::vector<std::string>& keys_set = {}, bool draw_at_start = true) {
        for (const auto& key : keys_set) Prefs::set_int(key, 1);
        player = w.rt.create_object("Player");
        player->add_component<platform::PlayerCharacter>();
        items = player->add_component<platform::ItemInventory>();
        for (int id : all_weapons) items->add_item(id, 1, false);
        water = w.rt.create_object("Water");
        // The starting layer matters: mounting moves the water to another layer, and dismounting
        // is expected to bring it back to this one.
        water->set_layer(engine::Layers::triggers);
        sword_ui = w.rt.create_object("SwordUi");
        bow_ui = w.rt.create_object("BowUi");
        action = w.rt.create_object("ActionButton");
        action->set_active(false);
        button_object = w.rt.create_object("Switch");
        button_object->set_active(false);  // fields first: the loadout reads them when it wakes
        picture = button_object->add_component<engine::Image>();
        button = button_object->add_component<engine::Button>();
        silah = button_object->add_component<Silah>();
        arrows = button_object->add_component<ArrowManager>();
        silah->SwordUi = sword_ui;
        silah->BowUi = bow_ui;
        silah->ActionButton = action;
        silah->Swrd = engine::Sprite{"SwordPicture"};
        silah->BW = engine::Sprite{"BowPicture"};
        silah->BaslangictaEkle = draw_at_start;
        // The listener captures this, so a Loadout must stay at one address while the subscription
        // lives; copying or moving it would leave the lambda pointing at the old object.
        tap = button->on_click.add_listener([this] { silah->SilahDegistir(); });
        button_object->set_active(true);
    }
    // Sword and bow share this one slot, so drawing either replaces the other. An empty hand reads
    // -1; 0 is a real item, the bow that Yay2 gives, so never test for emptiness with zero.
    int weapon() const { return items->weapon(); }
    int shield() const { return items->shield(); }
    bool lt() { return w.rt.input().button("LT"); }
};

// When several keys of one kind are set, the highest number wins: Kilic2 with Kilic5 gives 27, the
// fifth sword. Ids do not run on with the numbers, as sword 5 is 27 but sword 6 is 2, so they need
// a table and not an offset. With neither Yay2 nor Yay3 the bow is 20.
TEST(Silah, EquippedKeysGiveItemIds) {
    struct Case {
        std::vector<std::string> keys;
        int sword, shield, bow;
    };
    const Case cases[] = {
        {{}, 23, 29, 20},
        {{"Kilic7"}, 3, 29, 20},
        {{"Kalkan6"}, 23, 5, 20},
        {{"Yay2"}, 23, 29, 0},
        {{"Yay3"}, 23, 29, 1},
        {{"Yay2", "Yay3"}, 23, 29, 1},
        {{"Kilic2", "Kilic5"}, 27, 29, 20},
        {{"Kilic1", "Kilic8", "Kalkan1", "Kalkan7"}, 4, 6, 20},
        {{"Kilic6", "Kalkan2", "Kalkan5"}, 2, 33, 20},
    };
    for (const Case& c : cases) {
        // A new world for every row, so that keys set for one row do not count in the next.
        TestWorld w(TestWorld::repo_content_dir);
        for (const auto& key : c.keys) Prefs::set_int(key, 1);
        // Has to follow the row's own keys, because what it fills in depends on which kinds
        // already have an equipped key.
        Silah::default_keys();
        EXPECT_EQ(Silah::sword_id(), c.sword) << testing::PrintToString(c.keys);
        EXPECT_EQ(Silah::shield_id(), c.shield) << testing::PrintToString(c.keys);
        EXPECT_EQ(Silah::bow_id(), c.bow) << testing::PrintToString(c.keys);
    }
    // One key at a time and without default_keys, so the id has to come from that key alone. The
    // list is indexed with n - 1 and no bounds check, so a larger kilic_count needs another id
    // here.
    for (int n = 1; n <= keys::kilic_count; ++n) {
        TestWorld w(TestWorld::repo_content_dir);
        Prefs::set_int(keys::kilic(n), 1);
        EXPECT_EQ(Silah::sword_id(), (std::vector<int>{23, 24, 25, 26, 27, 2, 3, 4}[n - 1])) << n;
    }
    // The same for shields, where number n sits at index n - 1: shield 5 is id 33, shield 6 is id
    // 5 and shield 7 is id 6.
    for (int n = 1; n <= keys::kalkan_count; ++n) {
        TestWorld w(TestWorld::repo_content_dir);
        Prefs::set_int(keys::kalkan(n), 1);
        EXPECT_EQ(Silah::shield_id(), (std::vector<int>{29, 30, 31, 32, 33, 5, 6}[n - 1])) << n;
    }
}

// Swords and shields are judged separately. Kilic3 holds 2, so no sword is equipped and
// default_keys stores Kilic1, which gives id 23. Kalkan4 holds 1, so the shield set is not empty,
// Kalkan1 is not even created, and the id is 32.
TEST(Silah, OnlyAKeyReadingOneCountsAndDefaultsFillOnlyAnEmptySet) {
    TestWorld w(TestWorld::repo_content_dir);
    Prefs::set_int("Kilic3", 2);
    Prefs::set_int("Kalkan4", 1);
    Silah::default_keys();
    EXPECT_EQ(Prefs::get_int("Kilic1"), 1) << "a sword key reading 2 is not equipped";
    EXPECT_FALSE(Prefs::has_key("Kalkan1")) << "shield 4 is equipped: shield 1 is left alone";
    EXPECT_EQ(Silah::sword_id(), 23);
    EXPECT_EQ(Silah::shield_id(), 32);
}

// Waking the loadout stores the default keys at once, which is why they can be read before time
// moves. The sword is in hand by 0.15 s; another 0.5 s, 0.65 s in all, brings the shield. The last
// step runs to 1.65 s, well past the 0.7 s call.
TEST(Silah, AnEmptyStoreDrawsSwordOneThenShieldOneHalfASecondLater) {
    Loadout s;
    EXPECT_EQ(Prefs::get_int("Kilic1"), 1);
    EXPECT_EQ(Prefs::get_int("Kalkan1"), 1);
    s.w.seconds(0.15);
    EXPECT_TRUE(s.silah->sword);
    EXPECT_EQ(s.weapon(), 23);
    EXPECT_EQ(s.shield(), -1) << "the shield follows after half a second";
    EXPECT_TRUE(s.sword_ui->active_self());
    EXPECT_FALSE(s.bow_ui->active_self());
    EXPECT_EQ(s.picture->sprite, s.silah->BW) << "the picture shows what the next tap draws";
    s.w.seconds(0.5);
    EXPECT_EQ(s.shield(), 29);
    s.w.seconds(1.0);
    EXPECT_EQ(s.weapon(), 23) << "the 0.7 s call finds the sword drawn and changes nothing";
}

// One second outlasts both the first draw and the 0.7 s call, so empty hands at the end mean that
// neither drew anything.
TEST(Silah, WithoutBaslangictaEkleNothingIsDrawn) {
    Loadout s({}, false);
    s.w.seconds(1.0);
    EXPECT_FALSE(s.silah->sword);
    EXPECT_EQ(s.weapon(), -1);
    EXPECT_EQ(s.shield(), -1);
}

TEST(Silah, TheSwitchButtonIsLockedAtStartAndTwoSecondsAfterEachTap) {
    Loadout s({"Yay2"});
    s.w.seconds(2.4);
    EXPECT_FALSE(s.button->interactable) << "locked for the first 2.5 seconds";
    s.w.seconds(0.2);
    ASSERT_TRUE(s.button->interactable);
    // LT and isInUse are set by hand to imitate an aim in progress; the switch to the bow must
    // clear both.
    s.w.rt.input().set_button("LT", true);
    s.arrows->isInUse = true;
    s.button->click();
    EXPECT_TRUE(s.silah->bow);
    EXPECT_FALSE(s.silah->sword);
    EXPECT_EQ(s.weapon(), 0);
    EXPECT_EQ(s.shield(), 29) << "drawing the bow keeps the shield";
    EXPECT_TRUE(s.bow_ui->active_self());
    EXPECT_FALSE(s.sword_ui->active_self());
    EXPECT_EQ(s.picture->sprite, s.silah->Swrd);
    EXPECT_FALSE(s.lt()) << "the aim is released";
    EXPECT_FALSE(s.arrows->isInUse);
    EXPECT_FALSE(s.button->interactable);
    s.button->click();  // locked: ignored
    EXPECT_TRUE(s.silah->bow);
    s.w.seconds(1.9);
    EXPECT_FALSE(s.button->interactable);
    s.w.seconds(0.15);
    ASSERT_TRUE(s.button->interactable);
    s.button->click();
    EXPECT_TRUE(s.silah->sword);
    EXPECT_EQ(s.weapon(), 23);
    EXPECT_EQ(s.picture->sprite, s.silah->BW);
    s.w.seconds(0.55);
    EXPECT_EQ(s.shield(), 29);
}

// The three seconds at the start outlast the 2.5 s start lock. Without them the button would still
// be locked at the end, and the last check could not tell a refused switch from an accepted one.
TEST(Silah, InWaterNoDrawRequestDoesAnything) {
    Loadout s({}, false);
    s.w.seconds(3.0);
    // Set directly and not through SwimStart, so what follows tests the refusals alone and not the
    // emptying of the hands.
    Silah::Swimmming = true;
    // The loadout already holds shield 29, so a shield added by KalkanEkle would show only as a
    // change in this count.
    const int held_shields = s.items->amount_of(29);
    s.silah->SilahDegistir();
    s.silah->SilahSec();
    s.silah->KilicSc();
    s.silah->OkSec();
    s.silah->KalkanEkle();
    // Gives a delayed draw time to show itself, in case one of the calls queued it instead of
    // refusing.
    s.w.seconds(1.0);
    EXPECT_FALSE(s.silah->sword);
    EXPECT_FALSE(s.silah->bow);
    EXPECT_EQ(s.weapon(), -1);
    EXPECT_EQ(s.items->amount_of(29), held_shields);
    EXPECT_TRUE(s.button->interactable) << "a refused switch does not lock the button";
}

// Bin mounts and In dismounts. Mounting takes the shield but leaves the sword, and it also shows
// the action button and changes the water's layer, which In undoes.
TEST(Silah, MountingPutsTheShieldAwayAndMovesTheWater) {
    Loadout s;
    s.w.seconds(1.0);
    ASSERT_EQ(s.shield(), 29);
    s.silah->Bin();
    EXPECT_TRUE(Silah::Mount);
    EXPECT_EQ(s.shield(), -1);
    EXPECT_EQ(s.weapon(), 23);
    EXPECT_EQ(s.water->layer(), engine::Layers::water);
    EXPECT_TRUE(s.action->active_self());
    s.silah->OkSec();
    s.silah->SilahSec();
    // Longer than the half second by which a shield follows a sword on foot, so a shield queued by
    // either call would be in hand by now.
    s.w.seconds(1.0);
    EXPECT_EQ(s.weapon(), 23);
    EXPECT_EQ(s.shield(), -1) << "a sword drawn while riding gets no shield";
    s.silah->In();
    EXPECT_FALSE(Silah::Mount);
    EXPECT_EQ(s.water->layer(), engine::Layers::triggers);
}

// On foot the Swimmming flag refuses a draw, but Bin draws even with it set. The hands start
// empty, so sword 26, the id for Kilic4, can only come from Bin, and it appears without an
// animated change.
TEST(Silah, MountingWhileSwimmingDrawsTheSwordAlone) {
    Loadout s({"Kilic4"}, false);
    s.w.seconds(0.5);
    Silah::Swimmming = true;
    s.silah->Bin();
    EXPECT_TRUE(s.silah->sword);
    EXPECT_EQ(s.weapon(), 26);
    EXPECT_EQ(s.shield(), -1);
    EXPECT_TRUE(s.sword_ui->active_self());
    EXPECT_FALSE(s.bow_ui->active_self());
    EXPECT_FALSE(s.items->last_change_animated());
}

TEST(Silah, SwimmingOnFootEmptiesTheHandsAndEndsTheAimRidingKeepsThem) {
    Loadout s;
    // Loadout leaves this link unset. It is needed here because the aim is started through
    // AimChanger and AimBut and not by setting flags.
    s.player->get_component<platform::PlayerCharacter>()->arrow_manager = s.arrows;
    // Lets the start draws finish, so that no late one refills the hands after SwimStart empties
    // them.
    s.w.seconds(3.0);
    s.silah->OkSec();
    s.arrows->AimChanger();
    s.arrows->AimBut();
    ASSERT_TRUE(s.arrows->Aim);
    ASSERT_TRUE(s.lt());
    s.silah->SwimStart();
    EXPECT_TRUE(Silah::Swimmming);
    EXPECT_EQ(s.weapon(), -1);
    EXPECT_EQ(s.shield(), -1);
    EXPECT_FALSE(s.arrows->Aim);
    EXPECT_FALSE(s.lt());
    s.silah->SwimEnd();
    EXPECT_FALSE(Silah::Swimmming);
    // The return is staged: nothing at 0.1 s, the sword by 0.2 s, and the shield half a second
    // after the sword, at about 0.65 s, which the check at 0.7 s covers.
    s.w.seconds(0.1);
    EXPECT_EQ(s.weapon(), -1) << "the sword set follows 0.15 s later";
    s.w.seconds(0.1);
    EXPECT_EQ(s.weapon(), 23);
    s.w.seconds(0.5);
    EXPECT_EQ(s.shield(), 29);

    // The same swim while mounted: the flag still goes on and off, but the hands are left alone
    // and SwimEnd does not dismount.
    s.silah->Bin();
    s.silah->SwimStart();
    EXPECT_TRUE(Silah::Swimmming);
    EXPECT_EQ(s.weapon(), 23) << "riding through water keeps the weapons in hand";
    s.silah->SwimEnd();
    s.w.seconds(0.5);
    EXPECT_FALSE(Silah::Swimmming);
    EXPECT_TRUE(Silah::Mount);
}

// Static flags outlive the object that set them, so a new Silah could begin as if still riding or
// swimming. They are set before the component exists, and its first frame must clear them.
TEST(Silah, StartClearsTheFlagsAndScriptsReadThem) {
    TestWorld w(TestWorld::repo_content_dir);
    Silah::Mount = true;
    Silah::Swimmming = true;
    auto* o = w.rt.create_object("Switch");
    auto* silah = o->add_component<Silah>();
    const auto* type = silah->type_info();
    ASSERT_NE(type, nullptr);
    // Here write hands out the field's value. It still gives true at this point, so adding the
    // component does not clear the flag; that happens in the frame below.
    EXPECT_EQ(type->field("Mount")->write(static_cast<engine::Component*>(silah)), true);
    w.frames(1);
    EXPECT_FALSE(Silah::Mount);
    EXPECT_FALSE(Silah::Swimmming);
    EXPECT_EQ(type->field("Swimmming")->write(static_cast<engine::Component*>(silah)), false);
}

// The player has an inventory but no PlayerCharacter, and the UI fields and the water are absent,
// so adding the set has to work without them.
TEST(Silah, StartedAddsTheSetAndAddArrowKeepsFifty) {
    TestWorld w(TestWorld::repo_content_dir);
    Prefs::set_int("Kilic2", 1);
    auto* player = w.rt.create_object("Player");
    auto* items = player->add_component<platform::ItemInventory>();
    auto* silah = w.rt.create_object("Switch")->add_component<Silah>();
    w.frames(1);
    silah->Started();
    w.seconds(0.45);
    EXPECT_EQ(items->amount_of(20), 1);
    EXPECT_EQ(items->amount_of(24), 1);
    EXPECT_EQ(items->amount_of(29), 1);
    w.seconds(0.1);
    EXPECT_EQ(items->weapon(), 24);
    // The order matters: AddArrow leaves the amount at 50 and KilicEkle then adds that many,
    // taking sword 24 from 1 to 51. Called first, KilicEkle would not have the 50 to use.
    silah->AddArrow();
    silah->KilicEkle();
    EXPECT_EQ(items->amount_of(Silah::arrow_item), 50);
    EXPECT_EQ(items->amount_of(24), 51) << "amount keeps 50 for later adds";
}

}  // namespace silah_test
