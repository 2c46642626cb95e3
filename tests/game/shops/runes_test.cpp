// The shopkeepers' runes: rows built from the shipped row template, the three gates, buying with
// money and silver, using a rune once, the notice, and names in the language of the flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneDataError.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "engine/scene/SceneTestComponents.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/player/SilverManager.hpp"
#include "game/shops/ItemDisplay.hpp"
#include "game/shops/NpcShops.hpp"
#include "support/TestWorld.hpp"

namespace runes_test {

using namespace engine;
using steppe_test::TestWorld;
using Kind = Item::RequirementTypes;

// Every language gets its own suffix, so a wrongly chosen name shows at once. What amounts holds
// depends on kind: money then silver for a price, minutes for a time gate, the level number for a
// level gate. The plain name is also the store key that records ownership.
Item rune(const std::string& name, Kind kind, std::vector<int> amounts, int effect = 5) {
    Item item;
    item.itemName = name;
    item.itemNameEn = name + " (en)";
    item.itemNameRu = name + " (ru)";
    item.itemNameEsp = name + " (es)";
    item.itemNameArp = name + " (ar)";
    item.itemNameUr = name + " (ur)";
    item.itemNameSwe = name + " (sv)";
    item.itemNameGer = name + " (de)";
    item.itemIconSprite.name = name + "Icon";
    item.requirement = kind;
    item.requirementAmount = std::move(amounts);
    item.effectAmount = effect;
    return item;
}

// A shop with its managers, content parent, loading icon and notice panel, on the shipped row
// template. Balances are written before the first frame, so the managers start with them.
struct Shop {
    TestWorld w{TestWorld::repo_content_dir};
    MoneyManager* mm = nullptr;
    SilverManager* sm = nullptr;
    NpcShops* shop = nullptr;
    GameObject* content = nullptr;
    GameObject* panel = nullptr;

