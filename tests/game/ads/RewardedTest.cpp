// The rewarded-advert buttons and the consent request, each against the simulated services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/GDPRScript.hpp"
#include "game/ads/MoneyReklam.hpp"
#include "game/base/ReklamScript.hpp"
#include "game/ads/ReklamScriptManager.hpp"
#include "game/ads/RewardedInGame.hpp"
#include "engine/GameObject.hpp"
#include "game/base/Prefs.hpp"
#include "platform/SimulatedAdService.hpp"
#include "platform/SimulatedConsentService.hpp"
#include "game/player/MoneyManager.hpp"
#include "support/TestWorld.hpp"

namespace rewarded_test {

using platform::SimulatedAdService;
using steppe_test::TestWorld;

// The world is a member, so it is ready before the constructor body adds the money and advert
// managers to it. It owns both; the pointers merely refer to them.
struct Shop {
    Shop() {
        money = w.make_with<MoneyManager>("Money");
        manager = w.make_with<ReklamScriptManager>("Adverts");
    }
    SimulatedAdService& ads() { return SimulatedAdService::of(w.rt); }
    int balance() const { return money->currentGold; }
    TestWorld w;
    MoneyManager* money;
    ReklamScriptManager* manager;
};

TEST(AdsMoneyReklam, AWatchedVideoPaysTheCountOfTheLastAsk) {
    Shop s;
    auto* button = s.w.make_with<MoneyReklam>("Reward");
    // Gives the button time to start, when it finds the money manager and shows the banner, and
    // gives the first video time to load.
    s.w.seconds(0.5);
    EXPECT_TRUE(s.ads().banner_on_screen());  // its start shows the banner
    EXPECT_EQ(button->theMM.get(), s.money);

    button->RewardedWithCount(5);
    EXPECT_EQ(s.ads().full_screen_showing(), platform::AdKind::Rewarded);
    // The viewer watches for 5 s, and the extra 0.1 s lets the reward arrive.
    s.w.seconds(5.1);
    EXPECT_EQ(s.balance(), 5);
    // The payment is written to the guarded preferences as well as to the running balance.
    EXPECT_EQ(GuardedPrefs::get_int("CurrentMoney"), 5);

    s.w.seconds(0.5);  // the next video has loaded
    button->VidmoRewarded();
    s.ads().close();  // closed early: nothing
    EXPECT_EQ(s.balance(), 5);
    // The early closing triggered a new request, which needs this time to load.
    s.w.seconds(0.6);
    button->VidmoRewarded();
    s.ads().watch();
    // VidmoRewarded pays 1, so 5 becomes 6. The count of 5 from the earlier ask must not carry
    // over.
    EXPECT_EQ(s.balance(), 6);
}

TEST(AdsRewardedInGame, TheOfferPaysTwoOnceAndGoes) {
    Shop s;
    engine::GameObject* offer = s.w.make("Offer");
    engine::GameObject* button = s.w.make("Button3x", offer);
    // Kept inactive until Button3x is set, so the component does not start up without it.
    offer->set_active(false);
    auto* in_game = offer->add_component<RewardedInGame>();
    in_game->Button3x = button;
    offer->set_active(true);
    // The offer is destroyed by its own reward, so it is watched through a Ref, which turns false
    // instead of dangling like the raw pointer.
    const engine::Ref<engine::GameObject> offer_ref(offer);
    s.w.seconds(0.5);
    in_game->VidmoRewarded();
    s.ads().watch();
    EXPECT_EQ(s.balance(), RewardedInGame::reward_money);
    EXPECT_FALSE(offer_ref);
    s.w.frames();
    ReklamScript::RewardedReklamGoster([](const Reward&) {});
    // About half a second to load and 5 s to watch fit into 6 s. An unchanged balance shows that
    // the offer's receiver was not left behind.
    s.w.seconds(6);  // another video, paid to its own receiver only
    EXPECT_EQ(s.balance(), RewardedInGame::reward_money);
}

TEST(AdsRewardedInGame, WithNoAdsTheButtonIsRemovedAtStart) {
    TestWorld w;
    Prefs::set_int("NoAds", 1);
    engine::GameObject* button = w.make("Button3x");
    auto* in_game = w.make_with<RewardedInGame>("Offer");
    // Setting the field after creation is early enough, because the component acts on it at its
    // start, in the first frame.
    in_game->Button3x = button;
    const engine::Ref<engine::GameObject> button_ref(button);
    w.frames();
    EXPECT_FALSE(button_ref);
}

// start() is separate from construction so that a test can set the status, the form and failures
// before the script sends its update.
struct Consent {
    platform::SimulatedConsentService& service() { return platform::SimulatedConsentService::of(w.rt); }
    void start() {
        gdpr = w.make_with<GDPRScript>("Consent");
        // Four frames are enough for the whole chain of update, load and show.
        w.frames(4);
    }
    TestWorld w;
    GDPRScript* gdpr = nullptr;
};

TEST(AdsConsent, TheFormShowsOnlyWhileConsentIsRequired) {
    struct Row {
        platform::ConsentStatus status;
        bool available;
        int loads;
        bool shown;
    };
    using S = platform::ConsentStatus;
    // The form is loaded whenever one is available, whatever the status, and shown for Required
    // alone. Without a form the chain ends after the update.
    for (const Row row : {Row{S::Required, true, 1, true}, Row{S::NotRequired, true, 1, false},
                          Row{S::Obtained, true, 1, false}, Row{S::Required, false, 0, false}}) {
        SCOPED_TRACE(platform::consent_status_name(row.status) + std::string(row.available ? "" : ", no form"));
        Consent c;
        c.service().learnt_status = row.status;
        c.service().form_available = row.available;
        c.start();
        EXPECT_EQ(c.service().updates(), 1);
        EXPECT_EQ(c.service().loads(), row.loads);
        EXPECT_EQ(c.service().form_showing(), row.shown);
        EXPECT_EQ(c.gdpr->has_form(), row.loads > 0);
        const platform::ConsentRequestParameters& p = c.service().last_parameters();
        EXPECT_FALSE(p.tag_for_under_age_of_consent);
        EXPECT_EQ(p.debug.geography, platform::DebugGeography::EEA);
        EXPECT_EQ(p.debug.test_device_ids.size(), 1u);
    }
}

TEST(AdsConsent, DismissedWhileStillRequiredTheFormComesBackUntilAnswered) {
    Consent c;
    c.service().learnt_status = platform::ConsentStatus::Required;
    c.start();
    ASSERT_TRUE(c.service().form_showing());
    // Dismissing leaves the status at Required, so the script loads a second form and shows it.
    // Answering makes it load a third, which stays hidden: three loads, two shows.
    c.service().dismiss();
    EXPECT_FALSE(c.service().form_showing());
    c.w.frames(3);
    EXPECT_TRUE(c.service().form_showing());
    EXPECT_EQ(c.service().loads(), 2);
    c.service().answer();
    c.w.frames(3);
    EXPECT_FALSE(c.service().form_showing());
    EXPECT_EQ(c.service().loads(), 3);  // loaded again, not shown: consent is obtained
    EXPECT_EQ(c.service().shows(), 2);
}

TEST(AdsConsent, AnErrorIsLoggedAndEndsTheSequence) {
    using Step = platform::SimulatedConsentService::Step;
    for (const Step step : {Step::Update, Step::Load, Step::Show}) {
        SCOPED_TRACE(static_cast<int>(step));
        Consent c;
        c.service().learnt_status = platform::ConsentStatus::Required;
        c.service().fail_next(step, "consent server unreachable");
        // Registered before start(), since the failure occurs during the frames that start() runs.
        auto e = c.w.expect_error("Consent#GDPRScript: consent: consent server unreachable");
        c.start();
        // Further frames show that no step is tried again after the error.
        c.w.frames(5);
        EXPECT_FALSE(c.service().form_showing());
        // A failed step still counts as an attempt: a failing load gives one load and no show, a
        // failing show gives one of each, and a failing update gives neither.
        EXPECT_EQ(c.service().loads(), step == Step::Update ? 0 : 1);
        EXPECT_EQ(c.service().shows(), step == Step::Show ? 1 : 0);
    }
}

}  // namespace rewarded_test
