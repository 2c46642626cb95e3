// The advert manager against the simulated advert service: state cycles, retries on the real
// clock, show requests that wait, the rewarded video's receiver, the no-adverts rule and empty
// unit identifiers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/base/ReklamScript.hpp"
#include "game/ads/ReklamScriptManager.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Settings.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "game/base/Prefs.hpp"
#include "platform/SimulatedAdService.hpp"
#include "support/TestWorld.hpp"

namespace manager_test {

using platform::AdKind;
using platform::SimulatedAdService;
using steppe_test::TestWorld;
using Answer = SimulatedAdService::LoadAnswer;

// The options hold the settings through a unique_ptr, so they can be moved but not copied. They go
// through Adverts into TestWorld, which puts the texts in place before a manager exists to read
// them.
engine::RuntimeOptions with_settings(const std::vector<std::pair<std::string, std::string>>& texts) {
    engine::RuntimeOptions options;
    options.settings = std::make_unique<engine::Settings>();
    for (const auto& [name, value] : texts) options.settings->set(name, value);
    return options;
}

// A world with the advert service but no manager yet. The manager sends its first requests while
// it is being created, so a test sets answers, the viewer and preferences first and calls make()
// afterwards.
struct Adverts {
    explicit Adverts(engine::RuntimeOptions options = {}) : w(std::move(options)) {}
    TestWorld w;
    SimulatedAdService& ads() { return SimulatedAdService::of(w.rt); }
    ReklamScriptManager* make() {
        manager = w.make_with<ReklamScriptManager>("Adverts");
        return manager;
    }
    // The `what` of every record of one kind, in order ("requested on <unit>" shortened to "requested").
    std::vector<std::string> history(AdKind kind) {
        std::vector<std::string> out;
        for (const SimulatedAdService::Record& r : ads().history())
            if (r.kind == kind) out.push_back(r.what.starts_with("requested") ? "requested" : r.what);
        return out;
    }
    // Steps frames until `real` seconds since the run began.
    void until(double real) {
        while (w.rt.real_time() < real - 1e-9) w.frames();
    }
    // Null until make() runs. The world owns the object, so this raw pointer must not be followed
    // once the manager has been destroyed and a frame has run.
    ReklamScriptManager* manager = nullptr;
};

// No frame runs between make() and the history checks, so the three requests must leave during
// creation itself. The adapter message is checked after one frame.
TEST(AdsManager, TheFirstBecomesInstanceSurvivesScenesAndRequestsAllThreeInOrder) {
    Adverts a;
    a.make();
    EXPECT_EQ(ReklamScript::instance.get().get(), a.manager);
    ASSERT_EQ(a.ads().history().size(), 3u);
    EXPECT_EQ(a.ads().history()[0].kind, AdKind::Banner);
    EXPECT_EQ(a.ads().history()[1].kind, AdKind::Interstitial);
    EXPECT_EQ(a.ads().history()[2].kind, AdKind::Rewarded);
    a.w.frames();
    EXPECT_TRUE(a.w.logged("Adapter: SimulatedNetwork is initialized."));

    // A second manager gives way at once: it is no longer alive when make_with returns, the
    // instance stays the first one, and the banner count of 1 shows that it sent no request of its
    // own.
    auto* second = a.w.make_with<ReklamScriptManager>("MoreAdverts");
    EXPECT_FALSE(second->alive());
    EXPECT_EQ(ReklamScript::instance.get().get(), a.manager);
    EXPECT_EQ(a.ads().requests(AdKind::Banner), 1);
}

// none -> requested -> loaded -> shown -> closed -> requested, as the manager's field reads it
// and as the service saw it.
TEST(AdsManager, EachFullScreenKindCyclesThroughItsStates) {
    // One full cycle for one kind. `watched` chooses between playing to the end and closing early,
    // and `seen` is the whole expected history of that kind, including the request that follows
    // the closing.
    struct Row {
        AdKind kind;
        const char* field;
        // A plain function pointer, so the lambdas in the table cannot capture anything. They
        // reach the manager through the static calls of ReklamScript.
        void (*show)();
        bool watched;
        std::vector<std::string> seen;
    };
    // The order inside `seen` matters: the reward is recorded before the closing, and the old
    // advert is destroyed before the next one is requested. An interstitial closed early differs
    // from a watched one in its closing record alone.
    const std::vector<Row> rows = {
        {AdKind::Interstitial,
         "interstitial",
         [] { ReklamScript::InsterstitialGoster(); },
         true,
         {"requested", "loaded", "shown", "closed at the end", "destroyed", "requested"}},
        {AdKind::Rewarded,
         "rewarded",
         [] { ReklamScript::RewardedReklamGoster([](const Reward&) {}); },
         true,
         {"requested", "loaded", "shown", "rewarded", "closed at the end", "destroyed", "requested"}},
        {AdKind::Interstitial,
         "interstitial closed early",
         [] { ReklamScript::InsterstitialGoster(); },
         false,
         {"requested", "loaded", "shown", "closed early", "destroyed", "requested"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        Adverts a;
        // The viewer takes no action of its own here, so the advert ends when the test calls
        // watch() or close().
        a.ads().set_viewer({SimulatedAdService::Viewer::Action::Stay, 0});
        // Captures the fixture by reference and reads a.manager when called, so it may be defined
        // before make() but must not be called before it.
        auto state = [&] {
            return row.kind == AdKind::Interstitial ? a.manager->interstitial_state() : a.manager->rewarded_state();
        };
        a.make();
        EXPECT_EQ(state(), "requested");
        a.until(0.5);
        EXPECT_EQ(state(), "loaded");
        row.show();
        EXPECT_EQ(state(), "shown");
        EXPECT_EQ(a.ads().full_screen_showing(), row.kind);
        row.watched ? a.ads().watch() : a.ads().close();
        // No frame has run since watch() or close(), so the manager must destroy the old advert
        // and request the new one inside the closing callback.
        EXPECT_EQ(state(), "requested");
        EXPECT_EQ(a.history(row.kind), row.seen);
        // The new request left at about 0.5, which gives it 0.6 s to load by 1.1.
        a.until(1.1);
        EXPECT_EQ(state(), "loaded");
    }
}

// Loading and showing are separate steps for the banner: at 0.5 it is loaded yet off the screen,
// and it appears when BannerGoster is called.
TEST(AdsManager, TheBannerLoadsHiddenAndShowsOnlyWhenAsked) {
    Adverts a;
    a.make();
    a.until(0.5);
    EXPECT_EQ(a.manager->banner_state(), "loaded");
    EXPECT_FALSE(a.ads().banner_on_screen());
    ReklamScript::BannerGoster();
    EXPECT_TRUE(a.ads().banner_on_screen());
    EXPECT_EQ(a.manager->banner_state(), "shown");
    ReklamScript::BannerGizle();
    EXPECT_FALSE(a.ads().banner_on_screen());
    ReklamScript::BannerReklamAl();  // a new request replaces it
    // The old banner is destroyed before its replacement is requested, so two banners do not exist
    // side by side.
    EXPECT_EQ(a.history(AdKind::Banner),
              (std::vector<std::string>{"requested", "loaded", "shown", "hidden", "destroyed", "requested"}));
}

// A failed load is retried once, 30 real seconds later, by the per-frame check; a new failure
// schedules the next try. The time scale does not matter.
TEST(AdsManager, AFailedBannerIsRequestedAgainThirtyRealSecondsLaterAndNotBefore) {
    Adverts a;
    // Set before make(), because the first banner request is sent during creation and would
    // otherwise get the default answer.
    a.ads().set_answer(AdKind::Banner, Answer{Answer::Outcome::Fail, 12.0, "Network error"});
    a.make();
    // With game time stopped, the load and the retry must both run on the real clock. until() also
    // counts real time, so its loop still ends.
    a.w.rt.set_time_scale(0);
    a.until(11.98);  // the frame before 12.0
    EXPECT_EQ(a.manager->banner_state(), "requested");
    a.until(12.0);
    EXPECT_EQ(a.manager->banner_state(), "none");
    EXPECT_TRUE(a.w.logged("Network error"));
    // The failure arrives at about 12.0, which puts the retry at about 42.0. The two checks around
    // that moment, at 41.98 and 42.02, pin it to a frame.
    EXPECT_DOUBLE_EQ(a.manager->bannerOtomatikYeniIstekZamani, a.w.rt.real_time() + 30);
    a.until(41.98);
    EXPECT_EQ(a.ads().requests(AdKind::Banner), 1);
    a.until(42.02);  // the first frame at or past 42.0
    EXPECT_EQ(a.ads().requests(AdKind::Banner), 2);
    // Sending the retry clears the scheduled time. If it stayed in the past, the per-frame check
    // would find it due again on the next frame.
    EXPECT_EQ(a.manager->bannerOtomatikYeniIstekZamani, ReklamScriptManager::never);
    // The second request also fails after 12 s, at about 54, and 30 s more gives 84 for the third.
    a.until(84.02);
    EXPECT_EQ(a.ads().requests(AdKind::Banner), 3);
}

TEST(AdsManager, AnInterstitialAskedForWhileLoadingShowsTheFrameItLoads) {
    // The wait runs from 0.25 to 2.75. Loads at 1.5 and 2.6 fall inside it and are shown; the load
    // at 2.8 comes 0.05 s too late and stays off the screen.
    struct Row {
        double loads_at;
        bool shown;
    };
    for (const Row row : {Row{1.5, true}, Row{2.6, true}, Row{2.8, false}}) {
        SCOPED_TRACE(row.loads_at);
        Adverts a;
        a.ads().set_answer(AdKind::Interstitial, Answer{Answer::Outcome::Fill, row.loads_at, ""});
        a.make();
        a.until(0.25);
        ReklamScript::InsterstitialGoster();  // waits 2.5 s, up to 2.75
        EXPECT_TRUE(a.manager->waiting_for_interstitial());
        a.until(row.loads_at - 0.02);  // the frame before
        EXPECT_FALSE(a.ads().full_screen_showing());
        a.until(row.loads_at);
        EXPECT_EQ(a.ads().full_screen_showing().has_value(), row.shown);
        // The wait is over in both cases: ended by the showing when the load came in time, or run
        // out by itself when it did not.
        EXPECT_FALSE(a.manager->waiting_for_interstitial());
    }
}

TEST(AdsManager, TwoShowRequestsInARowLeaveOnlyTheSecondWait) {
    Adverts a;
    a.ads().set_answer(AdKind::Interstitial, Answer{Answer::Outcome::Fill, 3.0, ""});
    a.make();
    a.until(0.2);
    ReklamScript::InsterstitialGoster();  // would give up at 2.7
    a.until(1.0);
    ReklamScript::InsterstitialGoster();  // waits to 3.5
    // The new request replaces the waiting routine of the first instead of adding another. Two
    // waits side by side could both act on the same load.
    EXPECT_EQ(a.w.rt.routines().size(), 1u);
    // 2.8 is past 2.7, where the first wait would have ended, so a wait still running here must be
    // the second one. The load at 3.0 then falls before its end at 3.5.
    a.until(2.8);
    EXPECT_TRUE(a.manager->waiting_for_interstitial());
    a.until(3.0);
    EXPECT_EQ(a.ads().full_screen_showing(), AdKind::Interstitial);
}

// The first ask waits from 0.1 to 10.1 and gives up before the load at 12.0. The second ask, at
// 11.0, is still waiting then, so its receiver gets the reward when the video ends at about 17.0.
TEST(AdsManager, OnlyTheReceiverOfTheVideoThatCompletesIsPaid) {
    Adverts a;
    a.ads().set_answer(AdKind::Rewarded, Answer{Answer::Outcome::Fill, 12.0, ""});
    a.make();
    int paid_a = 0, paid_b = 0;
    a.until(0.1);
    ReklamScript::RewardedReklamGoster([&](const Reward&) { ++paid_a; });
    a.until(10.2);
    EXPECT_FALSE(a.manager->waiting_for_rewarded());  // gave up at 10.1
    EXPECT_FALSE(a.ads().full_screen_showing());
    a.until(11.0);
    ReklamScript::RewardedReklamGoster([&](const Reward&) { ++paid_b; });
    a.until(12.0);
    EXPECT_EQ(a.ads().full_screen_showing(), AdKind::Rewarded);
    a.until(17.1);  // the viewer watches to the end after 5 s
    EXPECT_EQ(paid_a, 0);
    EXPECT_EQ(paid_b, 1);
    // Paying also clears the stored receiver, so a later video cannot pay it again.
    EXPECT_FALSE(a.manager->odulDelegate);
    a.ads().watch();  // nothing shows: nothing is paid twice
    EXPECT_EQ(paid_b, 1);
}

TEST(AdsManager, AVideoClosedEarlyPaysNothingAndKeepsTheReceiverForTheNextAsk) {
    Adverts a;
    // The viewer closes 1 s after the showing starts: shown at 0.5, closed at 1.5.
    a.ads().set_viewer({SimulatedAdService::Viewer::Action::Close, 1.0});
    a.make();
    int paid = 0;
    a.until(0.5);
    ReklamScript::RewardedReklamGoster([&](const Reward&) { ++paid; });
    a.until(1.8);  // closed at 1.5
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(a.manager->odulDelegate);
    // At 1.8 the new request is 0.3 s old and has not loaded yet, so the state still reads
    // requested.
    EXPECT_EQ(a.manager->rewarded_state(), "requested");  // a new one at once
}

// A show request after the request's deadline that finds the advert not loaded asks again.
TEST(AdsManager, AShowAfterTheDeadlineRenewsTheRequest) {
    Adverts a;
    // The service gives no answer at all, neither a fill nor a failure, so the failure retry is
    // not involved and the deadline alone decides about a new request.
    a.ads().set_answer(AdKind::Interstitial, Answer{Answer::Outcome::Never, 0, ""});
    a.make();
    a.until(9.9);
    // The request was sent at 0 with a deadline of 10 s. A show at 9.9 therefore just waits, while
    // the one at 10.05 sends a second request.
    ReklamScript::InsterstitialGoster();
    EXPECT_EQ(a.ads().requests(AdKind::Interstitial), 1);
    a.until(10.05);
    ReklamScript::InsterstitialGoster();
    EXPECT_EQ(a.ads().requests(AdKind::Interstitial), 2);
    // The renewed request gets a full 10 s of its own, counted from the moment it is sent and not
    // from the old deadline.
    EXPECT_DOUBLE_EQ(a.manager->interstitialIstekTimeoutZamani, a.w.rt.real_time() + 10);
}

TEST(AdsManager, NoAdsAtCreationRemovesTheManagerAndNoAdvertEverShows) {
    Adverts a;
    // Set after the world exists but before make(), because the manager looks at it while it is
    // being created.
    Prefs::set_int("NoAds", 1);
    a.make();
    EXPECT_FALSE(ReklamScript::instance.get());
    a.w.frames();
    EXPECT_EQ(a.w.rt.find_object_of_type<ReklamScriptManager>(true), nullptr);
    int paid = 0;
    // There is no instance at this point, so these static calls must cope with its absence and
    // leave no wait behind that could show something later.
    ReklamScript::BannerGoster();
    ReklamScript::InsterstitialGoster();
    ReklamScript::RewardedReklamGoster([&](const Reward&) { ++paid; });
    a.w.seconds(20);
    EXPECT_FALSE(a.ads().banner_on_screen());
    EXPECT_FALSE(a.ads().full_screen_showing());
    EXPECT_EQ(paid, 0);
    // The final state alone is not enough: within 20 s an advert could be shown and closed again.
    // The history would still hold its record.
    for (const SimulatedAdService::Record& r : a.ads().history()) EXPECT_NE(r.what, "shown");
}

// Bought off during the run: the next banner or interstitial request removes the manager (and
// goes on); a rewarded request does not look.
TEST(AdsManager, AfterNoAdsTheBannerAndInterstitialRequestsRemoveTheManager) {
    struct Row {
        const char* request;
        void (*call)();
        bool removed;
    };
    const std::vector<Row> rows = {{"banner", [] { ReklamScript::BannerReklamAl(); }, true},
                                   {"interstitial", [] { ReklamScript::InterstitialReklamAl(); }, true},
                                   {"rewarded", [] { ReklamScript::RewardedReklamAl(); }, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.request);
        Adverts a;
        a.make();
        a.w.frames();
        // The manager was created without this preference, so it learns of it through the request
        // calls. Each row builds a new Adverts and relies on the preference being unset again
        // there.
        Prefs::set_int("NoAds", 1);
        row.call();
        // The instance reads null as soon as the call returns, while the search for the object is
        // made after one more frame.
        EXPECT_EQ(ReklamScript::instance.get().get() == nullptr, row.removed);
        a.w.frames();
        EXPECT_EQ(a.w.rt.find_object_of_type<ReklamScriptManager>(true) == nullptr, row.removed);
    }
}

// Bought off while a banner and an interstitial are loaded: neither is shown, the manager goes.
TEST(AdsManager, AfterNoAdsNothingAlreadyLoadedIsShown) {
    for (const bool interstitial : {false, true}) {
        SCOPED_TRACE(interstitial ? "interstitial" : "banner");
        Adverts a;
        a.make();
        a.until(0.5);
        // Both adverts are loaded by now, so the show calls themselves must check the preference;
        // a check at request time would come too late.
        Prefs::set_int("NoAds", 1);
        interstitial ? ReklamScript::InsterstitialGoster() : ReklamScript::BannerGoster();
        EXPECT_FALSE(ReklamScript::instance.get());
        a.w.frames();
        EXPECT_FALSE(a.ads().banner_on_screen());
        EXPECT_FALSE(a.ads().full_screen_showing());
    }
}

// An empty (or blank) unit identifier: that kind is never requested, not even by a show.
TEST(AdsManager, EmptyUnitIdentifiersAreNeverRequested) {
    struct Row {
        const char* setting;
        const char* value;
        AdKind kind;
    };
    for (const Row& row :
         {Row{"bannerUnitId", "", AdKind::Banner}, Row{"interstitialUnitId", "  ", AdKind::Interstitial},
          Row{"rewardedUnitId", "", AdKind::Rewarded}}) {
        SCOPED_TRACE(row.setting);
        // The settings go in with the world, before the manager is made. The other two kinds keep
        // their usual units and serve as the control.
        Adverts a(with_settings({{row.setting, row.value}}));
        a.make();
        ReklamScript::BannerGoster();
        ReklamScript::InsterstitialGoster();
        ReklamScript::RewardedReklamGoster([](const Reward&) {});
        // 40 s outlasts the 2.5 s and 10 s show waits and also the 30 s retry, so a late request
        // for the missing unit would be counted.
        a.w.seconds(40);
        EXPECT_EQ(a.ads().requests(row.kind), 0);
        for (const AdKind other : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded})
            if (other != row.kind) {
                EXPECT_GE(a.ads().requests(other), 1);
            }
    }
}

// Test mode without a test device uses the service's test units (and the test banner's size and
// place); with one, the real units, and the device is the only test device.
TEST(AdsManager, TestModeChoosesUnitsAndTestDevice) {
    // `test_devices` is the list the service should receive. It stays empty unless test mode is on
    // and a device is named, and " phone-7 " arrives there without its blanks.
    struct Row {
        bool test_mode;
        const char* device;
        const char* banner_unit;
        std::vector<std::string> test_devices;
    };
    for (const Row& row :
         {Row{false, "", "steppe-banner-1", {}}, Row{true, "", "test-banner", {}},
          Row{true, " phone-7 ", "steppe-banner-1", {"phone-7"}}, Row{false, "phone-7", "steppe-banner-1", {}}}) {
        SCOPED_TRACE(std::string(row.banner_unit) + " " + row.device);
        Adverts a;
        engine::GameObject* o = a.w.make("Adverts");
        // The fields must be set before the manager starts up. On an active object, adding the
        // component would run its creation with the default values; here that waits for
        // set_active(true).
        o->set_active(false);
        auto* m = o->add_component<ReklamScriptManager>();
        m->testModu = row.test_mode;
        m->testDeviceID = row.device;
        m->cocuklaraYonelikReklamGoster = true;
        o->set_active(true);
        // The manager keeps a handle to the banner, and the service tells which unit that handle
        // was requested with.
        EXPECT_EQ(a.ads().unit(m->bannerReklam), row.banner_unit);
        EXPECT_EQ(a.ads().configuration().test_device_ids, row.test_devices);
        EXPECT_TRUE(a.ads().configuration().child_directed);
    }
}

TEST(AdsManager, RemovingTheManagerTakesItsAdvertsAlong) {
    Adverts a;
    a.make();
    a.until(0.5);
    ReklamScript::BannerGoster();
    a.w.rt.destroy(&a.manager->game_object());
    a.w.frames();
    EXPECT_FALSE(a.ads().banner_on_screen());
    EXPECT_FALSE(ReklamScript::instance.get());
    // "destroyed" is the last record, so removal ends the cycle. After an ordinary closing a new
    // "requested" would follow it.
    EXPECT_EQ(a.history(AdKind::Interstitial).back(), "destroyed");
}

// The test banner's place is read by name from scene data; another word is refused at load.
TEST(AdsManager, SceneDataNamesTheBannerPlace) {
    // Declared before the world, so the folder outlives the runtime that reads from it.
    storage_test::TempDir dir;
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "catalogue.json") << R"({"format": 1, "scenes": ["Good", "Bad"]})";
    const auto scene = [&](const char* name, const char* place) {
        // The stream is a temporary that is flushed and closed at the end of the statement, so the
        // file is complete before a scene is loaded.
        std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
            << R"({"format": 1, "scene": ")" << name << R"(", "objects": [{"name": "Adverts", "components": [)"
            << R"({"type": "ReklamScript", "testModu": true, "bannerPozisyonu": ")" << place << R"("}]}]})";
    };
    scene("Good", "BottomLeft");
    scene("Bad", "Middle");
    engine::RuntimeOptions options;
    options.content_dir = dir.path();
    TestWorld w(std::move(options));
    {
        // The message gives the file, the path to the field and the accepted words. The inner
        // block limits the expected error to the load of Bad.
        auto e = w.expect_error(
            "Bad.json /objects/0/components/0/bannerPozisyonu: expected Top, Bottom, TopLeft, TopRight, "
            "BottomLeft, BottomRight or Center, got \"Middle\"");
        EXPECT_FALSE(w.rt.scenes().load_now("Bad"));
    }
    // A refused scene must not spoil the runtime: the good one still loads afterwards.
    ASSERT_TRUE(w.rt.scenes().load_now("Good"));
    auto* m = w.rt.find_object_of_type<ReklamScriptManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bannerPozisyonu, platform::AdPosition::BottomLeft);
    // The scene turns test mode on and names no device, so the test unit is used.
    EXPECT_EQ(SimulatedAdService::of(w.rt).unit(m->bannerReklam), "test-banner");
}

}  // namespace manager_test
