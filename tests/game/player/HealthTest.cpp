// Heals, the shield and armor bonus, and the armor meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/PlayerCharacter.hpp"
#include "game/player/ArmorSystem.hpp"
#include "game/player/CanBari.hpp"
#include "game/player/CanManager.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace hp_health {

// A player with the given maximum (health already lowered to half, so a refill shows) and a heal
// manager with two of its three texts.
struct Fight {
    // A negative count leaves the store untouched, so the manager meets a missing key. Any other
    // count is stored before the manager's first frame can read it.
    explicit Fight(int max_health, int heals = -1) {
        if (heals >= 0) Prefs::set_int(keys::CurrentHeal, heals);
        GameObject* p = world.make("Player");
        health = p->add_component<platform::HealthComponent>();
        pc = p->add_component<platform::PlayerCharacter>();
        health->max_health = max_health;
        health->set_health(static_cast<float>(max_health) / 2);
        text = world.make_with<Text>("HealText");
        text3 = world.make_with<Text>("HealText3");
        manager = world.make_with<CanManager>("Heals");
        // The remaining text stays unset, so each redraw of the count in these tests also has to
        // cope with a missing one.
        manager->canText = text;
        manager->canText3 = text3;
    }
    TestWorld world;
    platform::HealthComponent* health = nullptr;
    platform::PlayerCharacter* pc = nullptr;
    Text* text = nullptr;
    Text* text3 = nullptr;
    CanManager* manager = nullptr;
};

// A shield adds its percentage in whole steps of max / 100: Kalkan2 on 1000 gives 1000 + 10 * 25 =
// 1250, and on 150 it gives 150 + 1 * 25 = 175. Armor2 then adds 1000 and Armor3 adds 2000. The
// order shows in Kalkan3 with Armor3: 1500 + 2000 = 3500, where armor first would give 3000 + 30 *
// 50 = 4500.
TEST(CanManager, ShieldAndArmorBonusOneSecondAfterStart) {
    struct Case {
        std::vector<std::string> keys_set;
        int max_before, max_after;
        bool refilled;
    };
    const Case cases[] = {
        {{}, 1000, 1000, false},
        {{"Kalkan1"}, 1000, 1000, false},
        {{"Kalkan2"}, 1000, 1250, true},
        {{"Kalkan3"}, 1000, 1500, true},
        {{"Kalkan4"}, 1000, 1750, true},
        {{"Kalkan5"}, 1000, 2000, true},
        {{"Kalkan6"}, 1000, 1750, true},
        {{"Kalkan7"}, 1000, 2200, true},
        {{"Kalkan2"}, 150, 175, true},               // 150 / 100 truncates to 1
        {{"Kalkan2", "Kalkan5"}, 1000, 1250, true},  // the first shield reading 1 decides
        {{"Kalkan3", "Armor3"}, 1000, 3500, true},   // the shield's percentage before the armor
        {{"Armor2"}, 1000, 2000, true},
        {{"Armor2", "Armor3"}, 1000, 2000, true},
        {{"Kalkan1", "Armor3"}, 1000, 3000, true},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& k : c.keys_set) label += k + " ";
        SCOPED_TRACE(label + "on " + std::to_string(c.max_before));
        Fight f(c.max_before);
        // Written after the manager is made but before any time passes; the bonus is worked out
        // one second in, so it still sees them.
        for (const std::string& k : c.keys_set) Prefs::set_int(k, 1);
        f.world.seconds(0.95);
        EXPECT_EQ(f.health->max_health, c.max_before) << "not before one second";
        f.world.seconds(0.1);
        EXPECT_EQ(f.health->max_health, c.max_after);
        // A bonus refills health to the new maximum. Without one, health stays at the half that
        // Fight set, so a needless refill would show.
        EXPECT_FLOAT_EQ(f.health->current_health(),
                        c.refilled ? static_cast<float>(c.max_after) : static_cast<float>(c.max_before) / 2);
    }
}

TEST(CanManager, FreshStoreHoldsOneHeal) {
    Fight f(1000);
    f.world.frames();
    // With no count stored the manager takes 1 and also writes it back, so the store and the texts
    // agree from the first frames on.
    EXPECT_EQ(f.manager->currentCan, 1);
    EXPECT_EQ(Prefs::get_int(keys::CurrentHeal), 1);
    EXPECT_EQ(f.text->text, "1");
    EXPECT_EQ(f.text3->text, "1");
}

