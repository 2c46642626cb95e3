// The menu's commercial touches: the offer draw, the rating request, the no-adverts purchase, the
// promotion code, the links, the play counter and the store-button panel.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ads/BuReklamdir.hpp"
#include "game/ads/LaunchURL.hpp"
#include "game/ads/NoAds.hpp"
#include "game/ads/PromotionCode.hpp"
#include "game/base/ReklamScript.hpp"
#include "game/ads/ReklamScriptManager.hpp"
#include "game/ads/SpecialOffer.hpp"
#include "game/ads/TryAd.hpp"
#include "engine/GameObject.hpp"
#include "engine/Settings.hpp"
#include "engine/ui/InputField.hpp"
#include "game/base/Prefs.hpp"
#include "platform/PurchaseService.hpp"
#include "platform/SimulatedAdService.hpp"
#include "support/TestWorld.hpp"

namespace offers_test {

using steppe_test::TestWorld;

// An object that starts inactive. It serves as a closed panel, or as a holder whose component can
// be given its fields before the object is first activated.
engine::GameObject* hidden(TestWorld& w, const std::string& name) {
    engine::GameObject* o = w.make(name);
    o->set_active(false);
    return o;
}

// A world with the three panels closed and a SpecialOffer wired to them. Its listener captures
// this, so an Offer must stay where it was built.
struct Offer {
    Offer() {
        normal = hidden(w, "Normal");
        special = hidden(w, "Special");
        rate = hidden(w, "Rate");
        offer = w.make_with<SpecialOffer>("Offers");
        offer->NormalOffer = normal;
        offer->SpecilOffer = special;
        offer->RatePanel = rate;
        sub = offer->WhenOfferStart.add_listener([this] { ++started; });
    }
    // The panel that is open, or "none".
    std::string open() const {
        // Checked in a fixed order, so with two panels open only the first would be named.
        if (normal->active_self()) return "normal";
        if (special->active_self()) return "special";
        if (rate->active_self()) return "rate";
        return "none";
    }
    TestWorld w;
    engine::GameObject *normal, *special, *rate;
    SpecialOffer* offer;
    int started = 0;
    // Declared last and so destroyed first, before the counter and the world its listener works
    // with.
    engine::Subscription sub;
};

TEST(AdsOffers, TheDrawDecidesThePanelFromTheFourthPlayOn) {
    struct Row {
        int play_count;
        int chance;
        int rate;
        std::string panel;
    };
    // Chances 0 and 2 give the normal offer, 7 the special one, and 3, 6 and 8 the rating request.
    // A stored Rate of 1 silences only the rating request: chance 8 then opens nothing, while
    // chance 0 still opens the normal offer. Below a PlayCount of 4 no chance listed opens
    // anything.
    const std::vector<Row> rows = {
        {4, 0, 0, "normal"}, {4, 2, 0, "normal"}, {5, 7, 0, "special"}, {4, 3, 0, "rate"},
        {9, 6, 0, "rate"},   {4, 8, 0, "rate"},   {4, 8, 1, "none"},    {4, 0, 1, "normal"},
        {3, 0, 0, "none"},   {3, 8, 0, "none"},   {0, 7, 0, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "PlayCount " << row.play_count << " chance " << row.chance << " Rate "
                                        << row.rate);
        Offer o;
        Prefs::set_int("PlayCount", row.play_count);
        Prefs::set_int("Rate", row.rate);
        // Replaces the number drawn at creation. It has to happen before the first frames run, as
        // the chance is logged there.
        o.offer->chance = row.chance;
        o.w.frames();
        EXPECT_TRUE(o.w.logged("chance: " + std::to_string(row.chance)));
        // The two waits bracket the opening: nothing may be open after 0.2 s, and the panel must
        // be there 0.1 s later.
        o.w.seconds(0.2);
        EXPECT_EQ(o.open(), "none");
        o.w.seconds(0.1);
        EXPECT_EQ(o.open(), row.panel);
        // The start event is raised for the rating request too, so any opened panel counts as one
        // start.
        EXPECT_EQ(o.started, row.panel == "none" ? 0 : 1);
    }
}

TEST(AdsOffers, ChanceIsDrawnFromZeroToEightAtCreationAndAtEachDisable) {
    std::set<int> seen;
    // The seeds are fixed. Each one gives two draws, one at creation and one at the disable, 400
    // in all.
    for (std::uint64_t seed = 0; seed < 200; ++seed) {
        engine::RuntimeOptions options;
        options.seed = seed;
        TestWorld w(std::move(options));
        auto* offer = w.make_with<SpecialOffer>("Offers");
        seen.insert(offer->chance);
        // A value outside the range, so finding 0 or more after the disable proves that a new
        // number was drawn.
        offer->chance = -1;
        offer->set_enabled(false);
        EXPECT_GE(offer->chance, 0);
        seen.insert(offer->chance);
    }
    // Comparing the whole set checks both directions: a number never drawn fails, and so does one
    // outside 0 to 8.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(AdsOffers, AnsweringTheRatingRequestStoresRateSoItNeverOpensAgain) {
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "RateYes" : "RateNo");
        Offer o;
        // Either answer stores Rate as 1. They differ only in the link, which RateYes opens and
        // RateNo does not.
        yes ? o.offer->RateYes() : o.offer->RateNo();
        EXPECT_EQ(Prefs::get_int("Rate"), 1);
        EXPECT_FALSE(o.w.rt.storage().dirty());  // saved
        EXPECT_EQ(o.w.rt.device().opened_links,
                  yes ? std::vector<std::string>{"market://details?id=com.steppe.game"} : std::vector<std::string>{});
        o.offer->CallRatePanel();
        EXPECT_EQ(o.open(), "none");
        // The stored answer blocks the rating panel alone, and the special offer still opens when
        // called.
        o.offer->CallSpecialOffer();
        EXPECT_EQ(o.open(), "special");
    }
}