    Shop(int money, int silver, std::vector<Item> items) {
        GuardedPrefs::set_int(keys::CurrentMoney, money);
        GuardedPrefs::set_int(keys::CurrentSilver, silver);
        GameObject* currency = w.make("Currency");
        mm = currency->add_component<MoneyManager>();
        sm = currency->add_component<SilverManager>();
        GameObject* root = w.make("Shop");
        content = w.make("Content", root);
        panel = w.make("Notice", root);
        // The panel starts hidden, so a notice seen later must have been opened by the shop.
        panel->set_active(false);
        shop = root->add_component<NpcShops>();
        shop->theMM = mm;
        shop->theSM = sm;
        shop->itemDisplay.name = "RuneRow";
        shop->shopContentTransform = content;
        shop->loadingIcon = w.make_with<Image>("Loading", root);
        shop->successNoticeText = w.make_with<Text>("Success", panel);
        shop->notEnoughMoneyText = w.make_with<Text>("NotEnough", panel);
        // The list is read when OpenShop builds the rows, so a test may still replace it after
        // construction.
        shop->npcItemList = std::move(items);
        w.frames();
    }
    // Indices count from 0 but the row objects are named from 1, so row(0) looks for "Item1". Null
    // means there is no live row; button and label dereference the result, so they need a built
    // list.
    ItemDisplay* row(std::size_t i) const {
        GameObject* r = content->find_child("Item" + std::to_string(i + 1));
        return r && r->alive() ? r->get_component<ItemDisplay>() : nullptr;
    }
    Button& button(std::size_t i) const { return *row(i)->CraftButton; }
    std::string label(std::size_t i) const { return button(i).get_component_in_children<Text>(true)->text; }
    void rebuild() { w.seconds(1.3); }  // a click's rebuild has run
    // Both flags are needed: active_self is an object's own flag, so a text can be active while
    // the panel above it is hidden.
    bool success_shown() const { return panel->active_self() && shop->successNoticeText->game_object().active_self(); }
    bool refusal_shown() const { return panel->active_self() && shop->notEnoughMoneyText->game_object().active_self(); }
};

// The cases sit on the edges of a price of 5 money and 20 silver: exactly enough, one money short,
// one silver short, and more than enough, which leaves 4 and 10. A refusal must take neither
// currency, even the one that sufficed.
TEST(Runes, APriceIsTakenOnlyWhenMoneyAndSilverBothReachIt) {
    struct Case {
        int money, silver;
        bool bought;
    };
    for (const Case c : {Case{5, 20, true}, Case{4, 20, false}, Case{5, 19, false}, Case{9, 30, true}}) {
        SCOPED_TRACE(std::to_string(c.money) + " money, " + std::to_string(c.silver) + " silver");
        Shop s(c.money, c.silver, {rune("Kurt Runu", Kind::priceRequirement, {5, 20})});
        // OpenShop builds the rows during the call, so they can be read at once. The rebuild after
        // a click needs game time.
        s.shop->OpenShop();
        EXPECT_EQ(s.row(0)->PriceText1->text, "5");
        EXPECT_EQ(s.row(0)->PriceText2->text, "20");
        // The button is open to a buyer who cannot pay; the balances are compared on the click,
        // which then shows the refusal.
        ASSERT_TRUE(s.button(0).interactable);
        s.button(0).click();
        EXPECT_EQ(s.mm->currentGold, c.bought ? c.money - 5 : c.money);
        EXPECT_EQ(s.sm->currentSilver, c.bought ? c.silver - 20 : c.silver);
        // Ownership is a 1 stored under the rune's plain name, written by the click itself and
        // before the list is rebuilt.
        EXPECT_EQ(Prefs::get_int("Kurt Runu"), c.bought ? 1 : 0);
        EXPECT_EQ(s.success_shown(), c.bought);
        EXPECT_EQ(s.refusal_shown(), !c.bought);
        s.rebuild();
        EXPECT_EQ(s.label(0), c.bought ? "Use" : "Craft");
        // The stored balance must agree with the manager's after a refusal as well as after a
        // purchase.
        EXPECT_EQ(GuardedPrefs::get_int(keys::CurrentMoney), s.mm->currentGold);
    }
}

TEST(Runes, ALevelGatedRuneOpensWithItsLevelAndIsFree) {
    for (const bool reached : {false, true}) {
        SCOPED_TRACE(reached ? "Level20 reached" : "Level20 not reached");
        // Both balances are 0, so a rune obtained here cannot have cost anything.
        Shop s(0, 0, {rune("Kartal Runu", Kind::missonUnlockRequirement, {20}, 10)});
        if (reached) Prefs::set_int("Level20", 1);
        s.shop->OpenShop();
        ItemDisplay& row = *s.row(0);
        // The text sits inside a box object, and the shop shows or hides that parent. The same
        // holds for the two price texts and their parents.
        GameObject* level_box = row.missionUnlockRequirements->game_object().parent();
        EXPECT_TRUE(level_box->active_self());
        EXPECT_FALSE(row.PriceText1->game_object().parent()->active_self());
        EXPECT_FALSE(row.PriceText2->game_object().parent()->active_self());
        EXPECT_EQ(row.missionUnlockRequirements->text, reached ? "Level 20" : "Unlock Level 20");
        // Reaching the level switches off the box's image while the box itself stays active, so
        // the "Level 20" text remains visible.
        EXPECT_EQ(level_box->get_component<Image>()->enabled(), !reached);
        EXPECT_EQ(s.button(0).interactable, reached);
        s.button(0).click();  // a finger on a closed row does nothing
        EXPECT_EQ(Prefs::get_int("Kartal Runu"), reached ? 1 : 0);
        EXPECT_EQ(s.success_shown(), reached);
        s.rebuild();
        EXPECT_EQ(s.label(0), reached ? "Use" : "Craft");
        EXPECT_EQ(s.mm->currentGold, 0);
    }
}

// Plenty of money and silver is at hand, so nothing but the time gate can keep this rune from
// being bought. The click clears the list and builds it again, with no purchase, charge or notice.
TEST(Runes, ATimeGatedRuneOnlyRebuildsTheList) {
    Shop s(100, 100, {rune("Ayi Runu", Kind::timeRequirement, {30})});
    s.shop->OpenShop();
    ItemDisplay& row = *s.row(0);
    EXPECT_EQ(row.timeReqText->text, "30 min");
    EXPECT_TRUE(row.timeSlider->game_object().active_self());
    EXPECT_FALSE(row.PriceText1->game_object().parent()->active_self());
    // The row reference above is no longer valid once the click destroys the row, so its end is
    // observed through this Ref.
    const Ref<GameObject> first(&row.game_object());
    s.button(0).click();
    // The old row is gone as soon as the click returns, without a frame in between; the loading
    // icon stays up until the new rows arrive.
    EXPECT_FALSE(first.get());
    EXPECT_TRUE(s.shop->loadingIcon->game_object().active_self());
    s.rebuild();
    EXPECT_FALSE(s.shop->loadingIcon->game_object().active_self());
    ASSERT_NE(s.row(0), nullptr);
    EXPECT_EQ(s.label(0), "Craft");
    EXPECT_EQ(Prefs::get_int("Ayi Runu"), 0);
    EXPECT_EQ(s.mm->currentGold, 100);
    EXPECT_FALSE(s.panel->active_self());
}

TEST(Runes, EachRuneIsUsedOnceAndItsBonusAddsUp) {
    Shop s(
        0, 0,
        {rune("Kurt Runu", Kind::priceRequirement, {5, 20}, 5), rune("Gok Runu", Kind::priceRequirement, {1, 1}, 10)});
    // Writing the ownership keys directly skips the purchase, so the first click on each row uses
    // the rune.
    Prefs::set_int("Kurt Runu", 1);
    Prefs::set_int("Gok Runu", 1);
    s.shop->OpenShop();
    s.button(0).click();
    EXPECT_EQ(Prefs::get_int(keys::BuffAttack), 5);
    EXPECT_TRUE(s.w.logged("Added 5attack"));
    s.rebuild();
    EXPECT_EQ(s.label(0), "Active");
    EXPECT_FALSE(s.button(0).interactable);
    // The used row has no action attached at all. Disabling the button alone would not be enough,
    // since the forced tap below could then add the bonus a second time.
    EXPECT_TRUE(s.button(0).on_click.bindings().empty());
    EXPECT_EQ(s.button(0).on_click.listener_count(), 0u);
    s.button(1).click();
    s.rebuild();
    // The second rune adds to the stored bonus instead of replacing it: 5 + 10 = 15.
    EXPECT_EQ(Prefs::get_int(keys::BuffAttack), 15);
    s.button(0).set_interactable(true);  // even a forced tap finds no action left
    s.button(0).click();
    EXPECT_EQ(Prefs::get_int(keys::BuffAttack), 15);

    // Another shop of the same runes reads the same keys: both stay active.
    Shop again(0, 0, {});
    // A new Shop brings its own world with a fresh store, so ownership and use are written again
    // here, before OpenShop reads them.
    Prefs::set_int("Kurt Runu", 1);
    Prefs::set_int(keys::item_used("Kurt Runu"), 1);
    again.shop->npcItemList = {rune("Kurt Runu", Kind::priceRequirement, {5, 20}, 5)};
    again.shop->OpenShop();
    EXPECT_EQ(again.label(0), "Active");
}

// The first notice opens at 0 s and the second at 2.0 s. By 3.6 s the panel is closed, so the
// second is visible for less than 1.6 s: showing it does not start the wait over.
TEST(Runes, ASecondNoticeIsClosedByTheFirstOnesClose) {
    Shop s(0, 0, {});
    s.shop->ShowNotice(false);
    EXPECT_TRUE(s.refusal_shown());
    s.w.seconds(2.0);
    s.shop->ShowNotice(true);
    EXPECT_TRUE(s.success_shown());
    // One panel serves both texts, so showing one has to hide the other.
    EXPECT_FALSE(s.shop->notEnoughMoneyText->game_object().active_self());
    s.w.seconds(1.6);
    EXPECT_FALSE(s.panel->active_self());
    EXPECT_FALSE(s.shop->successNoticeText->game_object().active_self());
}

TEST(Runes, TheNameFollowsTheFirstLanguageFlagInReadingOrder) {
    struct Case {
        std::vector<std::string_view> flags;
        const char* shown;
    };
    // With no flag, or with Turkce alone, the plain name is shown. Each pair sets two flags to
    // find which is read first. The winner is listed second in all pairs but Urduca with German,
    // so the order in which flags are written cannot be what decides.
    const std::vector<Case> cases = {
        {{}, "Kurt Runu"},
        {{keys::Turkce}, "Kurt Runu"},
        {{keys::Spanish, keys::Rusca}, "Kurt Runu (ru)"},
        {{keys::Arapca, keys::Spanish}, "Kurt Runu (es)"},
        {{keys::German, keys::Swedish}, "Kurt Runu (sv)"},
        {{keys::Urduca, keys::German}, "Kurt Runu (ur)"},
        {{keys::German, keys::English}, "Kurt Runu (en)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Shop s(0, 0, {rune("Kurt Runu", Kind::priceRequirement, {5, 20}, 7)});
        for (std::string_view flag : c.flags) Prefs::set_int(flag, 1);
        s.shop->OpenShop();
        EXPECT_EQ(s.row(0)->itemNameText->text, c.shown);
        // The effect text and the icon stay the same in every case; the flags change the name
        // alone.
        EXPECT_EQ(s.row(0)->effectAmountText->text, "Attack: +7");
        EXPECT_EQ(s.row(0)->itemIcon->sprite.name, "Kurt RunuIcon");
    }
}

TEST(Runes, ARuneWithTooFewAmountsGetsNoRowAndAClearError) {
    // A price needs two amounts and gets one; a time gate needs one and gets none. Each item is
    // one value short of its own kind's need.
    Shop s(10, 10, {rune("Kurt Runu", Kind::priceRequirement, {5}), rune("Gok Runu", Kind::timeRequirement, {})});
    {
        // Both errors must be expected before OpenShop, which checks the items while building
        // rows. The messages count items from 0, unlike the row objects, which count from 1.
        auto e =
            s.w.expect_error("npcItemList/0 ('Kurt Runu', priceRequirement) needs 2 requirementAmount values, has 1");
        auto e2 =
            s.w.expect_error("npcItemList/1 ('Gok Runu', timeRequirement) needs 1 requirementAmount values, has 0");
        s.shop->OpenShop();
    }
    EXPECT_TRUE(s.content->children().empty());
    {
        auto e = s.w.expect_error("npcItemList has no item 5 (it holds 2)");
        // With two items the valid indices are 0 and 1. An index past the end is reported and the
        // balance stays as it was.
        s.shop->Buy(5);
    }
    EXPECT_EQ(s.mm->currentGold, 10);
}

}  // namespace runes_test

namespace runes_test {

// A rune's gate in scene data: its kind's name or number; anything else is refused at load, with
// the file, the place and what was expected.
TEST(Runes, TheGateIsReadByNameOrNumberAndAnythingElseIsRefused) {
    // The requirement text is pasted into the JSON unquoted, so a name has to bring its own quotes
    // while numbers and true go in bare. The result is "loaded" or the text of the load error,
    // which lets one comparison check both outcomes.
    const auto probe = [](const std::string& requirement) {
        steppe_test::ContentDir dir;
        dir.write("scenes/Shop", R"({"format": 1, "scene": "Shop", "objects": [{"name": "Seller", "components": [)"
                                 R"({"type": "NpcShops", "npcItemList": [{"itemName": "Kurt Runu", "requirement": )" +
                                     requirement + R"(, "requirementAmount": [5, 20]}]}]}]})");
        // The library reads from the directory, which is declared before it and therefore outlives
        // it.
        SceneLibrary library(dir.path());
        try {
            library.check_scene("Shop");
        } catch (const SceneDataError& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    EXPECT_EQ(probe(R"("priceRequirement")"), "loaded");
    EXPECT_EQ(probe("2"), "loaded");
    // These are an unknown name, the numbers just above and below 0 to 2, a fraction and a
    // boolean. The last two show that a value is not rounded or converted to a valid number.
    for (const char* bad : {R"("cheap")", "3", "-1", "1.5", "true"}) {
        SCOPED_TRACE(bad);
        // The error repeats the value as written in the file, so the quotes around "cheap" belong
        // to the expected text.
        EXPECT_EQ(probe(bad), std::string("Shop.json /objects/0/components/0/npcItemList/0/requirement: expected a "
                                          "requirement: \"timeRequirement\", \"priceRequirement\", "
                                          "\"missonUnlockRequirement\" or 0, 1, 2, got ") +
                                  bad);
    }
}

}  // namespace runes_test
