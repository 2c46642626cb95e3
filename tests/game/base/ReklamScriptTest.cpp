/*
 * Checks that the static advert calls of ReklamScript are forwarded to the manager held in its
 * instance handle, and do nothing when that handle is empty or its manager has been destroyed. One
 * helper makes all nine calls, so each situation is tested on the same surface, and a counting
 * double shows what arrived.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/base/CountingAdvertManager.hpp"
#include "game/base/ReklamScript.hpp"
#include "support/TestWorld.hpp"

using steppe_test::CountingAdvertManager;
using steppe_test::TestWorld;

namespace {

// Every static advert call once, in the order of the calling surface; the receiver counts rewards.
void call_everything(int& rewards, std::vector<bool>& answers) {
    ReklamScript::BannerGoster();
    ReklamScript::BannerGizle();
    ReklamScript::BannerReklamAl();
    ReklamScript::InsterstitialGoster();
    answers.push_back(ReklamScript::InterstitialHazirMi());
    ReklamScript::InterstitialReklamAl();
    // The lambda holds a reference to the caller's counter, so the counter must outlive any
    // manager that might still pay through this receiver.
    ReklamScript::RewardedReklamGoster([&rewards](const Reward&) { ++rewards; });
    answers.push_back(ReklamScript::RewardedReklamHazirMi());
    ReklamScript::RewardedReklamAl();
}

// These must match, letter for letter, the strings the double passes to note(), including the
// spelling Insterstitial.
const std::vector<std::string> surface = {"BannerGoster",         "BannerGizle",           "BannerReklamAl",
                                          "InsterstitialGoster",  "InterstitialHazirMi",   "InterstitialReklamAl",
                                          "RewardedReklamGoster", "RewardedReklamHazirMi", "RewardedReklamAl"};

TEST(AdsNoManager, EveryCallIsHarmlessQueriesAreFalseAndNoRewardIsPaid) {
    TestWorld w;
    ASSERT_FALSE(ReklamScript::instance.get());
    int rewards = 0;
    std::vector<bool> answers;
    call_everything(rewards, answers);
    w.seconds(15);  // longer than any show request could wait
    call_everything(rewards, answers);
    // Two passes with two queries each give four answers.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(w.errors(), 0u);
    EXPECT_TRUE(w.rt.log().entries().empty());
}

TEST(AdsWithManager, EachCallReachesTheManagerOnceAndItsAnswersComeBack) {
    TestWorld w;
    auto* manager = w.make_with<CountingAdvertManager>("Adverts");
    ReklamScript::instance = engine::Ref<AdvertManager>(manager);

    int rewards = 0;
    std::vector<bool> answers;
    call_everything(rewards, answers);
    // Counted before the extra queries below, which would raise both query counts to 2.
    for (const std::string& op : surface) EXPECT_EQ(manager->count(op), 1) << op;
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));

    manager->ready = false;
    EXPECT_FALSE(ReklamScript::InterstitialHazirMi());
    EXPECT_FALSE(ReklamScript::RewardedReklamHazirMi());

    EXPECT_EQ(rewards, 0);  // handed over, paid only when the manager says so
    // Each payment runs the stored receiver once, whatever the reward holds, so the counter goes
    // from 0 to 1.
    manager->pay(Reward{"coins", 5});
    EXPECT_EQ(rewards, 1);
}

TEST(AdsWithManager, AManagerThatIsGoneCountsAsNone) {
    TestWorld w;
    auto* manager = w.make_with<CountingAdvertManager>("Adverts");
    ReklamScript::instance = engine::Ref<AdvertManager>(manager);
    w.rt.destroy(&manager->game_object());  // a manager removing itself: gone at once

    int rewards = 0;
    std::vector<bool> answers;
    call_everything(rewards, answers);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    w.frames(2);  // freed; the handle must not revive on a reused slot
    // A second manager may take the freed place; it was not assigned to instance, so it must not
    // answer.
    w.make_with<CountingAdvertManager>("Other");
    call_everything(rewards, answers);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(rewards, 0);
}

// The handle is static and outlives the world it was set in, so a new world has to begin with it
// empty.
TEST(AdsInstance, StartsEmptyInEveryRun) {
    {
        TestWorld first;
        ReklamScript::instance = engine::Ref<AdvertManager>(first.make_with<CountingAdvertManager>("Adverts"));
        ASSERT_TRUE(ReklamScript::instance.get());
    }
    TestWorld second;
    EXPECT_FALSE(ReklamScript::instance.get());
}

}  // namespace
