// The player's view turns with the camera's heading, headless: the heading points up the window,
// so "up" on the keys walks the hero up the screen whatever the heading, and the ground's picture
// under each pixel is the ground at that pixel's world point.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/TopDown.hpp"
#include "engine/scene/SceneManager.hpp"
#include "platform/MapMarker.hpp"
#include "window/WindowSession.hpp"

namespace window_turn_test {

using steppe::window::FrameInput;
using window_support::Session;

// The middle of the hero's white body within `box` (window pixels), or -1 when none shows there.
glm::vec2 hero_at(const engine::Picture& p, glm::ivec2 lo, glm::ivec2 hi) {
    glm::vec2 sum{0.0f};
    int n = 0;
    for (int y = lo.y; y < hi.y; ++y)
        for (int x = lo.x; x < hi.x; ++x)
            if ((p.pixel(x, y) >> 8) == 0xFFFFFFu) {
                sum += glm::vec2(static_cast<float>(x), static_cast<float>(y));
                ++n;
            }
    return n > 20 ? sum / static_cast<float>(n) : glm::vec2(-1.0f);
}

TEST(WindowTurn, UpWalksTheHeroUpTheScreenWhateverTheHeading) {
    struct Case {
        float degrees;
        glm::vec2 ground;  // which way the hero walks on the ground (x, z)
    };
    for (const Case c : {Case{0.0f, {0, 1}}, Case{90.0f, {1, 0}}, Case{-150.0f, {-0.5f, -0.866f}}}) {
        SCOPED_TRACE(c.degrees);
        Session s("Menu", {.width = 1280, .height = 720, .designer = false});
        s.rt().scenes().load_now("Level1");
        s.window.frame({});
        engine::Camera* camera = engine::Camera::main(s.rt());
        ASSERT_NE(camera, nullptr);
        camera->transform().set_euler_angles({0.0f, c.degrees, 0.0f});
        s.window.frame({});
        EXPECT_NEAR(glm::degrees(s.window.camera().heading), c.degrees, 0.01f);
        s.window.camera().follow = false;  // the view stays: the hero walks across it
        engine::GameObject& hero = *s.rt().find_with_tag("Player");
        const glm::vec3 start = hero.transform().position();
        const glm::vec2 box_lo{440, 60}, box_hi{840, 480};  // around the middle, clear of the HUD
        const glm::vec2 before = hero_at(s.window.pixels(), box_lo, box_hi);
        ASSERT_GE(before.x, 0.0f) << "the hero is not drawn in the middle";
        FrameInput up;
        up.keys_held = {"up"};
        for (int i = 0; i < 60; ++i) s.window.frame(up);
        s.window.frame({});
        const glm::vec3 end = hero.transform().position();
        const glm::vec2 walked{end.x - start.x, end.z - start.z};
        EXPECT_GT(glm::dot(walked, c.ground), 2.0f) << "the hero did not walk along the heading";
        const glm::vec2 after = hero_at(s.window.pixels(), box_lo, box_hi);
        ASSERT_GE(after.x, 0.0f) << "the hero walked out of the middle";
        EXPECT_LT(after.y - before.y, -90.0f) << "the hero did not walk up the screen";
        EXPECT_NEAR(after.x, before.x, 12.0f) << "the hero drifted sideways on the screen";
        const glm::vec2 drawn = s.window.camera().to_pixel({end.x, end.z}, 1280, 720);
        EXPECT_LT(glm::distance(drawn, after), 8.0f) << "the figure is not where the camera puts the hero";
        if (c.degrees == 90.0f) s.keep("turned_walk_up");
    }
}

// The turned picture shows, at each pixel, the ground that the north-up picture shows at that
// pixel's world point (to_world), so a click lands on what is drawn under it.
TEST(WindowTurn, TheTurnedGroundIsTheGroundUnderEachPixel) {
    Session s("OpenWorld", {.width = 480, .height = 270, .designer = false});
    steppe::window::ViewCamera camera = s.window.camera();
    camera.fit(s.rt(), 480, 270);
    camera.units_across *= 0.5f;
    for (const float degrees : {90.0f, 33.0f}) {
        SCOPED_TRACE(degrees);
        camera.heading = glm::radians(degrees);
        const engine::Picture turned = engine::draw_top_down(s.rt(), 480, 270, camera.window(480, 270));
        // North-up, the same scale, big enough for the turned window's corners.
        const int side = 560;
        const float half = camera.units_across / 480.0f * static_cast<float>(side) * 0.5f;
        const engine::TopDownWindow square{camera.center - glm::vec2(half), camera.center + glm::vec2(half)};
        const engine::Picture north = engine::draw_top_down(s.rt(), side, side, square);
        const float per_metre = static_cast<float>(side) / (2.0f * half);
        int same = 0, samples = 0, ground = 0;
        std::uint32_t first = 0;
        for (int y = 5; y < 270; y += 10)
            for (int x = 5; x < 480; x += 10, ++samples) {
                const glm::vec2 w =
                    camera.to_world({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}, 480, 270);
                const std::uint32_t want = north.pixel(static_cast<int>((w.x - square.min.x) * per_metre),
                                                       static_cast<int>((square.max.y - w.y) * per_metre));
                const std::uint32_t got = turned.pixel(x, y);
                same += got == want;
                if (samples == 0) first = got;
                ground += got != first;
            }
        EXPECT_GT(ground, samples / 20) << "the samples cover one colour only: nothing to compare";
        EXPECT_GE(same, samples * 97 / 100) << same << " of " << samples << " pixels show the ground under them";
    }
}

// Fitting the scene (F10) in a turned view keeps every corner of the scene's frame in the window.
TEST(WindowTurn, FittingATurnedViewShowsTheWholeScene) {
    Session s("OpenWorld", {.width = 960, .height = 540, .designer = false});
    const engine::TopDownWindow scene = engine::top_down_window(s.rt(), 960, 540);
    for (const float degrees : {0.0f, 30.0f, 90.0f, -120.0f}) {
        SCOPED_TRACE(degrees);
        steppe::window::ViewCamera camera;
        camera.heading = glm::radians(degrees);
        camera.fit(s.rt(), 960, 540);
        float reach = 0.0f;  // how near a corner comes to the window's edge, as a share of it
        for (const glm::vec2 corner :
             {scene.min, scene.max, glm::vec2(scene.min.x, scene.max.y), glm::vec2(scene.max.x, scene.min.y)}) {
            const glm::vec2 at = camera.to_pixel(corner, 960, 540);
            EXPECT_TRUE(at.x > -0.5f && at.y > -0.5f && at.x < 960.5f && at.y < 540.5f) << at.x << ", " << at.y;
            reach = std::max({reach, std::abs(at.x - 480.0f) / 480.0f, std::abs(at.y - 270.0f) / 270.0f});
        }
        EXPECT_GT(reach, 0.99f) << "the scene fits but does not fill the window";
    }
}

// The minimap pixel of a world point: it stays north-up, the whole scene framed as its picture is.
glm::vec2 on_map(Session& s, const glm::vec3& p) {
    const steppe::window::UiRect r = s.window.minimap_rect();
    const engine::TopDownWindow view =
        engine::top_down_window(s.rt(), static_cast<int>(r.size.x), static_cast<int>(r.size.y));
    return {r.min.x + (p.x - view.min.x) / (view.max.x - view.min.x) * r.size.x,
            r.min.y + (view.max.y - p.z) / (view.max.y - view.min.y) * r.size.y};
}

bool magenta(std::uint32_t c) {
    const int r = static_cast<int>(c >> 24), g = static_cast<int>((c >> 16) & 0xFF),
              b = static_cast<int>((c >> 8) & 0xFF);
    return r > 170 && b > 170 && g < 110;
}
bool gold(std::uint32_t c) { return (c >> 24) > 200 && ((c >> 16) & 0xFF) > 160 && ((c >> 8) & 0xFF) < 140; }

// An off-screen marker's pointer sits at the window's edge on the side the turned view puts it;
// the minimap keeps north up, its player's wedge pointing along the heading.
TEST(WindowTurn, EdgePointersFollowTheTurnAndTheMinimapStaysNorthUp) {
    struct Case {
        float degrees;
        glm::vec2 edge;   // where the pointer to a marker 40 m south of the hero sits
        glm::vec2 wedge;  // which way the minimap's wedge points (window pixels)
    };
    for (const Case c : {Case{0.0f, {640, 706}, {0, -1}}, Case{90.0f, {1266, 360}, {1, 0}}}) {
        SCOPED_TRACE(c.degrees);
        Session s("OpenWorld", {.width = 1280, .height = 720, .designer = false});
        s.window.set_paused(true);
        engine::GameObject& hero = *s.rt().find_with_tag("Player");
        engine::GameObject* flag = s.rt().create_object("Flag");
        flag->transform().set_position(hero.transform().position() + glm::vec3(0.0f, 0.0f, -40.0f));
        auto* marker = flag->add_component<platform::MapMarker>();
        engine::Camera::main(s.rt())->transform().set_euler_angles({0.0f, c.degrees, 0.0f});
        s.window.advance(1);
        const auto count_near = [&](glm::vec2 at, bool (*test)(std::uint32_t), int reach = 14) {
            const engine::Picture p = s.window.pixels();
            int n = 0;
            for (int y = static_cast<int>(at.y) - reach; y <= static_cast<int>(at.y) + reach; ++y)
                for (int x = static_cast<int>(at.x) - reach; x <= static_cast<int>(at.x) + reach; ++x)
                    n += test(p.pixel(x, y));
            return n;
        };
        s.window.frame({});
        const int with = count_near(c.edge, magenta);
        const glm::vec2 dot = on_map(s, hero.transform().position());
        EXPECT_GT(count_near(dot + c.wedge * 8.0f, gold, 2), 4) << "no wedge along the heading";
        EXPECT_EQ(count_near(dot - c.wedge * 8.0f, gold, 2), 0) << "the wedge points back";
        EXPECT_GT(count_near(on_map(s, flag->transform().position()), magenta), 4) << "the marker left its map place";
        if (c.degrees == 90.0f) s.keep("turned_edge_pointer");
        marker->hide();
        s.window.frame({});
        EXPECT_GT(with, count_near(c.edge, magenta) + 20) << "no pointer at the edge the turned view puts the marker";
    }
}

}  // namespace window_turn_test
