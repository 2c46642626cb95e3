// The mission chain: the panel's timers at the start and after each advance, the ten lines and
// the empty one after them, the language of each line, the wolf companions, and the mission menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.hpp"
#include "game/base/Keys.hpp"
#include "game/base/Prefs.hpp"
#include "game/shops/Gorev.hpp"
#include "game/shops/Mission.hpp"
#include "support/TestWorld.hpp"

namespace mission_test {

using namespace engine;
using steppe_test::TestWorld;

// A chain whose Turkish lines read "T1".."T10" and English ones "E1".."E10"; the panel starts
// hidden, both wolves start inactive.
struct Chain {
    // Comes first so that keys can be stored and objects made in the constructor body, and so that
    // the world outlives the pointers below.
    TestWorld w;
    Mission* m = nullptr;
    GameObject* panel = nullptr;
    Text* line = nullptr;
    GameObject* wolf1 = nullptr;
    GameObject* wolf2 = nullptr;

    // A wolf key of 0 is not written at all, so it stands for a missing key. The keys and
    // BozkurtAcik have to be in place before the frame at the end, because Mission reads them as
    // it starts.
    explicit Chain(bool BozkurtAcik = true, int wolf_key1 = 0, int wolf_key2 = 0) {
        if (wolf_key1) Prefs::set_int(keys::Bozkurt, wolf_key1);
        if (wolf_key2) Prefs::set_int(keys::Bozkurt2, wolf_key2);
        panel = w.make("MissionPanel");
        panel->set_active(false);
        line = w.make_with<Text>("Objective", panel);
        wolf1 = w.make("Bozkurt");
        wolf1->set_active(false);
        wolf2 = w.make("Bozkurt2");
        wolf2->set_active(false);
        m = w.make_with<Mission>("Mission");
        m->Gorev = panel;
        m->GorevText = line;
        m->Bozkurt = wolf1;
        m->Bozkurt2 = wolf2;
        m->BozkurtAcik = BozkurtAcik;
        // The lines are twenty separate fields and not an array; these pointer tables let one loop
        // fill them, index k holding line k + 1.
        std::string* tr[] = {&m->Gorev1, &m->Gorev2, &m->Gorev3, &m->Gorev4, &m->Gorev5,
                             &m->Gorev6, &m->Gorev7, &m->Gorev8, &m->Gorev9, &m->Gorev10};
        std::string* en[] = {&m->Gorev1Eng, &m->Gorev2Eng, &m->Gorev3Eng, &m->Gorev4Eng, &m->Gorev5Eng,
                             &m->Gorev6Eng, &m->Gorev7Eng, &m->Gorev8Eng, &m->Gorev9Eng, &m->Gorev10Eng};
        for (int k = 0; k < 10; ++k) {
            *tr[k] = "T" + std::to_string(k + 1);
            *en[k] = "E" + std::to_string(k + 1);
        }
        // Only the third line gets the other languages, so a test of those has to advance to
        // mission 3.
        m->Gorev3Rus = "R3";
        m->Gorev3Esp = "S3";
        m->Gorev3Arb = "A3";
        m->Gorev3Urdu = "U3";
        m->Gorev3Swedish = "W3";
        m->Gorev3German = "G3";
        w.frames();  // Mission starts
    }
    // Advances time to `t` seconds after the start frame.
    void until(double t) { w.seconds(t - w.rt.real_time() + TestWorld::frame); }
    bool shown() const { return panel->active_self(); }
};

// The line is set at the start while the panel is still hidden. The panel opens at 3 s and stays
// ten seconds, and the checks lie 0.1 s either side of both moments.
TEST(MissionChain, TheFirstObjectiveIsUpFromThreeToThirteenSeconds) {
    Chain c;
    EXPECT_EQ(c.line->text, "T1");
    EXPECT_EQ(c.m->grvint, 1);
    c.until(2.9);
    EXPECT_FALSE(c.shown());
    c.until(3.1);
    EXPECT_TRUE(c.shown());
    EXPECT_TRUE(c.m->acik);
    c.until(12.9);
    EXPECT_TRUE(c.shown());
    c.until(13.1);
    EXPECT_FALSE(c.shown());
    EXPECT_FALSE(c.m->acik);
}

// The advance at 1 s opens the panel at once. At 3 s the start's own timer toggles and does not
// simply open, so it closes it. The last check at 14 s lies past 11 s and 13 s, ten seconds after
// the advance and after the toggle, so nothing reopens it later.
TEST(MissionChain, AnAdvanceWithinTheFirstThreeSecondsIsHiddenByTheStartsToggle) {
    Chain c;
    c.until(1.0);
    c.m->GelecekGorev();
    EXPECT_TRUE(c.shown());
    EXPECT_EQ(c.line->text, "T2");
    c.until(3.1);
    EXPECT_FALSE(c.shown()) << "acik was already true, so the toggle hides";
    c.until(14.0);
    EXPECT_FALSE(c.shown());
}

// The first close would fall at 20 + 10 = 30 s, but the second advance replaces it with one at 24
// + 10 = 34 s. Only the newest advance decides when the panel goes.
TEST(MissionChain, TwoAdvancesFourSecondsApartKeepThePanelTenSecondsAfterTheSecond) {
    Chain c;
    c.until(20.0);
    c.m->GelecekGorev();
    c.until(24.0);
    c.m->GelecekGorev();
    EXPECT_EQ(c.line->text, "T3");
    c.until(30.5);
    EXPECT_TRUE(c.shown()) << "the first advance's close was cancelled";
    c.until(33.9);
    EXPECT_TRUE(c.shown());
    c.until(34.1);
    EXPECT_FALSE(c.shown());
}

// grvint starts at 1, so nine advances reach 10 and the tenth clears the line at 11. Beyond that
// the counter and the panel still move but the text is not written.
TEST(MissionChain, NineAdvancesShowMissionTenAndLaterOnesAnEmptyLine) {
    Chain c;
    c.until(14.0);
    for (int i = 0; i < 9; ++i) c.m->GelecekGorev();
    EXPECT_EQ(c.line->text, "T10");
    EXPECT_EQ(c.m->grvint, 10);
    c.m->GelecekGorev();
    EXPECT_EQ(c.line->text, "");
    EXPECT_EQ(c.m->grvint, 11);
    c.until(24.1);
    EXPECT_FALSE(c.shown());
    // A marker text: it tells a line that was left alone from one that was cleared again, which
    // would both look empty otherwise.
    c.line->set_text("left as it was");
    c.m->GelecekGorev();
    EXPECT_TRUE(c.shown());
    EXPECT_EQ(c.line->text, "left as it was");
    EXPECT_EQ(c.m->grvint, 12);
    // The last advance came at 24.1 s, so its close is due at 34.1 s, between these two checks.
    c.until(34.0);
    EXPECT_TRUE(c.shown());
    c.until(34.2);
    EXPECT_FALSE(c.shown());
}

// In the rows with two flags the losing one is stored first, so a rule of "first stored wins"
// would fail.
TEST(MissionChain, EachLineIsReadInTheLanguageOfTheMoment) {
    struct Case {
        std::vector<std::string_view> flags;
        const char* third;
    };
    const std::vector<Case> cases = {
        {{}, "T3"},
        {{keys::Turkce}, "T3"},
        {{keys::German, keys::English}, "E3"},
        {{keys::Spanish, keys::Rusca}, "R3"},
        {{keys::Arapca, keys::Spanish}, "S3"},
        {{keys::Urduca, keys::Arapca}, "A3"},
        {{keys::Swedish, keys::Urduca}, "U3"},
        {{keys::German, keys::Swedish}, "W3"},
        {{keys::German}, "G3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.third);
        Chain chain;
        EXPECT_EQ(chain.line->text, "T1");
        chain.m->GelecekGorev();
        EXPECT_EQ(chain.line->text, "T2");
        for (std::string_view flag : c.flags) Prefs::set_int(flag, 1);
        chain.m->GelecekGorev();
        EXPECT_EQ(chain.line->text, c.third);
    }
}

// Whether a wolf is kept depends on its key alone, while being shown also needs BozkurtAcik. With
// both keys at 1 the second wolf is shown and the first stays hidden, but neither is removed.
TEST(MissionChain, TheEquippedWolfIsShownAndTheOtherRemovedTwoSecondsAfterTheStart) {
    struct Case {
        int key1, key2;
        bool BozkurtAcik;
        bool shown1, kept1, shown2, kept2;
    };
    const std::vector<Case> cases = {
        {0, 0, true, false, false, false, false}, {1, 0, true, true, true, false, false},
        {0, 1, true, false, false, true, true},   {1, 1, true, false, true, true, true},
        {2, 0, true, false, false, false, false},  // only 1 counts as equipped
        {1, 0, false, false, true, false, false}, {1, 1, false, false, true, false, true},
        {0, 1, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key1) + "/" + std::to_string(c.key2) + (c.BozkurtAcik ? " shown" : " not shown"));
        Chain chain(c.BozkurtAcik, c.key1, c.key2);
        EXPECT_EQ(chain.wolf1->active_self(), c.shown1);
        EXPECT_EQ(chain.wolf2->active_self(), c.shown2);
        // A Ref gives null once its object is removed. The plain pointers in chain would then
        // point at a destroyed object, so they must not be used after the two-second mark.
        const Ref<GameObject> wolf1(chain.wolf1), wolf2(chain.wolf2);
        chain.until(1.9);
        EXPECT_TRUE(wolf1.get());
        EXPECT_TRUE(wolf2.get());
        chain.until(2.1);
        EXPECT_EQ(wolf1.get() != nullptr, c.kept1);
        EXPECT_EQ(wolf2.get() != nullptr, c.kept2);
        EXPECT_EQ(chain.m->Bozkurt.get() != nullptr, c.kept1);
    }
}

// BozkurtActive goes by the keys and shows the wolf even though BozkurtAcik is false. Wolf 2 has
// no key at 2 s and is removed. Storing its key afterwards makes it the chosen one, so wolf 1 is
// hidden with nothing to take its place.
TEST(MissionChain, BozkurtActiveShowsTheEquippedWolfButCannotBringARemovedOneBack) {
    Chain c(false, 1, 0);
    const Ref<GameObject> wolf1(c.wolf1);
    EXPECT_FALSE(c.wolf1->active_self());
    c.m->BozkurtActive();
    EXPECT_TRUE(c.wolf1->active_self());
    c.until(2.1);
    EXPECT_FALSE(c.m->Bozkurt2.get());
    Prefs::set_int(keys::Bozkurt2, 1);
    c.m->BozkurtActive();  // wolf 2 is gone: only wolf 1 is hidden
    ASSERT_TRUE(wolf1.get());
    EXPECT_FALSE(wolf1->active_self());
    EXPECT_EQ(c.w.rt.find_path("Bozkurt2"), nullptr);
}

// The menu object starts active and the first frame hides it. The steps add up to 2.4 s, 2.6 s and
// 15.1 s, around the opening at 2.5 s and just past the close at 15 s.
TEST(MissionMenu, IsUpFromTwoAndAHalfToFifteenSecondsAndItsButtonToggles) {
    TestWorld w;
    GameObject* menu = w.make("MissionMenu");
    auto* g = w.make_with<Gorev>("Gorev");
    g->GorevMenu = menu;
    w.frames();
    EXPECT_FALSE(menu->active_self());
    EXPECT_FALSE(g->Acik);
    w.seconds(2.4);
    EXPECT_FALSE(menu->active_self());
    w.seconds(0.2);
    EXPECT_TRUE(menu->active_self());
    w.seconds(12.5);
    EXPECT_FALSE(menu->active_self());
    // From here on Acik is true while the menu is hidden and false while it is shown, so a press
    // with true opens it. Before the first opening it is false with the menu hidden, so do not
    // read it as the menu's visibility.
    EXPECT_TRUE(g->Acik);
    g->GorevAc();
    EXPECT_TRUE(menu->active_self());
    EXPECT_FALSE(g->Acik);
    g->GorevAc();
    EXPECT_FALSE(menu->active_self());
    EXPECT_TRUE(g->Acik);
}

}  // namespace mission_test
