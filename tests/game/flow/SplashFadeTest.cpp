#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Image.hpp"
#include "game/flow/FlowWorld.hpp"
#include "game/flow/LoadingScreen.hpp"
#include "game/flow/SplashFade.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace {

// The splash picture's drawn alpha at game time t, the sequence having started in the first frame.
float expected_alpha(double t) {
    const double started = TestWorld::frame;  // FadeIn runs when the component starts
    const double fade_out = 2.5 + started;    // the first frame after the 2.5 s wait
    if (t < fade_out) return static_cast<float>(std::min(1.0, (t - started) / 1.5));
    return static_cast<float>(std::max(0.0, 1.0 - (t - fade_out) / 3.4));
}

TEST(FlowSplashFade, FadesThePictureInAndOutThenLoadsTheMenuDirectly) {
    steppe_test::FlowWorld f("Splash");  // one frame stepped: the sequence has begun
    const engine::Ref<engine::Image> picture(f.w.rt.find_path("Canvas/SplashImage")->get_component<engine::Image>());
    EXPECT_EQ(picture->drawn_alpha(), 0.0f);  // at once, before any fade

    double left_at = -1;
    while (f.now() < 7.0) {
        f.w.frames(1);
        if (f.scene() != "Splash") {
            left_at = f.w.rt.time();
            break;
        }
        // Within one frame's worth of fade: where a wait ends is a matter of rounding.
        EXPECT_NEAR(picture->drawn_alpha(), expected_alpha(f.w.rt.time()), 0.012) << "at " << f.w.rt.time();
    }
    // 2.5 s shown + 3.35 s fading, counted from the first frame.
    EXPECT_NEAR(left_at, 5.85 + TestWorld::frame, 1.5 * TestWorld::frame);
    EXPECT_EQ(f.scene(), "Menu");
    EXPECT_EQ(LoadingScreen::instance.get().get(), nullptr);  // not through the loading screen
    EXPECT_FALSE(picture);
    EXPECT_EQ(f.w.errors(), 0u);
}

TEST(FlowSplashFade, TheSequenceCountsScaledTime) {
    steppe_test::FlowWorld f("Splash");
    f.w.rt.set_time_scale(0);
    f.w.seconds(10);
    EXPECT_EQ(f.scene(), "Splash");
    f.w.rt.set_time_scale(2);
    f.w.seconds(2.9);
    EXPECT_EQ(f.scene(), "Splash");
    f.w.seconds(0.1);
    EXPECT_EQ(f.scene(), "Menu");
}

TEST(FlowSplashFade, WithNothingSetItRunsItsCourseQuietly) {
    TestWorld w;
    w.make_with<SplashFade>("Splash");
    w.seconds(12);
    EXPECT_EQ(w.errors(), 0u);
    EXPECT_TRUE(w.rt.log().entries().empty());
}

}  // namespace