// A world with the advert manager running and a banner showing, plus the three buttons a purchase
// removes.
struct Store {
    Store() {
        manager = w.make_with<ReklamScriptManager>("Adverts");
        // Half a second for the manager to get its adverts ready before the banner is asked for.
        // The tests rely on the banner being on screen from here on.
        w.seconds(0.5);
        ReklamScript::BannerGoster();
        buy = w.make("NoAdsButton");
        reward1 = w.make("Reward1");
        reward2 = w.make("Reward2");
    }
    // NoAds is added to an inactive object so that its three buttons are set before activation.
    // Call it after any stored NoAds value the test needs.
    NoAds* make_no_ads() {
        engine::GameObject* o = hidden(w, "NoAds");
        auto* n = o->add_component<NoAds>();
        n->NoAdsButton = buy;
        n->Reward1Button = reward1;
        n->Reward2Button = reward2;
        o->set_active(true);
        return n;
    }
    platform::SimulatedAdService& ads() { return platform::SimulatedAdService::of(w.rt); }
    TestWorld w;
    ReklamScriptManager* manager;
    engine::Ref<engine::GameObject> buy, reward1, reward2;  // read empty once removed
};

TEST(AdsNoAds, BuyingHidesTheBannerAtOnceAndTheButtonTwoAndAHalfSecondsLater) {
    Store s;
    NoAds* no_ads = s.make_no_ads();
    auto* purchase = s.buy->add_component<platform::PurchaseButton>();
    purchase->productId = "noads";
    // RemoveAds is attached before Control because Control does nothing unless the purchase is
    // already stored.
    purchase->onPurchaseComplete.add_listener([no_ads] { no_ads->RemoveAds(); }).keep();
    purchase->onPurchaseComplete.add_listener([no_ads] { no_ads->Control(); }).keep();
    ASSERT_TRUE(s.ads().banner_on_screen());

    purchase->Purchase();
    EXPECT_EQ(Prefs::get_int("NoAds"), 0);  // the store answers in its frame step
    s.w.frames();
    EXPECT_EQ(Prefs::get_int("NoAds"), 1);
    EXPECT_FALSE(s.ads().banner_on_screen());
    EXPECT_FALSE(s.reward1);
    EXPECT_FALSE(s.reward2);
    // 2.45 s and then 0.1 s more bracket the 2.5 s delay: the button must survive the first wait
    // and be gone after the second.
    s.w.seconds(2.45);
    EXPECT_TRUE(s.buy);
    s.w.seconds(0.1);
    EXPECT_FALSE(s.buy);
    // The manager goes at its next banner request.
    ReklamScript::BannerReklamAl();
    EXPECT_FALSE(ReklamScript::instance.get());
}

