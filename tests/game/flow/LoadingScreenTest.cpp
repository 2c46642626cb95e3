/*
 * Checks the loading screen that covers a scene change: it fades in, lets the new scene activate
 * once the bar is full and the load is ready, fades out over that scene and then deactivates
 * itself. One instance is kept in a static handle and reused, so several tests start a second
 * change on the same screen at different points of the first. Times are measured on the real
 * clock, which keeps running when the screen sets the time scale to 0. Failures are covered as
 * well: no network, an unknown scene, missing images and a missing template.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/flow/FlowWorld.hpp"
#include "game/flow/LoadingScreen.hpp"
#include "support/TestWorld.hpp"

using steppe_test::FlowWorld;
using steppe_test::TestWorld;

namespace {

constexpr double frame = TestWorld::frame;

// The images whose alpha is checked together when the screen is created; the pointers stay null
// for parts that are not set.
std::array<engine::Graphic*, 6> faded(const LoadingScreen& s) {
    return {s.panel.get(), s.horse.get(), s.text.get(), s.logo.get(), s.loadbar.get(), s.loadbarin.get()};
}

TEST(FlowLoadingScreen, IsBuiltFromTheTemplateOnFirstUseAndKeptForTheRun) {
    FlowWorld f;
    ASSERT_EQ(f.screen(), nullptr);

    LoadingScreen::LoadScene("OpenDungeon");
    LoadingScreen* s = f.screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->game_object().name(), "LoadingScreen");
    EXPECT_TRUE(s->game_object().persistent());
    EXPECT_TRUE(s->game_object().active_in_hierarchy());
    // On creation the bar is empty and every faded image transparent, its colour otherwise kept.
    EXPECT_EQ(s->LoadBar, 0.0f);
    for (engine::Graphic* g : faded(*s)) {
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->color.a, 0.0f) << g->describe();
    }
    // Only the alpha was cleared; the caption keeps its own colour from the template.
    EXPECT_EQ(s->text->color, (engine::Color{1.0f, 0.85f, 0.4f, 0.0f}));

    // The helper returns -1 on a timeout, so a positive result means that the scene really
    // changed.
    ASSERT_GT(f.until_scene_leaves("OpenWorld", 2.0), 0);
    f.w.seconds(2);
    EXPECT_EQ(f.scene(), "OpenDungeon");
    // Finished means inactive and not destroyed, which is what lets the same object serve the next
    // change.
    EXPECT_TRUE(s->alive());
    EXPECT_FALSE(s->game_object().active_in_hierarchy());

    LoadingScreen::LoadScene("OpenHunting");  // the same screen serves the next change
    EXPECT_EQ(f.screen(), s);
    EXPECT_TRUE(s->game_object().active_in_hierarchy());
    f.w.seconds(3);
    EXPECT_EQ(f.scene(), "OpenHunting");
    EXPECT_EQ(f.w.rt.find_objects_of_type<LoadingScreen>(true).size(), 1u);
    EXPECT_EQ(f.w.errors(), 0u);
}

struct FadeInCase {
    float speed;
    double load_seconds;
    double activates_at;  // max(1 / speed, load_seconds)
};

TEST(FlowLoadingScreen, BarShowsTheFadeInAndTheSceneActivatesWhenTheBarIsFullAndTheLoadDone) {
    const FadeInCase cases[] = {
        {1.25f, 0.5, 0.8},  // the default: the load is ready first, the bar decides
        {1.25f, 0.0, 0.8},
        {1.25f, 1.5, 1.5},  // a slow load: the full bar stays up until it is ready
        {2.5f, 0.2, 0.4},
    };
    for (const FadeInCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + ", load " + std::to_string(c.load_seconds));
        FlowWorld f;
        f.w.rt.scenes().load_seconds = c.load_seconds;
        LoadingScreen::LoadScene("OpenDungeon");
        LoadingScreen* s = f.screen();
        // Set after the call but before the first frame, so the whole fade runs at this speed.
        s->animationSpeed = c.speed;

        const double start = f.now();
        double activated = -1;
        while (f.now() - start < c.activates_at + 0.5) {
            f.w.frames(1);
            const double t = f.now() - start;
            const float fill = s->loadbarin->color.a;
            // Leaves before the checks below, since from the activating frame on the formula for
            // the fade in need not hold.
            if (f.scene() == "OpenDungeon") {
                activated = t;
                break;
            }
            // With a 1.5 s load the alpha climbs to about 1.25 * 1.5 = 1.9 while LoadBar stops at
            // 1, so the bar's width stays at full size.
            EXPECT_NEAR(fill, c.speed * t, 1e-3);  // rises past 1: not capped
            EXPECT_NEAR(s->panel->color.a, fill, 1e-6);
            EXPECT_FLOAT_EQ(s->LoadBar, std::min(fill, 1.0f));
            EXPECT_EQ(s->bar->transform().local_scale(), glm::vec3(s->LoadBar, 1.0f, 1.0f));
        }
        // Strict on the early side, as the scene must not appear before both conditions hold; the
        // late side allows one and a half frames for stepping.
        EXPECT_GE(activated, c.activates_at - 1e-6);
        EXPECT_LE(activated, c.activates_at + 1.5 * frame);
        EXPECT_FLOAT_EQ(s->LoadBar, 1.0f);
    }
}

TEST(FlowLoadingScreen, FadeOutEndsWhenTheCaptionsAlphaReachesZero) {
    FlowWorld f;
    LoadingScreen::LoadScene("OpenDungeon");
    LoadingScreen* s = f.screen();
    // When the bar reaches 1 after 0.8 s the caption is at about 0.75. It then needs 0.75 / 1.25 =
    // 0.6 s to reach zero, and the bar still stands near 0.25, which is why the bound below is
    // 0.2.
    s->text->color.a = -0.25f;  // the caption runs a quarter behind the other images
    ASSERT_GT(f.until_scene_leaves("OpenWorld", 2.0), 0);
    const float caption_at_arrival = s->text->color.a;

    const double start = f.now();
    while (s->game_object().active_in_hierarchy() && f.now() - start < 2.0) {
        // Holds on each pass while the screen is still up, so the screen goes down in the very
        // frame in which the caption reaches zero.
        EXPECT_GT(s->text->color.a, 0.0f);
        f.w.frames(1);
    }
    EXPECT_FALSE(s->game_object().active_in_hierarchy());
    EXPECT_LE(s->text->color.a, 0.0f);
    EXPECT_GT(s->loadbarin->color.a, 0.2f);  // the caption decides, not the bar
    EXPECT_NEAR(f.now() - start, caption_at_arrival / 1.25f, 1.5 * frame);
    EXPECT_EQ(f.w.rt.time_scale(), 1.0);

    const float fill = s->loadbarin->color.a;
    f.w.seconds(1);  // inactive: nothing moves until the next change
    EXPECT_EQ(s->loadbarin->color.a, fill);
}

TEST(FlowLoadingScreen, ASecondChangeReplacesTheLoadInProgress) {
    FlowWorld f;
    f.w.rt.scenes().load_seconds = 1.0;
    LoadingScreen::LoadScene("OpenDungeon");
    LoadingScreen* s = f.screen();
    // The count has to land between 0.8 s, when the bar is full, and 1.0 s, when the load is
    // ready. A change to the frame length or to the speed would need a new number here.
    f.w.frames(55);  // bar full, activation allowed, load not ready yet
    // A shared copy, so the replaced load can still be examined after the screen has let go of it.
    const std::shared_ptr<engine::AsyncLoad> first = s->loadingProcess;
    ASSERT_TRUE(first->allow_scene_activation());
    const float fill = s->loadbarin->color.a;

    LoadingScreen::LoadScene("OpenHunting");
    EXPECT_NE(s->loadingProcess, first);
    EXPECT_EQ(s->loadingProcess->scene(), "OpenHunting");
    // Permission is withdrawn from the replaced load; left in place, it could still activate its
    // scene once it was ready.
    EXPECT_FALSE(first->allow_scene_activation());

    f.w.frames(1);
    EXPECT_GT(s->loadbarin->color.a, fill);  // the fade goes on from where it was
    // One frame is enough because the alpha is already past 1, so the new load does not wait for
    // another fade.
    EXPECT_TRUE(s->loadingProcess->allow_scene_activation());
    const double start = f.now();
    while (f.scene() == "OpenWorld" && f.now() - start < 2.0) f.w.frames(1);
    EXPECT_EQ(f.scene(), "OpenHunting");                     // the first scene never activates
    // The clock was read one frame after the call, hence 1.0 minus a frame.
    EXPECT_NEAR(f.now() - start, 1.0 - frame, 1.5 * frame);  // the new load counts from its own call
    f.w.seconds(3);
    EXPECT_EQ(f.scene(), "OpenHunting");
}

TEST(FlowLoadingScreen, AChangeDuringTheFadeOutFadesBackInFromWhereItWas) {
    FlowWorld f;
    LoadingScreen::LoadScene("OpenDungeon");
    LoadingScreen* s = f.screen();
    ASSERT_GT(f.until_scene_leaves("OpenWorld", 2.0), 0);
    // Enough frames to bring the bar clearly below 1 while the screen is still up.
    f.w.frames(12);
    const float fill = s->loadbarin->color.a;
    ASSERT_LT(fill, 1.0f);

    LoadingScreen::LoadScene("OpenHunting");
    f.w.frames(1);
    // One frame of fade in added to the level already reached: the fade neither jumps to full nor
    // starts again from 0.
    EXPECT_NEAR(s->loadbarin->color.a, fill + 1.25f * frame, 1e-4);
    EXPECT_GT(f.until_scene_leaves("OpenDungeon", 2.0), 0);
    EXPECT_EQ(f.scene(), "OpenHunting");
}

TEST(FlowLoadingScreen, WithoutNetworkTheNewSceneIsHeldAtTimeScaleZeroBehindTheNotice) {
    // Both ways into the offline state must end the same: the network missing all along, or lost
    // ten frames into the fade out.
    for (const bool lost_during_fade_out : {false, true}) {
        SCOPED_TRACE(lost_during_fade_out ? "lost during the fade-out" : "offline from the start");
        FlowWorld f;
        if (!lost_during_fade_out) f.w.rt.device().network = engine::NetworkReachability::NotReachable;
        LoadingScreen::LoadScene("OpenDungeon");
        LoadingScreen* s = f.screen();
        // The fade-in does not look at the network.
        const double arrival = f.until_scene_leaves("OpenWorld", 2.0);
        EXPECT_NEAR(arrival, 0.8, 1.5 * frame);
        if (lost_during_fade_out) {
            f.w.frames(10);
            EXPECT_EQ(f.w.rt.time_scale(), 1.0);
            EXPECT_FALSE(s->NotConnected->active_self());
            f.w.rt.device().network = engine::NetworkReachability::NotReachable;
        }
        f.w.frames(1);
        EXPECT_EQ(f.w.rt.time_scale(), 0.0);
        EXPECT_TRUE(s->NotConnected->active_in_hierarchy());
        EXPECT_FALSE(s->horse->enabled());

        const float fill = s->loadbarin->color.a;
        // Game time follows the time scale, so it must not advance while the screen holds the
        // scene, although three real seconds go by.
        const double game_time = f.w.rt.time();
        f.w.seconds(3);
        EXPECT_EQ(s->loadbarin->color.a, fill);
        EXPECT_EQ(f.w.rt.time(), game_time);  // the new scene stands still
        EXPECT_TRUE(s->game_object().active_in_hierarchy());

        f.w.rt.device().network = engine::NetworkReachability::ViaCarrier;  // any reachability will do
        f.w.frames(1);
        EXPECT_EQ(f.w.rt.time_scale(), 1.0);
        EXPECT_FALSE(s->NotConnected->active_self());
        EXPECT_TRUE(s->horse->enabled());
        // A whole fade out takes 0.8 s, so one second covers whatever was left when the network
        // came back.
        f.w.seconds(1);
        EXPECT_FALSE(s->game_object().active_in_hierarchy());
        EXPECT_EQ(f.scene(), "OpenDungeon");
    }
}

TEST(FlowLoadingScreen, EachActivationShowsOneOfTheThreeBackgrounds) {
    FlowWorld f;
    LoadingScreen::LoadScene("OpenDungeon");
    LoadingScreen* s = f.screen();
    const std::set<std::string> backgrounds = {s->bg1.name, s->bg2.name, s->bg3.name};
    ASSERT_EQ(backgrounds.size(), 3u);
    std::set<std::string> seen;
    // Activation picks the picture at once, so no frames are needed between toggles. If the three
    // are equally likely, the chance that 60 picks miss one of them is below one in a billion.
    for (int i = 0; i < 60; ++i) {
        s->game_object().set_active(false);
        s->game_object().set_active(true);
        seen.insert(s->panel->sprite.name);
    }
    EXPECT_EQ(seen, backgrounds);

    const std::string shown = s->panel->sprite.name;
    LoadingScreen::LoadScene("OpenHunting");  // already active: not activated again
    f.w.frames(30);
    EXPECT_EQ(s->panel->sprite.name, shown);
}

TEST(FlowLoadingScreen, AnUnsetBackgroundLeavesThePanelAsItWas) {
    FlowWorld f;
    LoadingScreen::LoadScene("OpenDungeon");
    LoadingScreen* s = f.screen();
    s->bg2 = {};
    // Gives the panel a known picture first. The activation above may have shown the second
    // background, and an unset pick would then leave that one in place and add it to the set.
    s->panel->sprite = s->bg1;
    std::set<std::string> seen;
    for (int i = 0; i < 60; ++i) {
        s->game_object().set_active(false);
        s->game_object().set_active(true);
        seen.insert(s->panel->sprite.name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{s->bg1.name, s->bg3.name}));
}

TEST(FlowLoadingScreen, AFailedLoadFadesAwayOverTheSceneThatStayed) {
    FlowWorld f;
    // Announces the error before it is raised, and stays in scope until the test ends.
    auto expected = f.w.expect_error("no scene named 'NoSuchScene'");
    LoadingScreen::LoadScene("NoSuchScene");
    // Already logged by the call itself, before any frame has run.
    EXPECT_EQ(f.w.errors(), 1u);
    EXPECT_TRUE(f.w.logged("NoSuchScene"));
    f.w.frames(1);
    EXPECT_FALSE(f.screen()->game_object().active_in_hierarchy());
    f.w.seconds(1);
    EXPECT_EQ(f.scene(), "OpenWorld");

    LoadingScreen::LoadScene("OpenDungeon");  // and the next change works as usual
    EXPECT_GT(f.until_scene_leaves("OpenWorld", 2.0), 0);
    EXPECT_EQ(f.scene(), "OpenDungeon");
}

TEST(FlowLoadingScreen, WithoutItsImagesItStillCoversTheChangeOnItsOwnFadeLevel) {
    FlowWorld f;
    engine::GameObject* bare = f.w.make("BareScreen");
    f.w.rt.keep_across_scenes(bare);
    // With the handle already set, LoadScene uses this bare component and does not build the
    // template.
    LoadingScreen::instance = engine::Ref<LoadingScreen>(bare->add_component<LoadingScreen>());

    LoadingScreen::LoadScene("OpenDungeon");
    // No image holds an alpha here, so matching the usual 0.8 s shows that the component keeps a
    // fade level of its own.
    EXPECT_NEAR(f.until_scene_leaves("OpenWorld", 2.0), 0.8, 1.5 * frame);
    EXPECT_FLOAT_EQ(f.screen()->LoadBar, 1.0f);
    const double start = f.now();
    while (bare->active_self() && f.now() - start < 2.0) f.w.frames(1);
    EXPECT_NEAR(f.now() - start, 0.8, 1.5 * frame);
    EXPECT_FALSE(bare->active_self());
    EXPECT_EQ(f.w.errors(), 0u);
}

TEST(FlowLoadingScreen, WithoutItsTemplateNothingIsShownAndTheErrorSaysWhy) {
    // Unlike FlowWorld, this world has no content directory set, so the template cannot be found.
    TestWorld w;  // no content at all
    auto expected = w.expect_error("LoadingScreen.json: no such template");
    LoadingScreen::LoadScene("Menu");
    EXPECT_EQ(LoadingScreen::instance.get().get(), nullptr);
    EXPECT_EQ(w.errors(), 1u);
    EXPECT_TRUE(w.logged("LoadingScreen"));
    // Stepping on after the failed call shows that it left nothing behind that breaks later
    // frames.
    w.frames(5);
}

}  // namespace
