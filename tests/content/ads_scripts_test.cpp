// The adverts' acceptance scripts (content/scripts/ads_*.steppe), each played by the steppe binary
// on the repo's content from the start scene it names, on a fresh save; a script passes when the
// run exits 0. Then what the scripts cannot see: how the scenes wire the adverts' components.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game/ads/BuReklamdir.hpp"
#include "game/ads/GDPRScript.hpp"
#include "game/ads/NoAds.hpp"
#include "game/ads/ReklamScriptManager.hpp"
#include "game/ads/RewardedInGame.hpp"
#include "game/ads/SpecialOffer.hpp"
#include "game/ads/TryAd.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "platform/PurchaseService.hpp"
#include "support/TestWorld.hpp"

namespace ads_scripts {

namespace fs = std::filesystem;

// One row of the table. `file` is the script's name without its extension, because it is used
// twice: with ".steppe" added it names the file to play, and as it stands it ends the name of the
// test. GoogleTest therefore needs it to be unique and made of letters, digits and underscores.
struct Script {
    std::string file;
    std::string scene;  // the start scene
};

const std::vector<Script> scripts = {
    {"ads_banner_retry", "Splash"},   {"ads_interstitial", "Splash"}, {"ads_level_complete", "Splash"},
    {"ads_rewarded", "Splash"},       {"ads_noads_start", "Splash"},  {"ads_buy_noads", "Splash"},
    {"ads_store_declined", "Splash"}, {"ads_consent", "Splash"},      {"ads_consent_error", "Splash"},
    {"ads_play_counter", "Menu"},     {"ads_rating", "Menu"},         {"ads_rating_answered", "Menu"},
    {"ads_no_offer_yet", "Menu"},     {"ads_promotion", "Menu"},      {"ads_links", "Menu"},
    {"ads_offer_close", "Menu"},
};

class AdsScripts : public ::testing::TestWithParam<Script> {};

// Runs once for each row of the table, as a test of its own, so a failing script does not keep the
// others from being played.
TEST_P(AdsScripts, PassesOnAFreshSave) {
    const Script& s = GetParam();
    // Each row gets its own directory, and so its own save.db: nothing one script saves can reach
    // the next, whatever order the tests run in.
    storage_test::TempDir dir;
    const fs::path script = steppe_test::repo_content() / "scripts" / (s.file + ".steppe");
    const host_test::Ran ran =
        host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(), "--save",
                               (dir / "save.db").string(), "--scene", s.scene, script.string()});
    // The script runs through run_steppe, so its captured output is put in the message; the exit
    // status alone would not tell which step failed.
    EXPECT_EQ(ran.status, 0) << script.string() << "\n--- stdout\n" << ran.out << "\n--- stderr\n" << ran.err;
}

// Names each test by its script instead of an index, so one can be picked by filter:
// Content/AdsScripts.PassesOnAFreshSave/ads_consent.
INSTANTIATE_TEST_SUITE_P(Content, AdsScripts, ::testing::ValuesIn(scripts),
                         [](const ::testing::TestParamInfo<Script>& info) { return info.param.file; });

// A script that is not in the table above would never run.
TEST(AdsScriptsListed, EveryAdsScriptIsPlayed) {
    std::set<std::string> listed;
    // Table names lack the extension and directory names have it, so it is added here to make the
    // two comparable.
    for (const Script& s : scripts) listed.insert(s.file + ".steppe");
    for (const fs::directory_entry& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("ads_") || entry.path().extension() != ".steppe") continue;
        // An EXPECT rather than an ASSERT, so one run names every script left out.
        EXPECT_TRUE(listed.contains(name)) << name << " is not played by this test";
    }
}

// Whether `event` holds, in this order, bindings running each of `ops` on `target`.
bool binds_in_order(const engine::SceneEvent& event, const engine::Component* target,
                    const std::vector<std::string>& ops) {
    // `next` counts the ops matched so far and moves on only at the one awaited, so other bindings
    // may stand between. For {"RemoveAds", "Control"}, bindings RemoveAds, Other, Control take it
    // 0, 1, 1, 2 and pass; Control, RemoveAds ends at 1 and fails.
    std::size_t next = 0;
    for (const engine::SceneEvent::Binding& b : event.bindings())
        if (next < ops.size() && b.target.get() == target && b.text.ends_with("." + ops[next])) ++next;
    // A null `target` would equal the target of a binding that has none, so it is refused here.
    return target && next == ops.size();
}

TEST(AdsContent, TheSplashHoldsTheManagerAndTheConsentRequest) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("Splash"));
    EXPECT_NE(w.rt.find_object_of_type<ReklamScriptManager>(), nullptr);
    EXPECT_NE(w.rt.find_object_of_type<GDPRScript>(), nullptr);
}

// The counter starts before the offer reads its count; the purchase pays RemoveAds, then Control;
// the store panel draws from five buttons.
TEST(AdsContent, TheMenusOffersAreWired) {
    steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
    ASSERT_TRUE(w.rt.scenes().load_now("Menu"));
    auto* counter = w.rt.find_object_of_type<BuReklamdir>();
    auto* offer = w.rt.find_object_of_type<SpecialOffer>();
    ASSERT_TRUE(counter && offer);
    engine::GameObject* offers = w.rt.find_path("Offers");
    ASSERT_NE(offers, nullptr);
    const auto& children = offers->children();
    // Index of a component's object among the direct children of "Offers"; an object that is not
    // one of them gives children.size().
    const auto at = [&](const engine::Component* c) {
        return std::find(children.begin(), children.end(), &c->game_object()) - children.begin();
    };
    // Strictly less: the two on one object would give equal indices and fail.
    EXPECT_LT(at(counter), at(offer));
    EXPECT_TRUE(offer->NormalOffer && offer->SpecilOffer && offer->RatePanel);

    auto* no_ads = w.rt.find_object_of_type<NoAds>();
    ASSERT_NE(no_ads, nullptr);
    ASSERT_TRUE(no_ads->NoAdsButton);
    auto* purchase = no_ads->NoAdsButton->get_component<platform::PurchaseButton>();
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->productId, "noads");
    EXPECT_TRUE(binds_in_order(purchase->onPurchaseComplete, no_ads, {"RemoveAds", "Control"}));

    auto* market = w.rt.find_object_of_type<TryAd>();
    ASSERT_NE(market, nullptr);
    EXPECT_EQ(market->getMarketButtons.size(), 5u);
}

TEST(AdsContent, EveryFightingSceneCarriesTheInGameOffer) {
    for (const char* scene : {"Level1", "Level110", "OpenWorld", "OpenDungeon", "OpenHunting"}) {
        SCOPED_TRACE(scene);
        // A new world for each scene, so the offer found below cannot be left from the scene
        // before.
        steppe_test::TestWorld w(steppe_test::TestWorld::repo_content_dir);
        ASSERT_TRUE(w.rt.scenes().load_now(scene));
        auto* offer = w.rt.find_object_of_type<RewardedInGame>();
        // An ASSERT leaves the whole test, not just this turn of the loop: the scenes after a
        // failing one are not checked in that run.
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(offer->Button3x);
        EXPECT_EQ(offer->Button3x->parent(), &offer->game_object());
    }
}

}  // namespace ads_scripts