// A heal is spent only when the player is alive, below full health and has one left. In the other
// cases the count, the store and the text must stay as they were.
TEST(CanManager, HealButtonSpendsOnlyAHealItCanUse) {
    struct Case {
        const char* name;
        int heals;
        float health;  // of 1000
        bool dead;
        int heals_after;
        float health_after;
        bool refused;
    };
    const Case cases[] = {
        {"half health", 2, 500, false, 1, 1000, false},
        {"full health", 2, 1000, false, 2, 1000, true},
        {"no heals", 0, 500, false, 0, 500, true},
        {"dead", 2, 0, true, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fight f(1000, c.heals);
        f.world.frames();
        // 5000 is far more than the 1000 held, so health may end below zero; the comparison
        // further down counts that as 0.
        if (c.dead) f.health->take_damage(5000);
        else f.health->set_health(c.health);
        f.manager->CanFulle();
        EXPECT_EQ(f.manager->currentCan, c.heals_after);
        EXPECT_EQ(Prefs::get_int(keys::CurrentHeal), c.heals_after);
        EXPECT_EQ(f.text->text, std::to_string(c.heals_after));
        EXPECT_FLOAT_EQ(f.health->current_health() < 0 ? 0.0f : f.health->current_health(), c.health_after);
        // All three refusals give the same message, even when the cause is an empty count or a
        // dead player.
        EXPECT_EQ(f.pc->message(), c.refused ? "Health is Full" : "");
    }
}

TEST(CanManager, HealRedrawsTheHealthBar) {
    Fight f(1000, 2);
    auto* bar_image = f.world.make_with<Image>("HealthBar");
    auto* bar = f.world.make_with<CanBari>("Bar");
    bar->canbar = bar_image;
    // A goal above 0 keeps the redraw from taking 0 points for a full bar and completing the
    // level.
    bar->experienceBase = 10;
    // The heal reaches the bar through this object: health goes from 500 to 1000 of 1000, so the
    // image must end at scale 1.
    f.manager->Bar = &bar->game_object();
    f.world.frames();
    f.manager->CanFulle();
    EXPECT_FLOAT_EQ(bar_image->transform().local_scale().x, 1.0f);
}

TEST(CanManager, AddAndReduceHaveNoBound) {
    Fight f(1000, 1);
    f.world.frames();
    // 1 - 3 = -2 is stored as it is, and adding 5 then gives 3. Had the count been held at 0, the
    // result would be 5.
    f.manager->ReduceCan(3);
    EXPECT_EQ(Prefs::get_int(keys::CurrentHeal), -2);
    f.manager->AddCan(5);
    EXPECT_EQ(f.manager->currentCan, 3);
    EXPECT_EQ(f.text3->text, "3");
}

TEST(ArmorSystem, ShowsTheEquippedArmorAndTheOneAsked) {
    struct Case {
        std::vector<std::string> keys_set;
        int shown;
    };
    // With no key set, armor 1 is shown; when both Armor2 and Armor3 are set, the lower number
    // wins.
    const Case cases[] = {{{}, 1}, {{"Armor1"}, 1}, {{"Armor2"}, 2}, {{"Armor3"}, 3}, {{"Armor2", "Armor3"}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TestWorld w;
        for (const std::string& k : c.keys_set) Prefs::set_int(k, 1);
        GameObject* hero = w.make("Hero");
        GameObject* mesh[6];
        // Being children of the hero does not disturb the checks, because active_self reads a
        // mesh's own flag and not its parent's.
        for (int i = 0; i < 6; ++i) mesh[i] = w.make("Mesh" + std::to_string(i), hero);
        hero->set_active(false);  // the meshes are chosen when the component wakes
        auto* armor = hero->add_component<ArmorSystem>();
        armor->Armor1_Upper = mesh[0];
        armor->Armor1_Lower = mesh[1];
        armor->Armor2_Upper = mesh[2];
        armor->Armor2_Lower = mesh[3];
        armor->Armor3_Upper = mesh[4];
        // Armor3_Lower left unset: skipped
        hero->set_active(true);
        // i / 2 + 1 turns a mesh index into its armor number: 0 and 1 give 1, 2 and 3 give 2, and
        // 4 gives 3.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh[i]->active_self(), i / 2 + 1 == c.shown) << "mesh " << i;
        armor->ShowArmor3();
        for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh[i]->active_self(), i / 2 == 2) << "mesh " << i;
        // Goes back from the armor asked for to the one the keys choose, so the first mesh returns
        // only in the cases that show armor 1.
        armor->SetDefaultArmor();
        EXPECT_EQ(mesh[0]->active_self(), c.shown == 1);
    }
}

// In the menu only the count works: no player is looked up and no bonus is applied.
TEST(CanManager, InTheMenuOnlyTheCountWorks) {
    TestWorld w(TestWorld::repo_content_dir);
    // The count and both keys are stored before the scene loads, so they are there when its
    // manager starts.
    Prefs::set_int(keys::CurrentHeal, 4);
    Prefs::set_int(keys::kalkan(3), 1);
    Prefs::set_int(keys::armor(3), 1);
    ASSERT_TRUE(w.rt.scenes().load_now("Menu"));
    GameObject* p = w.make("MenuPlayer");
    auto* health = p->add_component<platform::HealthComponent>();
    p->add_component<platform::PlayerCharacter>();
    health->max_health = 1000;
    // Goes past the one-second mark at which a fight applies the bonus. There, shield 3 and armor
    // 3 would take 1000 to 3500; here the maximum must not move.
    w.seconds(1.5);
    // This manager comes with the loaded scene; the test makes only the player that it must
    // ignore.
    auto* manager = w.rt.find_object_of_type<CanManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->currentCan, 4);
    EXPECT_EQ(manager->canText->text, "4");
    EXPECT_FALSE(manager->Player);
    EXPECT_EQ(health->max_health, 1000);
}

}  // namespace hp_health