TEST(AdsNoAds, AFailedPurchaseChangesNothing) {
    Store s;
    NoAds* no_ads = s.make_no_ads();
    platform::SimulatedPurchaseService::of(s.w.rt).set_outcome("noads", false);
    auto* purchase = s.buy->add_component<platform::PurchaseButton>();
    purchase->productId = "noads";
    int failed = 0;
    purchase->onPurchaseComplete.add_listener([no_ads] { no_ads->RemoveAds(); }).keep();
    purchase->onPurchaseFailed.add_listener([&failed] { ++failed; }).keep();
    purchase->Purchase();
    // Longer than the 2.5 s delay, so a button removal started by mistake would have happened by
    // now.
    s.w.seconds(3);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(Prefs::get_int("NoAds"), 0);
    EXPECT_TRUE(s.buy);
    EXPECT_TRUE(s.ads().banner_on_screen());
}

TEST(AdsNoAds, AtTheNextStartTheButtonsAreGoneAndControlWithoutPurchaseDoesNothing) {
    {
        Store s;
        // Stored before NoAds is made, as if bought in an earlier run. The buttons then go within
        // the first frames, without the 2.5 s wait.
        Prefs::set_int("NoAds", 1);
        s.make_no_ads();
        s.w.frames();
        EXPECT_FALSE(s.buy);
        EXPECT_FALSE(s.reward1);
    }
    // A new world, in which NoAds has not been stored. The block above ends the first world before
    // this one is made.
    Store s;
    NoAds* no_ads = s.make_no_ads();
    no_ads->Control();
    s.w.seconds(3);
    EXPECT_TRUE(s.buy);
    EXPECT_TRUE(s.ads().banner_on_screen());
}

// The code field starts hidden, and the component that counts taps sits on a separate object that
// stays active.
struct Promo {
    Promo() {
        engine::GameObject* o = hidden(w, "CodeField");
        field = o->add_component<engine::InputField>();
        code = w.make_with<PromotionCode>("Spot");
        code->inputField = field;
    }
    bool shown() const { return field->game_object().active_self(); }
    TestWorld w;
    engine::InputField* field;
    PromotionCode* code;
};

TEST(AdsPromotionCode, TheTwentyFifthTapShowsTheFieldAndTheNextHidesIt) {
    Promo p;
    for (int i = 0; i < 24; ++i) p.code->OpenPanel();
    EXPECT_FALSE(p.shown());
    EXPECT_EQ(p.code->touchCount, 24);
    p.code->OpenPanel();
    EXPECT_TRUE(p.shown());
    EXPECT_EQ(p.code->touchCount, 0);
    // This tap hides the field and also counts as the first of the next round, so 24 more make 25.
    p.code->OpenPanel();
    EXPECT_FALSE(p.shown());
    for (int i = 0; i < 24; ++i) p.code->OpenPanel();  // 25 again since the last opening
    EXPECT_TRUE(p.shown());
}

TEST(AdsPromotionCode, TheRightCodeOpensLevelZeroToNinetyNineAndNothingElse) {
    struct Row {
        std::string typed;
        bool opens;
    };
    for (const Row& row :
         {Row{"KEPLA8146+", true}, Row{"kepla8146+", false}, Row{"KEPLA8146+ ", false}, Row{"", false}}) {
        SCOPED_TRACE(row.typed);
        Promo p;
        // Two levels above 99 get known values, so a loop that ran too far would overwrite them
        // and be noticed.
        Prefs::set_int("Level110", 0);
        Prefs::set_int("Level100", 7);
        for (int i = 0; i < 25; ++i) p.code->OpenPanel();
        p.field->set_text(row.typed);
        p.code->ControlCode();
        // The field closes after the check whether or not the code was right.
        EXPECT_FALSE(p.shown());
        // A sample that includes both ends of the range, 0 and 99.
        for (const int n : {0, 2, 50, 99}) {
            EXPECT_EQ(Prefs::get_int("Level" + std::to_string(n)), row.opens ? 1 : 0) << n;
        }
        EXPECT_EQ(Prefs::get_int("Level100"), 7);
        EXPECT_EQ(Prefs::get_int("Level110"), 0);
        // The two writes at the start leave the storage dirty. An accepted code saves, which
        // clears that, while a refused one leaves it as it was.
        EXPECT_EQ(p.w.rt.storage().dirty(), !row.opens);
    }
}

