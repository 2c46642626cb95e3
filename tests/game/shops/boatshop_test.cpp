// The boat shop screen and the world's harbour: browsing, buying, selecting, the language of the
// texts, and the selected boat shown when the world starts.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/MoneyManager.hpp"
#include "game/shops/BoatShop.hpp"
#include "game/shops/SelectedBoat.hpp"
#include "support/TestWorld.hpp"

namespace boatshop_test {

using engine::GameObject;
using engine::Text;
using steppe_test::TestWorld;

// The number n goes into every string, so a label tells both boat and language: "Lodka2" is boat 2
// in Russian. Speed is 10 * n, which makes boat 0 show "0" and boat 1 show "10". The model is only
// pointed to; the world that made it must outlive the boat.
Boat make_boat(GameObject* model, int n, int price) {
    Boat b;
    b.boat3D = model;
    b.boatSpeed = 10 * n;
    b.boatPrice = price;
    const std::string i = std::to_string(n);
    b.boatName = "Kayik" + i, b.boatNameEn = "Boat" + i, b.boatNameRu = "Lodka" + i, b.boatNameEsp = "Barco" + i;
    b.boatNameArp = "Qarib" + i, b.boatNameUr = "Kashti" + i, b.boatNameSwe = "Bat" + i, b.boatNameGer = "Boot" + i;
    b.boatDSCR = "tr" + i, b.boatDSCREn = "en" + i, b.boatDSCRRu = "ru" + i, b.boatDSCREsp = "es" + i;
    b.boatDSCRArp = "ar" + i, b.boatDSCRUr = "ur" + i, b.boatDSCRSwe = "sv" + i, b.boatDSCRGer = "de" + i;
    return b;
}

// A boat shop of three boats (prices 0, 120, 300) on a store where the first-start set-up has
// run (boat 0 owned and selected), opened once; `presets` are written before it opens.
struct Screen {
    // Builds the whole screen and opens it as its last step, so whatever the shop reads on opening
    // must be passed in here. Setting a key after construction affects later calls but not that
    // first opening.
    explicit Screen(int money, const std::vector<std::pair<std::string, int>>& presets = {},
                    const char* expected_error = nullptr) {
        // Must come before the shop opens at the end of this constructor, since that is when the
        // error is raised. The optional keeps the announcement alive as long as the Screen, and it
        // is declared after the world so that it goes first.
        if (expected_error) announced.emplace(w.expect_error(expected_error));
        Prefs::set_int(keys::boat_opened(0), 1);
        Prefs::set_int(keys::selectedBoatID, 0);
        // Written after the two defaults so that a preset can replace them: {"selectedBoatID", 2}
        // overrides the 0 stored just above.
        for (const auto& [key, value] : presets) Prefs::set_int(key, value);
        // Stored before the MoneyManager is made, because its starting balance comes from this
        // key.
        GuardedPrefs::set_int(keys::CurrentMoney, money);
        money_ = w.make_with<MoneyManager>("Money");
        camera = w.make("PreviewCamera");
        // Switched off here so that a test can tell that opening the shop turned it on.
        camera->set_active(false);
        GameObject* models = w.make("Models");
        // No model is hidden here; leaving exactly one on show is the shop's work.
        for (int i = 0; i < 3; ++i) model[i] = w.make("Model" + std::to_string(i), models);
        for (const char* name : {"Name", "Description", "Speed", "Price"}) texts[name] = w.make_with<Text>(name);
        root = w.make("BoatShop");
        // Inactive until every field is set, because activating the root is what opens the shop.
        root->set_active(false);
        shop = root->add_component<BoatShop>();
        shop->theMM = money_;
        shop->boatViewCam = camera;
        shop->itemNameText = texts["Name"];
        shop->itemDSCRText = texts["Description"];
        shop->itemSpeedText = texts["Speed"];
        shop->priceText = texts["Price"];
        shop->buyButton = w.make_with<engine::Button>("Buy", root);
        shop->selectButton = w.make_with<engine::Button>("Select", root);
        // The label is never assigned to the shop. Being a child of the select button is its only
        // link, so it has to stay under that button.
        label = w.make_with<Text>("Label", &shop->selectButton->game_object());
        shop->boats = {make_boat(model[0], 0, 0), make_boat(model[1], 1, 120), make_boat(model[2], 2, 300)};
        // Runs while the shop is still inactive, so the MoneyManager has had its first frame
        // before the shop opens.
        w.frames(1);
        root->set_active(true);
    }
    std::string text(const char* name) { return texts.at(name)->text; }
    // A second active model turns the result to -2, and a third cannot turn it back. With models 0
    // and 2 active, shown goes from -1 to 0 to -2, and the caller gets -1.
    int models_shown() const {  // the one model shown, -1 for none or several
        int shown = -1;
        for (int i = 0; i < 3; ++i)
            if (model[i]->active_self()) shown = shown == -1 ? i : -2;
        return shown < 0 ? -1 : shown;
    }
    bool buy_shown() const { return shop->buyButton->game_object().active_self(); }
    bool select_shown() const { return shop->selectButton->game_object().active_self(); }
    bool select_tappable() const { return shop->selectButton->interactable; }
    // The balance held in memory. The stored copy is separate, so a test about payment has to look
    // at both.
    int balance() const { return money_->currentGold; }

