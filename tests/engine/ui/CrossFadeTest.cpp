/*
 * Checks how Image fades its drawn alpha over time while its colour stays as set. cross_fade_alpha
 * gives a target, a duration and a choice of scaled or unscaled time; the world is then stepped by
 * exact frame lengths and drawn_alpha() is compared after them. A table covers the timing rules,
 * and separate tests cover replacing, cancelling and pausing a fade. The last test uses a second
 * component to start a fade from inside a frame, where update order matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// One row of the table. frames and expected are paired by index, and the test loops over frames,
// so expected needs at least as many entries.
struct FadeCase {
    const char* name;
    double time_scale;
    bool ignore_time_scale;
    float target;
    float duration;
    float at_once;                // drawn alpha right after the call
    std::vector<double> frames;   // real seconds of each following frame
    std::vector<float> expected;  // drawn alpha after each of them
};

// Progress is frame time, multiplied by the time scale for a scaled fade, over the duration. In
// "half time scale" a 1.0 s frame counts as 0.5 s of a 2 s fade, a quarter of the way from 1 to 0,
// hence 0.75.
const std::vector<FadeCase> fade_cases = {
    {"scaled, linear to the end",
     1,
     false,
     0.0f,
     1.0f,
     1.0f,
     {0.25, 0.25, 0.25, 0.25, 0.25},
     {0.75f, 0.5f, 0.25f, 0.0f, 0.0f}},
    {"scaled holds at time scale 0", 0, false, 0.0f, 1.0f, 1.0f, {0.5, 0.5, 3.0}, {1.0f, 1.0f, 1.0f}},
    {"unscaled goes on at time scale 0", 0, true, 0.0f, 1.0f, 1.0f, {0.5, 0.25, 0.25}, {0.5f, 0.25f, 0.0f}},
    {"scaled runs twice as fast at time scale 2", 2, false, 0.0f, 1.0f, 1.0f, {0.25, 0.25}, {0.5f, 0.0f}},
    {"unscaled ignores time scale 2", 2, true, 0.0f, 1.0f, 1.0f, {0.25}, {0.75f}},
    {"half time scale", 0.5, false, 0.0f, 2.0f, 1.0f, {1.0, 1.0}, {0.75f, 0.5f}},
    {"upwards past 1 is not clamped", 1, false, 2.0f, 1.0f, 1.0f, {0.5, 0.5}, {1.5f, 2.0f}},
    {"a frame longer than the fade ends it", 1, false, 0.25f, 1.0f, 1.0f, {5.0}, {0.25f}},
    {"zero duration sets at once", 1, false, 0.3f, 0.0f, 0.3f, {0.5}, {0.3f}},
    {"negative duration sets at once", 0, true, 0.6f, -1.0f, 0.6f, {0.5}, {0.6f}},
};

class UiCrossFade : public ::testing::Test {
protected:
    void SetUp() override {
        image = world.make_with<Image>("Splash");
        image->color = tint;
        world.frames(1);  // started: updates run from the next frame on
    }
    TestWorld world;
    Image* image = nullptr;
    // Its alpha of 0.8 differs from the drawn alphas expected in the table, so a fade that wrote
    // into the colour, or a drawn alpha that included it, would show up.
    const Color tint{0.2f, 0.4f, 0.6f, 0.8f};
};

TEST_F(UiCrossFade, DrawnAlphaFollowsTheFadeAndLeavesTheColour) {
    for (const FadeCase& c : fade_cases) {
        SCOPED_TRACE(c.name);
        // The image is shared by the rows, so the zero duration puts the alpha back to 1 at once,
        // whatever time scale the previous row left.
        image->cross_fade_alpha(1.0f, 0.0f, true);  // back to fully drawn
        world.rt.set_time_scale(c.time_scale);
        image->cross_fade_alpha(c.target, c.duration, c.ignore_time_scale);
        EXPECT_NEAR(image->drawn_alpha(), c.at_once, 1e-5f);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            world.rt.step(c.frames[i]);
            EXPECT_NEAR(image->drawn_alpha(), c.expected[i], 1e-5f) << "after frame " << i + 1;
        }
        EXPECT_EQ(image->color, tint);
    }
    EXPECT_EQ(world.errors(), 0u);
}

// The second fade starts from the 0.5 reached so far and has its own full second: after half of it
// the alpha is 0.5 + 0.5 * 0.5 = 0.75.
TEST_F(UiCrossFade, SecondFadeReplacesTheFirstFromWhereItGot) {
    image->cross_fade_alpha(0.0f, 1.0f, false);
    world.rt.step(0.5);
    ASSERT_NEAR(image->drawn_alpha(), 0.5f, 1e-5f);

    image->cross_fade_alpha(1.0f, 1.0f, true);
    EXPECT_NEAR(image->drawn_alpha(), 0.5f, 1e-5f);
    world.rt.set_time_scale(0);  // the first fade (scaled) would now stand still; the second is unscaled
    world.rt.step(0.5);
    EXPECT_NEAR(image->drawn_alpha(), 0.75f, 1e-5f);
    world.rt.step(0.5);
    EXPECT_NEAR(image->drawn_alpha(), 1.0f, 1e-5f);
    EXPECT_FALSE(image->fading());
}

TEST_F(UiCrossFade, InstantFadeCancelsARunningOne) {
    image->cross_fade_alpha(0.0f, 1.0f, false);
    world.rt.step(0.25);
    image->cross_fade_alpha(0.9f, 0.0f, false);
    EXPECT_FALSE(image->fading());
    // Had the first fade kept running, 0.75 s of its one second would have passed here and the
    // alpha would be 0.25 instead of 0.9.
    world.rt.step(0.5);
    EXPECT_NEAR(image->drawn_alpha(), 0.9f, 1e-5f);
}

TEST_F(UiCrossFade, ColourChangesDuringAFadeAreKept) {
    image->cross_fade_alpha(0.0f, 1.0f, false);
    world.rt.step(0.5);
    image->color = Color::blue();
    world.rt.step(0.25);
    EXPECT_EQ(image->color, Color::blue());
    EXPECT_NEAR(image->drawn_alpha(), 0.25f, 1e-5f);
}

// Time spent disabled or inactive is not made up later. Four frames of 0.25 s pass, but two of
// them are held, so the fade ends at 0.5 and not at 0.
TEST_F(UiCrossFade, HoldsWhileDisabledOrInactive) {
    image->cross_fade_alpha(0.0f, 1.0f, true);
    world.rt.step(0.25);
    image->set_enabled(false);
    world.rt.step(0.25);
    EXPECT_NEAR(image->drawn_alpha(), 0.75f, 1e-5f);
    image->set_enabled(true);
    image->game_object().set_active(false);
    world.rt.step(0.25);
    EXPECT_NEAR(image->drawn_alpha(), 0.75f, 1e-5f);
    image->game_object().set_active(true);
    world.rt.step(0.25);
    EXPECT_NEAR(image->drawn_alpha(), 0.5f, 1e-5f);
}

// Starts a fade on its target from its own update, which runs before the target's.
class FadeStarter : public Component {
public:
    Ref<Image> target;
    bool armed = false;
    void update() override {
        if (!armed || !target) return;
        // Disarmed before the call so that the fade starts once; left armed, it would be restarted
        // in every update.
        armed = false;
        target->cross_fade_alpha(0.0f, 1.0f, false);
    }
};

TEST(UiCrossFadeInFrame, AFadeStartedEarlierInAFrameFirstAdvancesInTheNext) {
    TestWorld world;
    auto* starter = world.make_with<FadeStarter>("Starter");  // made first, so updated first
    auto* image = world.make_with<Image>("Splash");
    starter->target = image;
    // Gets both components through their first frame, so that the starter's update really runs in
    // the next one.
    world.rt.step(0.25);
    starter->armed = true;
    world.rt.step(0.25);  // the fade starts here, before the image's update
    EXPECT_NEAR(image->drawn_alpha(), 1.0f, 1e-5f);
    world.rt.step(0.25);
    EXPECT_NEAR(image->drawn_alpha(), 0.75f, 1e-5f);
}

}  // namespace
