/*
 * Follows a fishing visit from start to end: the player is moved in and out of a trigger,
 * StartFishing is called directly, and the bar, the button and the final event are read back. Spot
 * builds that scene and records the game time of each firing, which the countdown tests compare
 * with the time taken just before StartFishing. The test of the drawn times uses bare runtimes
 * with different seeds instead. The last test covers a separate component that closes its result
 * panel after a delay.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "support/TestWorld.hpp"
#include "game/water/Fishing.hpp"
#include "game/water/FishingResultDisplay.hpp"

namespace fishing_test {

using engine::GameObject;

// A fishing spot (a 4 m trigger at the origin) with its hidden bar (0 to 100) and start button,
// and the player standing 20 m away. The final event counts its firings and their game times.
struct Spot {
    steppe_test::TestWorld w;
    Fishing* fishing = nullptr;
    engine::Slider* bar = nullptr;
    engine::Button* button = nullptr;
    GameObject* player = nullptr;
    std::vector<double> fired;

    // The seed reaches the runtime before anything is created, so a given seed repeats the same
    // countdown length.
    explicit Spot(std::uint64_t seed = 0) : w(options(seed)) {
        GameObject* spot = w.make("Spot");
        auto* area = spot->add_component<engine::BoxCollider>();
        area->size = {4, 4, 4};
        area->is_trigger = true;
        GameObject* b = w.make("Bar");
        bar = b->add_component<engine::Slider>();
        bar->max_value = 100.0f;
        b->set_active(false);
        GameObject* s = w.make("StartFishing");
        button = s->add_component<engine::Button>();
        s->set_active(false);
        fishing = spot->add_component<Fishing>();
        fishing->fishingCountDownSlider = bar;
        fishing->startFishingButton = button;
        // The listener captures this, so a Spot must stay where it was built and not be copied or
        // moved.
        fishing->finalEvent.add_listener([this] { fired.push_back(w.rt.time()); }).keep();
        player = w.make("Hero");
        player->set_tag("Player");
        player->add_component<engine::SphereCollider>()->radius = 0.4f;
        // Moves the player off the origin, where the trigger lies, before any frame has run.
        // Otherwise the fixture would begin with a visit.
        walk_out();
        w.frames(1);
    }
    static engine::RuntimeOptions options(std::uint64_t seed) {
        engine::RuntimeOptions o;
        o.seed = seed;
        return o;
    }
    // Setting the position is a jump, not a walk; the two frames let the trigger notice it and the
    // scripts react before the test looks.
    void walk_in() {
        player->transform().set_position({0, 0, 0});
        w.frames(2);
    }
    void walk_out() {
        player->transform().set_position({20, 0, 0});
        w.frames(2);
    }
    bool button_shown() const { return button->game_object().active_self(); }
    bool bar_shown() const { return bar->game_object().active_self(); }
};

TEST(FishingSpot, WalkingInShowsTheButtonAndStartingCountsDownWithTheButtonHidden) {
    Spot s;
    EXPECT_FALSE(s.button_shown());
    s.walk_in();
    EXPECT_TRUE(s.button_shown());
    EXPECT_FALSE(s.bar_shown());
    s.fishing->StartFishing();
    EXPECT_FALSE(s.button_shown());
    EXPECT_TRUE(s.bar_shown());
    EXPECT_EQ(s.bar->value(), 0.0f);
    // Less than the shortest countdown of 10 seconds, so the bar must be part of the way whatever
    // was drawn.
    s.w.seconds(5);
    EXPECT_GT(s.bar->value(), 0.0f);
    EXPECT_LT(s.bar->value(), 100.0f);
}

TEST(FishingSpot, WalkingOutAtSecondNineHidesTheBarResetsItAndNeverFires) {
    Spot s;
    s.walk_in();
    s.fishing->StartFishing();
    // Nine seconds is still short of every possible countdown. With the 15 seconds below the total
    // passes 19, the longest, so a countdown that survived the exit would have fired by then.
    s.w.seconds(9);
    s.walk_out();
    EXPECT_FALSE(s.bar_shown());
    EXPECT_FALSE(s.button_shown());
    EXPECT_EQ(s.bar->value(), 0.0f);
    s.w.seconds(15);
    EXPECT_TRUE(s.fired.empty());
    EXPECT_EQ(s.bar->value(), 0.0f);
}

TEST(FishingSpot, ACompletedCountdownFiresOnceAfterItsTimeAndTheButtonWaitsForANewVisit) {
    Spot s(7);
    s.walk_in();
    const double started = s.w.rt.time();
    s.fishing->StartFishing();
    const float time = s.fishing->fishingTime;
    EXPECT_GE(time, 10.0f);
    EXPECT_LE(time, 19.0f);
    s.w.seconds(25);
    ASSERT_EQ(s.fired.size(), 1u);
    EXPECT_GE(s.fired[0] - started, time);
    // The event can only fire on a frame, so up to two frames of delay are allowed; 1e-9 absorbs
    // rounding in the time sum.
    EXPECT_LE(s.fired[0] - started, time + 2 * steppe_test::TestWorld::frame + 1e-9);
    EXPECT_FALSE(s.bar_shown());
    EXPECT_FALSE(s.button_shown());  // still standing in the spot
    s.w.seconds(5);
    EXPECT_FALSE(s.button_shown());
    s.walk_out();
    s.walk_in();
    EXPECT_TRUE(s.button_shown());
    EXPECT_EQ(s.fired.size(), 1u);
}

TEST(FishingSpot, StartingAgainDuringACountdownStartsItOverAndFiresOnce) {
    Spot s(3);
    s.walk_in();
    s.fishing->StartFishing();
    s.w.seconds(5);
    const double restarted = s.w.rt.time();
    s.fishing->StartFishing();
    // Read after the second start, since that is the countdown the firing is measured against.
    const float time = s.fishing->fishingTime;
    // Long enough for both: the first countdown would have at most 14 seconds left, so if it were
    // still running it would show up as a second firing.
    s.w.seconds(25);
    ASSERT_EQ(s.fired.size(), 1u);
    EXPECT_GE(s.fired[0] - restarted, time);
}

// The countdown's length is a whole number of seconds from 10 to 19, each about as likely: the
// first draw of 1,000 runs with different seeds.
TEST(FishingSpot, TheCountdownTimeIsAWholeNumberFrom10To19DrawnUniformly) {
    std::map<float, int> seen;
    const int runs = 1000;
    for (int seed = 0; seed < runs; ++seed) {
        engine::RuntimeOptions o;
        o.seed = static_cast<std::uint64_t>(seed);
        engine::Runtime rt(std::move(o));
        auto* fishing = rt.create_object("Spot")->add_component<Fishing>();
        // No slider, button or frame is needed here: the length is drawn inside the call itself.
        fishing->StartFishing();
        ++seen[fishing->fishingTime];
    }
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.begin()->first, 10.0f);
    EXPECT_EQ(seen.rbegin()->first, 19.0f);
    double chi2 = 0;
    for (const auto& [time, count] : seen) {
        EXPECT_EQ(time, std::floor(time));
        // 1,000 runs over ten values make 100 the expected count of each. A count of 110, for
        // example, adds 10 x 10 / 100 = 1.
        chi2 += (count - 100.0) * (count - 100.0) / 100.0;
    }
    EXPECT_LT(chi2, 27.9);  // 9 degrees of freedom, 0.1 % level: a fair draw passes
}

TEST(FishingResult, BothResultsCloseThePanelThreeSecondsLater) {
    for (const std::string op : {"Success", "FishingUnSuccessful"}) {
        SCOPED_TRACE(op);
        steppe_test::TestWorld w;
        GameObject* panel = w.make("Result");
        auto* result = panel->add_component<FishingResultDisplay>();
        w.frames(1);
        if (op == "Success") result->Success();
        else result->FishingUnSuccessful();
        panel->set_active(true);
        // The checks at 2.9 and 3.05 seconds close in on the three-second delay from both sides.
        w.seconds(2.9);
        EXPECT_TRUE(panel->active_self());
        w.seconds(0.15);
        EXPECT_FALSE(panel->active_self());
    }
}

}  // namespace fishing_test