    // Declared ahead of the other members, so the world is ready before the constructor body uses
    // it and is destroyed after everything that points into it.
    TestWorld w;
    std::optional<TestWorld::ExpectedError> announced;
    MoneyManager* money_ = nullptr;
    GameObject* camera = nullptr;
    GameObject* model[3] = {};
    GameObject* root = nullptr;
    BoatShop* shop = nullptr;
    Text* label = nullptr;
    std::map<std::string, Text*> texts;
};

// Boat 0 is owned and selected, so the select button is shown but cannot be tapped. Boat 1 is not
// owned, so one step on the buy button is offered with its price. No language flag is stored,
// hence the Turkish texts.
TEST(BoatShop, AFreshShopShowsBoatZeroAsSelected) {
    Screen s(0);
    EXPECT_TRUE(s.camera->active_self());
    EXPECT_EQ(s.shop->showedBoatIndex, 0);
    EXPECT_EQ(s.models_shown(), 0);
    EXPECT_TRUE(s.select_shown());
    EXPECT_FALSE(s.buy_shown());
    EXPECT_EQ(s.label->text, "Selected");
    EXPECT_FALSE(s.select_tappable());
    EXPECT_EQ(s.text("Name"), "Kayik0");
    EXPECT_EQ(s.text("Description"), "tr0");
    EXPECT_EQ(s.text("Speed"), "0");
    EXPECT_EQ(s.text("Price"), "0");

    s.shop->NextBoat();
    EXPECT_EQ(s.models_shown(), 1);
    EXPECT_TRUE(s.buy_shown());
    EXPECT_EQ(s.text("Price"), "120");
    EXPECT_EQ(s.text("Speed"), "10");
    EXPECT_EQ(s.text("Name"), "Kayik1");
}

// Presses from boat 0 and the boat on show after each: the ends hold, nothing wraps around.
TEST(BoatShop, BrowsingStopsAtBothEnds) {
    Screen s(0);
    const std::vector<std::pair<const char*, int>> presses = {
        {"previous", 0}, {"next", 1}, {"next", 2}, {"next", 2}, {"previous", 1}, {"previous", 0}, {"previous", 0}};
    for (const auto& [press, expected] : presses) {
        if (std::string(press) == "next") {
            s.shop->NextBoat();
        } else {
            s.shop->PreviousBoat();
        }
        EXPECT_EQ(s.shop->showedBoatIndex, expected) << press;
        // models_shown gives -1 when two models are active, so this also proves that each step
        // hides the model it leaves.
        EXPECT_EQ(s.models_shown(), expected) << press;
    }
}

// The balance starts one short of the 120 asked for boat 1, and the refused purchase must leave
// money, key and button as they were. One more coin makes it exactly 120, which must be enough and
// leaves 0.
TEST(BoatShop, BuyingWithExactlyThePriceOffersSelectAndSelectingMakesItSelected) {
    Screen s(119);
    s.shop->NextBoat();
    s.shop->BuyBoat();
    EXPECT_EQ(s.balance(), 119);
    EXPECT_EQ(Prefs::get_int("Boat1Opened"), 0);
    EXPECT_TRUE(s.buy_shown());

    s.money_->AddMoney(1);
    s.shop->BuyBoat();
    EXPECT_EQ(s.balance(), 0);
    // The stored balance is checked beside the one in memory, so a payment that changed only
    // currentGold would fail.
    EXPECT_EQ(GuardedPrefs::get_int(keys::CurrentMoney), 0);
    EXPECT_EQ(Prefs::get_int("Boat1Opened"), 1);
    EXPECT_FALSE(s.w.rt.storage().dirty()) << "the boat is as durable as the payment";
    EXPECT_FALSE(s.buy_shown());
    EXPECT_TRUE(s.select_shown());
    EXPECT_EQ(s.label->text, "Select");
    EXPECT_TRUE(s.select_tappable());
    EXPECT_EQ(Prefs::get_int(keys::selectedBoatID), 0) << "buying does not select";

    s.shop->SelectBoat();
    EXPECT_EQ(Prefs::get_int(keys::selectedBoatID), 1);
    EXPECT_FALSE(s.w.rt.storage().dirty()) << "a selection is saved";
    EXPECT_EQ(s.label->text, "Selected");
    EXPECT_FALSE(s.select_tappable());

    s.shop->PreviousBoat();
    EXPECT_EQ(s.label->text, "Select") << "boat 0 is owned but no longer selected";
    EXPECT_TRUE(s.select_tappable());
}

// SelectBoat is called on boat 2 before it is bought and must leave the selection at 0. The first
// purchase takes 300 from 1000; the second finds the boat owned and takes nothing, so 700 remains
// where a double charge would leave 400.
TEST(BoatShop, ABoatNotOwnedIsNeitherSelectedNorChargedTwice) {
    Screen s(1000);
    s.shop->NextBoat();
    s.shop->NextBoat();
    s.shop->SelectBoat();
    EXPECT_EQ(Prefs::get_int(keys::selectedBoatID), 0);
    s.shop->BuyBoat();
    s.shop->BuyBoat();
    EXPECT_EQ(s.balance(), 700);
}

// Boat 2 has to be both opened and selected in the presets; the set-up alone owns just boat 0.
TEST(BoatShop, ReopeningStartsAgainAtTheSelectedBoat) {
    Screen s(0, {{"Boat2Opened", 1}, {"selectedBoatID", 2}});
    EXPECT_EQ(s.shop->showedBoatIndex, 2);
    EXPECT_EQ(s.models_shown(), 2);
    s.shop->PreviousBoat();
    s.shop->PreviousBoat();
    EXPECT_EQ(s.models_shown(), 0);

    // Closing already puts the index back: boat 0 was on show, yet showedBoatIndex reads 2 before
    // the shop is opened again.
    s.root->set_active(false);
    EXPECT_FALSE(s.camera->active_self());
    EXPECT_EQ(s.shop->showedBoatIndex, 2);
    s.root->set_active(true);
    EXPECT_TRUE(s.camera->active_self());
    EXPECT_EQ(s.shop->showedBoatIndex, 2);
    EXPECT_EQ(s.models_shown(), 2);
    EXPECT_EQ(s.label->text, "Selected");
}

// The flags set, and the name and description shown: the first of English, Russian, Spanish,
// Arabic, Urdu, Swedish, German that reads 1 decides; Turkish when none does.
TEST(BoatShop, TextsFollowTheFirstLanguageFlagInReadingOrder) {
    struct Case {
        std::vector<std::pair<std::string, int>> flags;
        const char* name;
        const char* description;
    };
    // In the rows with two competing flags the winner is stored second in some and first in
    // others, so storing order cannot decide. In the last row English holds 2, which does not
    // count, and German is used.
    const std::vector<Case> cases = {
        {{}, "Kayik0", "tr0"},
        {{{"Turkce", 1}}, "Kayik0", "tr0"},
        {{{"English", 1}}, "Boat0", "en0"},
        {{{"Rusca", 1}, {"German", 1}}, "Lodka0", "ru0"},
        {{{"German", 1}, {"Spanish", 1}}, "Barco0", "es0"},
        {{{"Arapca", 1}}, "Qarib0", "ar0"},
        {{{"Swedish", 1}, {"Urduca", 1}}, "Kashti0", "ur0"},
        {{{"German", 1}, {"Swedish", 1}}, "Bat0", "sv0"},
        {{{"German", 1}}, "Boot0", "de0"},
        {{{"English", 2}, {"German", 1}}, "Boot0", "de0"},
    };
    for (const Case& c : cases) {
        // The flags go in as presets, so they are stored before the shop opens and writes its
        // texts.
        Screen s(0, c.flags);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(s.text("Name"), c.name);
        EXPECT_EQ(s.text("Description"), c.description);
    }
}

// Three boats allow 0 to 2, so 7 is reported and boat 0 is shown. The step to boat 1 afterwards
// shows that the index itself was reset, and not just the model.
TEST(BoatShop, ASelectionNamingNoBoatShowsBoatZero) {
    Screen s(0, {{"selectedBoatID", 7}}, "names no boat (expected 0 to 2)");
    EXPECT_EQ(s.shop->showedBoatIndex, 0);
    EXPECT_EQ(s.models_shown(), 0);
    s.shop->NextBoat();
    EXPECT_EQ(s.shop->showedBoatIndex, 1);
}

// Unlike the shop, the harbour needs no opening: SelectedBoat applies the stored selection in its
// first frame. The boats may therefore be added after the component, as long as that happens
// before the frame runs.
TEST(SelectedBoat, TheWorldShowsTheSelectedBoat) {
    for (const int selected : {0, 1, 2}) {
        SCOPED_TRACE(selected);
        TestWorld w;
        Prefs::set_int(keys::selectedBoatID, selected);
        GameObject* harbour = w.make("Harbour");
        auto* boats = harbour->add_component<SelectedBoat>();
        for (int i = 0; i < 3; ++i) {
            GameObject* boat = w.make("Boat" + std::to_string(i), harbour);
            // Only boat 0 starts visible, so selections 1 and 2 have to hide it as well as show
            // their own, while selection 0 must leave things as they are.
            boat->set_active(i == 0);
            boats->boats.emplace_back(boat);
        }
        w.frames(1);
        EXPECT_EQ(boats->currentBoat, selected);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(boats->boats[i]->active_self(), i == selected) << i;
    }
}

// With a single boat in the list 0 is the only valid selection, so 5 is reported and the boat that
// was already visible stays so.
TEST(SelectedBoat, ASelectionNamingNoWorldBoatKeepsBoatZero) {
    TestWorld w;
    Prefs::set_int(keys::selectedBoatID, 5);
    GameObject* harbour = w.make("Harbour");
    auto* boats = harbour->add_component<SelectedBoat>();
    GameObject* boat = w.make("Boat0", harbour);
    boats->boats.emplace_back(boat);
    // Held in a variable so that the announcement is still in force during the frame that raises
    // the error.
    auto expected = w.expect_error("names no world boat");
    w.frames(1);
    EXPECT_TRUE(boat->active_self());
}

}  // namespace boatshop_test
