// The simulated outside services the adverts run on, and the host commands that steer them:
// events never inside the call that caused them, destroyed adverts that stay silent, one
// full-screen advert at a time, and the grammar's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Look.hpp"
#include "host/Script.hpp"
#include "platform/Links.hpp"
#include "platform/SimulatedAdService.hpp"
#include "platform/SimulatedConsentService.hpp"
#include "support/TestWorld.hpp"

namespace services_test {

using platform::AdKind;
using platform::SimulatedAdService;
using steppe_test::TestWorld;

TEST(AdsService, FailuresArriveInTheFrameStepAndADestroyedAdvertRaisesNothing) {
    TestWorld w;
    SimulatedAdService& ads = SimulatedAdService::of(w.rt);
    // The answer is set for the kind of advert, before either one exists, so both loads below are
    // due to fail with "no fill".
    ads.set_answer(AdKind::Interstitial, {SimulatedAdService::LoadAnswer::Outcome::Fail, 0, "no fill"});
    std::vector<std::string> heard;
    const platform::AdHandle kept = ads.create(AdKind::Interstitial, "unit");
    const platform::AdHandle dropped = ads.create(AdKind::Interstitial, "unit");
    for (const platform::AdHandle ad : {kept, dropped}) {
        // Only the first handler is given. The other two are null, as this test hears nothing but
        // failures.
        ads.set_events(ad, {[&heard](const std::string& e) { heard.push_back(e); }, nullptr, nullptr});
        ads.load(ad, {});
    }
    EXPECT_TRUE(heard.empty());  // a load of 0 s still answers in the service's step
    // Destroyed between the load and the frame that would answer it. Its pending failure is
    // dropped, so one "no fill" is heard instead of two.
    ads.destroy(dropped);
    w.frames();
    EXPECT_EQ(heard, std::vector<std::string>{"no fill"});
    EXPECT_EQ(ads.state(dropped), SimulatedAdService::State::None);
    EXPECT_FALSE(ads.is_loaded(dropped));
    ads.show(dropped);                                                    // gone: nothing
    EXPECT_EQ(ads.create(AdKind::Banner, "unit"), platform::AdHandle{});  // banners have their own call
}

TEST(AdsService, OneFullScreenAdvertAtATimeAndAnUnloadedOneNeverShows) {
    TestWorld w;
    SimulatedAdService& ads = SimulatedAdService::of(w.rt);
    // The simulated viewer leaves adverts open, so one closes only when the test calls close().
    ads.set_viewer({SimulatedAdService::Viewer::Action::Stay, 0});
    const platform::AdHandle first = ads.create(AdKind::Interstitial, "a");
    const platform::AdHandle second = ads.create(AdKind::Rewarded, "b");
    // Nothing has been loaded yet, so this call shows nothing.
    ads.show(first);
    EXPECT_FALSE(ads.full_screen_showing());
    ads.load(first, {});
    ads.load(second, {});
    w.seconds(0.5);
    ads.show(first);
    // Refused while the first advert is up. The request is not queued either: the second stays
    // loaded, and after close() nothing is showing, so the next close() returns false and the
    // advert has to be shown again.
    ads.show(second);
    EXPECT_EQ(ads.full_screen_showing(), AdKind::Interstitial);
    EXPECT_FALSE(ads.is_loaded(first));  // used up as it shows
    EXPECT_TRUE(ads.is_loaded(second));
    EXPECT_TRUE(ads.close());
    EXPECT_FALSE(ads.close());
    ads.show(second);
    EXPECT_EQ(ads.full_screen_showing(), AdKind::Rewarded);
}

TEST(AdsService, ABannerShownBeforeItLoadsAppearsWhenItLoads) {
    TestWorld w;
    SimulatedAdService& ads = SimulatedAdService::of(w.rt);
    const platform::AdHandle banner =
        ads.create_banner("unit", platform::AdSize::Standard, platform::AdPosition::Bottom);
    ads.load(banner, {});
    // Both calls come before the load has answered. The later one counts, and the banner remembers
    // it until the load completes, unlike a full-screen advert shown too early.
    ads.hide(banner);
    ads.show(banner);
    EXPECT_FALSE(ads.banner_on_screen());
    w.seconds(0.5);
    EXPECT_TRUE(ads.banner_on_screen());
    ads.hide(banner);
    EXPECT_FALSE(ads.banner_on_screen());
}

TEST(AdsLinks, AnEmptyLinkOpensNothing) {
    TestWorld w;
    // Besides returning false, the empty link must leave no entry: the list compared below holds
    // just the second call's link.
    EXPECT_FALSE(platform::open_link(w.rt, ""));
    EXPECT_TRUE(platform::open_link(w.rt, "https://steppe.example/a"));
    EXPECT_EQ(w.rt.device().opened_links, std::vector<std::string>{"https://steppe.example/a"});
    EXPECT_TRUE(w.logged("open link: https://steppe.example/a"));
}

// `look` ends with what the services draw over the game, and says nothing of them otherwise.
TEST(AdsHostLook, TheOverlayLineNamesTheBannerTheFullScreenAdvertAndTheConsentForm) {
    TestWorld w;
    SimulatedAdService& ads = SimulatedAdService::of(w.rt);
    // With nothing drawn by the services there is no overlay line at all, not an empty one.
    EXPECT_EQ(steppe::host::look_at_widgets(w.rt).text, "");
    const platform::AdHandle banner =
        ads.create_banner("unit", platform::AdSize::Standard, platform::AdPosition::Bottom);
    const platform::AdHandle video = ads.create(AdKind::Rewarded, "unit");
    ads.load(banner, {});
    ads.load(video, {});
    w.seconds(0.5);
    ads.show(video);
    auto& consent = platform::SimulatedConsentService::of(w.rt);
    // The form arrives through the callback, which shows it at once. The frame run below gives the
    // service its step before the overlay is read.
    consent.load_form(
        [&consent](platform::ConsentForm form, const platform::ConsentError&) { consent.show_form(form, nullptr); });
    w.frames();
    const steppe::host::Look look = steppe::host::look_at_widgets(w.rt);
    EXPECT_EQ(look.text, "(overlay): BannerAdvert showing, RewardedVideoAdvert showing, ConsentForm showing\n");
    // The three services share one overlay entry, whose widgets array holds one item for each of
    // them.
    ASSERT_EQ(look.json.size(), 1u);
    EXPECT_EQ(look.json[0]["widgets"].size(), 3u);
}

// What each service command takes, and what it says when a word is wrong.
TEST(AdsHostCommands, TheServiceCommandsParseOrNameWhatTheyExpected) {
    using steppe::host::parse_line;
    // The lines are only parsed, never run, so no world is needed and the names in them need not
    // exist.
    for (const char* ok : {"ads fill interstitial after 1.5",
                           "ads fail banner after 12 \"Network error\"",
                           "ads fail rewarded",
                           "ads never banner",
                           "ads viewer close after 2",
                           "ads viewer stay",
                           "ads watch",
                           "ads close",
                           "consent status not-required",
                           "consent form unavailable",
                           "consent fail show \"down\"",
                           "consent dismiss",
                           "consent answer",
                           "store noads fail",
                           "links",
                           "ads",
                           "consent",
                           "ads adapter SimulatedNetwork not-ready",
                           "expect ads banner.requests == 1",
                           "expect consent geography == eea"})
        EXPECT_NO_THROW(parse_line(ok, "t.steppe", 1)) << ok;
    // The message is compared whole, so these rows fix its wording, the list of accepted words and
    // the place. A line can be wrong by ending too soon, as "store noads" does, or by going on too
    // long, as "ads watch now" does.
    const struct {
        const char* line;
        const char* error;
    } bad[] = {
        {"ads fill dragon", "t.steppe:1: ads: expected banner, interstitial or rewarded, got 'dragon'"},
        {"ads fill banner after -1",
         "t.steppe:1: ads: expected real seconds after 'after' (a number from 0 to 86400), got '-1'"},
        {"ads show", "t.steppe:1: ads: expected fill, fail, never, viewer, watch, close or adapter, got 'show'"},
        {"consent status maybe",
         "t.steppe:1: consent: expected unknown, not-required, required or obtained, got 'maybe'"},
        {"store noads", "t.steppe:1: store: expected ok or fail, got the end of the line"},
        {"ads watch now", "t.steppe:1: ads: expected the end of the line, got 'now'"},
        {"ads adapter SimulatedNetwork maybe", "t.steppe:1: ads: expected ready or not-ready, got 'maybe'"},
        {"expect ads == 1",
         "t.steppe:1: expect: expected a record after 'ads' (as `ads` lists them: banner.requests, ...), got '=='"},
    };
    // The name and line number passed to parse_line come back as the "t.steppe:1: " that starts
    // each expected message.
    for (const auto& b : bad) {
        try {
            parse_line(b.line, "t.steppe", 1);
            // Reached only when no exception was thrown, so a line that parses by mistake fails
            // the test.
            ADD_FAILURE() << b.line << " parsed";
        } catch (const steppe::host::ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), b.error);
        }
    }
}

}  // namespace services_test