TEST(AdsPromotionCode, TheCodeIsASetting) {
    engine::RuntimeOptions options;
    // The settings are handed over before the world is built, and this one replaces the usual code
    // instead of adding a second: the usual one must be refused below.
    options.settings = std::make_unique<engine::Settings>();
    options.settings->set("promotionCode", "OTHER-1");
    TestWorld w(std::move(options));
    auto* field = w.make_with<engine::InputField>("Field");
    auto* code = w.make_with<PromotionCode>("Spot");
    code->inputField = field;
    field->set_text("KEPLA8146+");
    code->ControlCode();
    EXPECT_EQ(Prefs::get_int("Level5"), 0);
    // The refused attempt has hidden the field, so it is shown again before the second one.
    field->game_object().set_active(true);
    field->set_text("OTHER-1");
    code->ControlCode();
    EXPECT_EQ(Prefs::get_int("Level5"), 1);
}

TEST(AdsLinks, EachOperationOpensItsOwnLinkAndAnEmptyOneNothing) {
    // Pairs an operation with the field and the setting its link can come from. The members are
    // held as pointers, so one loop can test all the operations.
    struct Row {
        void (LaunchURL::*op)();
        std::string LaunchURL::*field;  // null: a setting
        const char* setting;
    };
    const std::vector<Row> rows = {
        {&LaunchURL::urlLinkOrWeb, &LaunchURL::URL, "launchURL"},
        {&LaunchURL::urlLinkOrWeb1, &LaunchURL::URL1, "launchURL1"},
        {&LaunchURL::urlLinkOrWeb2, &LaunchURL::URL2, "launchURL2"},
        {&LaunchURL::urlLinkOrWeb3, &LaunchURL::URL3, "launchURL3"},
        {&LaunchURL::urlLinkOrWeb4, &LaunchURL::URL4, "launchURL4"},
        {&LaunchURL::urlLinkOrWeb9, &LaunchURL::URL9, "launchURL9"},
        {&LaunchURL::urlLinkOrDeneyin, &LaunchURL::URL5, "launchURL5"},
        {&LaunchURL::urlLinkHarkelanDeneyin, &LaunchURL::URL7, "launchURL7"},
        {&LaunchURL::OpenSisterGame1, nullptr, "sisterGame1Link"},
        {&LaunchURL::OpenSisterGame2, nullptr, "sisterGame2Link"},
        {&LaunchURL::OpenSisterGame3, nullptr, "sisterGame3Link"},
        {&LaunchURL::OpenSisterGame4, nullptr, "sisterGame4Link"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        TestWorld w;
        auto* links = w.make_with<LaunchURL>("Links");
        const std::string from_setting = w.rt.settings().text(row.setting);
        // An empty link opens nothing, so a missing setting would make the checks below
        // misleading. The test stops here instead.
        ASSERT_FALSE(from_setting.empty());
        (links->*row.op)();
        EXPECT_EQ(w.rt.device().opened_links, std::vector<std::string>{from_setting});
        if (!row.field) continue;
        // A link in the field takes precedence over the setting, which has not changed.
        links->*row.field = "https://other.example/" + std::string(row.setting);
        (links->*row.op)();
        EXPECT_EQ(w.rt.device().opened_links.back(), links->*row.field);
        // An emptied field does not fall back to the setting: the count stays at two, one link
        // from the setting and one from the field.
        links->*row.field = "";
        (links->*row.op)();
        EXPECT_EQ(w.rt.device().opened_links.size(), 2u);
    }
}

TEST(AdsPlayCounter, TheSixthStartRemovesTheObjectAndCountsSix) {
    TestWorld w;
    for (int play = 1; play <= 6; ++play) {
        SCOPED_TRACE(play);
        // The passes share one world, so each new counter starts from the number the last one
        // stored: in pass 3 it reads 2.
        auto* counter = w.make_with<BuReklamdir>("Counter");
        EXPECT_EQ(counter->PlayCount, play - 1);
        // A Ref reads empty once its object is destroyed, so it can tell below whether the counter
        // removed its own object.
        const engine::Ref<engine::GameObject> object(&counter->game_object());
        w.frames(2);
        EXPECT_EQ(Prefs::get_int("PlayCount"), play);
        EXPECT_EQ(bool(object), play <= 5);
        // Clears away an object that stayed, so the next pass has a single counter adding to the
        // stored number.
        if (object) w.rt.destroy(object.get());
        w.frames();
    }
    EXPECT_TRUE(w.rt.storage().dirty());  // counted, not saved
}

// A market panel with its buttons as children, left inactive so that a test chooses when the draw
// takes place. The seed fixes the draws, and count sets how many buttons the component is given.
struct Panel {
    explicit Panel(std::uint64_t seed, int count = 5) : w(options(seed)) {
        engine::GameObject* root = hidden(w, "Market");
        for (int i = 0; i < count; ++i) buttons.push_back(w.make("Button" + std::to_string(i), root));
        try_ad = root->add_component<TryAd>();
        for (engine::GameObject* b : buttons) try_ad->getMarketButtons.emplace_back(b);
        panel = root;
    }
    // Static because the constructor calls it to build w, before the other members exist.
    static engine::RuntimeOptions options(std::uint64_t seed) {
        engine::RuntimeOptions o;
        o.seed = seed;
        return o;
    }
    // Reads each button's own active flag and returns the indexes of those switched on.
    std::set<int> shown() const {
        std::set<int> out;
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->active_self()) out.insert(static_cast<int>(i));
        return out;
    }
    TestWorld w;
    std::vector<engine::GameObject*> buttons;
    TryAd* try_ad;
    engine::GameObject* panel;
};

