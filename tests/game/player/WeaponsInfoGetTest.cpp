/*
 * Tests which language a weapon card uses for its name, header and info, and when its damage and
 * defence numbers appear. Language flags are stored as preferences, a WeaponsInfoGet is given its
 * strings and labels, and the labels' text is read back. The flags are looked up when text is
 * shown, so a card already on display keeps its language until it is asked to show again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "game/base/Prefs.hpp"
#include "game/player/WeaponsInfoGet.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace weapons_info_get_test {

// Where two flags are set, the winner stands first in some rows and second in others: Rusca beats
// German from the first place, Swedish beats German from the second. The order in which flags are
// stored therefore cannot decide; the fixed reading order does.
TEST(WeaponsInfoGet, ShowsTheFirstLanguageFlagInReadOrderAndTurkishWithoutOne) {
    struct Case {
        std::vector<std::string> flags;
        std::string name, info;
    };
    const Case cases[] = {
        {{}, "Kilic", "Keskin"},
        {{"Turkce"}, "Kilic", "Keskin"},
        {{"Rusca", "German"}, "Mech", "Ostryi"},
        {{"German", "Swedish"}, "Svard", "Vass"},
        {{"Urduca", "Arapca"}, "Sayf", "Hadd"},
        {{"English", "Rusca"}, "Sword", "Sharp"},
        {{"Spanish"}, "Espada", "Afilada"},
        {{"Urduca"}, "Talwar", "Tez"},
        {{"German"}, "Schwert", "Scharf"},
    };
    for (const Case& c : cases) {
        TestWorld w;
        for (const auto& flag : c.flags) Prefs::set_int(flag, 1);
        auto* name = w.rt.create_object("Name")->add_component<engine::Text>();
        auto* header = w.rt.create_object("Header")->add_component<engine::Text>();
        auto* info = w.rt.create_object("Info")->add_component<engine::Text>();
        auto* damage = w.rt.create_object("Damage")->add_component<engine::Text>();
        auto* defence = w.rt.create_object("Defence")->add_component<engine::Text>();
        auto* card = w.rt.create_object("Card");
        // Kept inactive while its fields are filled, because enabling it shows the text straight
        // away and would find empty strings and no labels.
        card->set_active(false);
        auto* wi = card->add_component<WeaponsInfoGet>();
        // Every language gets its own pair of words, so a name taken from one language with the
        // info of another fails the test.
        wi->itemNameTr = "Kilic", wi->Tr = "Keskin";
        wi->itemNameEng = "Sword", wi->Eng = "Sharp";
        wi->itemNameRus = "Mech", wi->Rus = "Ostryi";
        wi->itemNameEsp = "Espada", wi->Esp = "Afilada";
        wi->itemNameArb = "Sayf", wi->Arb = "Hadd";
        wi->itemNameUrdu = "Talwar", wi->Urdu = "Tez";
        wi->itemNameSwedish = "Svard", wi->Swedish = "Vass";
        wi->itemNameGerman = "Schwert", wi->German = "Scharf";
        wi->ItemNameText = name;
        wi->ItemNameHeaderText = header;
        wi->InfoText = info;
        wi->DamageText = damage;
        wi->DefenceText = defence;
        wi->DamageValue = 45;
        // Negative on purpose, so the label must keep the sign and read "-3".
        wi->DefenceValue = -3;
        card->set_active(true);  // enabling shows name, header and info
        const auto where = testing::PrintToString(c.flags);
        EXPECT_EQ(name->text, c.name) << where;
        EXPECT_EQ(header->text, c.name) << where;
        EXPECT_EQ(info->text, c.info) << where;
        EXPECT_EQ(damage->text, "") << "numbers wait for ChangeTextDisplay";
        wi->ChangeTextDisplay();
        EXPECT_EQ(damage->text, "45");
        EXPECT_EQ(defence->text, "-3");
    }
}

// The card is active from the moment it is made, so its text is first shown by the explicit call.
// Storing the English flag alone changes nothing on screen; ChangeItemText has to run before "Yay"
// becomes "Bow".
TEST(WeaponsInfoGet, UnsetLabelsAreSkippedAndALaterLanguageShowsAtTheNextCall) {
    TestWorld w;
    auto* name = w.rt.create_object("Name")->add_component<engine::Text>();
    auto* wi = w.rt.create_object("Card")->add_component<WeaponsInfoGet>();
    wi->itemNameTr = "Yay";
    wi->itemNameEng = "Bow";
    wi->ItemNameText = name;
    wi->ChangeTextDisplay();  // no header, info, damage or defence label
    EXPECT_EQ(name->text, "Yay");
    Prefs::set_int("English", 1);
    wi->ChangeItemText();
    EXPECT_EQ(name->text, "Bow");
}

}  // namespace weapons_info_get_test