TEST(AdsTryAd, AlwaysThreeDifferentOfTheFirstFiveOverManySeeds) {
    std::set<std::set<int>> combinations;
    for (std::uint64_t seed = 0; seed < 300; ++seed) {
        // Six buttons, one more than take part, so the test can see that index 5 stays out.
        Panel p(seed, 6);
        p.panel->set_active(true);
        p.w.frames();  // start shows the same three again
        const std::set<int> first = p.shown();
        ASSERT_EQ(first.size(), 3u) << "seed " << seed;
        EXPECT_LT(*first.rbegin(), 5) << "the sixth button never takes part";
        // The component's own list of drawn indexes must match the buttons that are switched on.
        EXPECT_EQ(first, std::set<int>(p.try_ad->randomIndexs.begin(), p.try_ad->randomIndexs.end()));
        combinations.insert(first);
        p.panel->set_active(false);
        p.panel->set_active(true);  // a new draw at each activation
        EXPECT_EQ(p.shown().size(), 3u);
        combinations.insert(p.shown());
    }
    // Choosing 3 of 5 gives 5 * 4 * 3 / (3 * 2 * 1) = 10 sets. The 600 draws made here must meet
    // all of them.
    EXPECT_EQ(combinations.size(), 10u);  // every 3 of 5
}

TEST(AdsTryAd, FewerThanFiveButtonsIsAnErrorNamingThePanel) {
    Panel p(1, 4);
    // Registered before the activation, since the check that reports the error runs from there on.
    auto e = p.w.expect_error("Market#TryAd: getMarketButtons holds 4 buttons; expected at least 5");
    p.panel->set_active(true);
    p.w.frames();
    // With too few buttons nothing is drawn at all, rather than a choice from the four there are.
    EXPECT_TRUE(p.try_ad->randomIndexs.empty());
}

}  // namespace offers_test
