// The window, headless: SDL's dummy video driver and the software renderer, pixels read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Png.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "game/flow/menu/Choosen.hpp"
#include "host/Cli.hpp"
#include "host/Host.hpp"
#include "support/TestWorld.hpp"
#include "window/GameWindow.hpp"
#include "window/WindowSession.hpp"

namespace window_test {

using steppe::window::FrameInput;
using steppe::window::GameWindow;
using steppe::window::UiItem;

using window_support::centre;
using window_support::rgb;
using window_support::Session;

// The first frame lays out the UI, so it has to run before an item can be looked up or a pixel
// read. The click then goes through the window's own input path, and the test judges it by the
// state of the game component, not by the picture.
TEST(GameWindow, MenuButtonIsDrawnAtItsRectangleAndAClickReachesChoosen) {
    Session s("Menu");
    s.window.frame({});
    const UiItem* sag = s.item("FrontEnd/Heroes/Sag");
    ASSERT_NE(sag, nullptr);
    EXPECT_FALSE(sag->automatic);  // laid out by its RectTransform, not in a panel list
    const engine::Picture before = s.window.pixels();
    ASSERT_EQ(before.width, 960);
    // The button's face (below its sprite label) differs from the world behind it.
    const glm::vec2 face = centre(*sag) + glm::vec2(sag->rect.size.x * 0.3f, 0.0f);
    EXPECT_NE(rgb(before.pixel(int(face.x), int(face.y))), rgb(engine::top_down_background));
    s.keep("menu");

    auto* choosen = s.rt().find_object_of_type<Choosen>();
    ASSERT_NE(choosen, nullptr);
    // The hero shown at the start is not assumed: the flag is kept before the click and has to be
    // the opposite after it, in whichever direction that goes.
    const bool harkelan_first = choosen->Harkelan;
    s.click(centre(*sag));
    EXPECT_NE(choosen->Harkelan, harkelan_first) << "the click on Sag did not browse the heroes";
    // Browsing moves from one hero to another, so at least one of the three flags must still be
    // set afterwards.
    EXPECT_TRUE(choosen->Dravo || choosen->Belkar || choosen->Harkelan);
}

// With follow set before the first frame, the camera centres on the hero, so the expected pixel is
// known without knowing where the level places it.
TEST(GameWindow, ThePlayerIsDrawnInThePlayersColourAtItsPosition) {
    Session s("Level1");
    s.window.camera().follow = true;
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    const glm::vec3 p = hero->transform().position();
    // The view looks down on the ground, so x and z make the 2D point and the height y is dropped.
    const glm::vec2 at = s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
    EXPECT_NEAR(at.x, 480.0f, 1.0f);  // followed: the middle of the window
    const engine::Picture picture = s.window.pixels();
    EXPECT_EQ(rgb(picture.pixel(int(at.x), int(at.y))), rgb(engine::top_down_color(engine::TopDownKind::Player)));
    s.keep("level1");
}

// Each case hands over the full set of held keys, replacing the set before it. A key missing from
// the next set therefore counts as released, and no case needs an explicit key-up.
TEST(GameWindow, KeysDriveTheVirtualAxesAndButtonsUntilReleased) {
    Session s("Level1");
    // One set of held keys with the axes and buttons it must give. Opposite directions show as the
    // sign of an axis: "d" gives Horizontal 1, while "a" gives -1.
    struct Case {
        std::vector<std::string> keys;
        float horizontal, vertical;
        bool lt, rb, rt, sprint;
    };
    const Case cases[] = {
        {{"d"}, 1, 0, false, false, false, false},
        {{"a", "w"}, -1, 1, false, false, false, false},
        {{"left", "down", "left shift"}, -1, -1, false, false, false, true},
        {{"q", "e", "space"}, 0, 0, true, true, true, false},
        {{}, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        FrameInput in;
        in.keys_held = c.keys;
        s.window.handle(in);
        const engine::Input& input = s.rt().input();
        SCOPED_TRACE(testing::PrintToString(c.keys));
        EXPECT_EQ(input.axis("Horizontal"), c.horizontal);
        EXPECT_EQ(input.axis("Vertical"), c.vertical);
        EXPECT_EQ(input.button("LT"), c.lt);
        EXPECT_EQ(input.button("RB"), c.rb);
        EXPECT_EQ(input.button("RT"), c.rt);
        EXPECT_EQ(input.button("Sprint"), c.sprint);
        // The plain key state must be readable beside the virtual axes and buttons made from it.
        for (const std::string& k : c.keys) EXPECT_TRUE(input.key(k)) << k;
        // One step passes between cases, so each set is seen by the game before the next one
        // replaces it.
        s.window.advance(1);
    }
    // The last case holds nothing, so "d" from the first case must be gone by now.
    EXPECT_FALSE(s.rt().input().key("d"));
}

// Where no control lies under the pointer, its press becomes a touch in device coordinates. The
// press and the release are given as separate inputs with a step after each, so that the game sees
// both phases.
TEST(GameWindow, APointerOffTheUiIsFingerZeroOnTheDeviceScreen) {
    Session s("Level1");
    FrameInput down;
    // This is the middle of the 960 by 540 window, so the touch must land in the middle of the
    // device screen whatever resolution the device reports.
    down.pointer = {480, 270};
    down.pointer_pressed = down.pointer_held = true;
    s.window.handle(down);
    s.window.advance(1);
    ASSERT_EQ(s.rt().input().touch_count(), 1);
    const engine::Touch t = s.rt().input().touches()[0];
    EXPECT_EQ(t.finger, 0);
    const engine::Device& d = s.rt().device();
    EXPECT_NEAR(t.position.x, d.screen_width * 0.5f, 1.0f);
    EXPECT_NEAR(t.position.y, d.screen_height * 0.5f, 1.0f);
    FrameInput up;
    up.pointer = {480, 270};
    // A release carries neither pressed nor held, but it still needs the pointer's position.
    up.pointer_released = true;
    s.window.handle(up);
    s.window.advance(1);
    // The touch is still listed after the release's step, so the game can react to the Ended
    // phase.
    EXPECT_EQ(s.rt().input().touches()[0].phase, engine::TouchPhase::Ended);
}

// Speed changes how many fixed steps are taken for the time passed, not how long a step is. The
// frame count shows what was run, and steps_due shows what a given number of seconds would ask
// for.
TEST(GameWindow, PauseStepAndSpeedNeverTakeALargerStep) {
    Session s("Level1");
    const std::uint64_t start = s.rt().frame_count();
    s.window.set_paused(true);
    FrameInput idle;
    s.window.frame(idle);
    EXPECT_EQ(s.rt().frame_count(), start) << "a paused window stepped";
    FrameInput step;
    // A single step works while paused: the count goes up by exactly one and the window stays
    // paused.
    step.step_once = true;
    s.window.frame(step);
    EXPECT_EQ(s.rt().frame_count(), start + 1);
    // A whole second passes and still nothing is due, because the window is paused.
    EXPECT_EQ(s.window.steps_due(1.0), 0);

    s.window.set_paused(false);
    EXPECT_EQ(s.window.steps_per_second(), 60);
    // At 60 steps a second, 0.05 s makes 60 * 0.05 = 3 steps.
    EXPECT_EQ(s.window.steps_due(0.05), 3);
    FrameInput slower;
    // Two notches down take 60 steps a second to 15, so the 0.2 s below make 15 * 0.2 = 3 steps.
    slower.speed_change = -2;
    s.window.handle(slower);
    EXPECT_EQ(s.window.steps_per_second(), 15);
    EXPECT_EQ(s.window.steps_due(0.2), 3);
    // Ten seconds at 15 a second would be 150 steps, but one call gives no more than 8.
    EXPECT_EQ(s.window.steps_due(10.0), 8) << "a slow frame must not pile up steps";
}

TEST(GameWindow, SelectingAnObjectShowsItsPathAndTheStatsCountAgents) {
    Session s("Level1");
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    const glm::vec3 p = hero->transform().position();
    FrameInput pick;
    // The hero's ground position is turned into a window pixel by the camera that drew the last
    // frame, so the pick does not depend on where the view stands.
    pick.pointer = s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
    pick.select = true;
    s.window.frame(pick);
    EXPECT_FALSE(s.window.selected_path().empty());
    EXPECT_NE(s.window.stats_line().find("objects"), std::string::npos);
}

// A canvas built in code: widgets with RectTransforms at their anchored places, a slider dragged,
// an input field typed into.
TEST(GameWindow, RectTransformWidgetsSitWhereTheirAnchorsSayAndWork) {
    Session s("Level1", {});
    engine::Runtime& rt = s.rt();
    // The device screen is made as large as the window, so the canvas numbers below can be read
    // directly as window pixels.
    rt.device().screen_width = 960;
    rt.device().screen_height = 540;
    engine::GameObject* canvas = rt.create_object("TestCanvas");
    canvas->add_component<engine::Canvas>()->sort_order = 100;  // over the level's HUD
    canvas->add_component<engine::RectTransform>();
    engine::GameObject* bar = rt.create_object("Bar", canvas);
    auto* rect = bar->add_component<engine::RectTransform>();
    rect->anchor_min = rect->anchor_max = {0.0f, 1.0f};  // top-left corner
    // With the pivot in the same corner as the anchors, the anchored position is that of the bar's
    // own top-left corner.
    rect->pivot = {0.0f, 1.0f};
    // Canvas y grows upwards and window y downwards: 20 below the top edge is -20 here and 20 in
    // the laid-out rectangle.
    rect->anchored_position = {10.0f, -20.0f};
    rect->size_delta = {200.0f, 30.0f};
    auto* slider = bar->add_component<engine::Slider>();
    slider->max_value = 10.0f;
    engine::GameObject* name = rt.create_object("Name", canvas);
    auto* name_rect = name->add_component<engine::RectTransform>();
    // Only the size is set, so the field stays centred: (960 - 300) / 2 = 330 and (540 - 40) / 2 =
    // 250, the corner expected further down.
    name_rect->size_delta = {300.0f, 40.0f};
    auto* field = name->add_component<engine::InputField>();
    s.window.frame({});

    const UiItem* bar_item = s.item("TestCanvas/Bar");
    ASSERT_NE(bar_item, nullptr);
    EXPECT_FALSE(bar_item->automatic);
    EXPECT_EQ(bar_item->rect.min, glm::vec2(10.0f, 20.0f));
    EXPECT_EQ(bar_item->rect.size, glm::vec2(200.0f, 30.0f));

    FrameInput drag;
    // The bar starts at x = 10 and is 200 wide, so 150 along it is three quarters: 0.75 * 10 =
    // 7.5. The y of 35 is its middle, 20 + 30 / 2.
    drag.pointer = {10.0f + 150.0f, 35.0f};
    drag.pointer_pressed = drag.pointer_held = true;
    s.window.frame(drag);
    EXPECT_NEAR(slider->value(), 7.5f, 0.01f);
    // 50 of 200 is a quarter of the range, so the value becomes 2.5.
    s.click({10.0f + 50.0f, 35.0f});  // a plain click sets the value too
    EXPECT_NEAR(slider->value(), 2.5f, 0.01f);
    EXPECT_EQ(rt.input().touch_count(), 0) << "a control's press must not also touch the game";

    const UiItem* name_item = s.item("TestCanvas/Name");
    ASSERT_NE(name_item, nullptr);
    EXPECT_EQ(name_item->rect.min, glm::vec2(330.0f, 250.0f));
    // The click gives the field the focus; the text typed in the next frame goes there.
    s.click(centre(*name_item));
    FrameInput typing;
    typing.typed = "Ulfx";
    s.window.frame(typing);
    FrameInput fix;
    // Backspace and enter arrive in the same frame, and the deletion has to count before the text
    // is committed: "Ulfx" becomes "Ulf".
    fix.backspace = true;
    fix.enter = true;
    s.window.frame(fix);
    EXPECT_EQ(field->text, "Ulf");
    s.keep("widgets");
}

}  // namespace window_test

namespace window_test {

// A Dropdown opened by a click, an entry chosen by the next; a Toggle pressed as `tap` presses it.
TEST(GameWindow, ADropdownOpensBelowItselfAndAClickChoosesAnEntry) {
    Session s("Menu");
    s.window.frame({});
    engine::Dropdown* dropdown = nullptr;
    const UiItem* box = nullptr;
    // Takes the first laid-out dropdown that accepts input and has at least two options, as the
    // test needs an entry other than the first to choose.
    for (const UiItem& item : s.window.layout().items)
        if (auto* d = item.object->get_component<engine::Dropdown>();
            d && d->options.size() >= 2 && d->accepts_input()) {
            dropdown = d;
            box = &item;
            break;
        }
    if (!dropdown) {
        // The menu's settings panel may be hidden at start: build one.
        engine::GameObject* o = s.rt().create_object("TestDrop");
        o->add_component<engine::Canvas>()->sort_order = 100;
        dropdown = o->add_component<engine::Dropdown>();
        // The new object has no item until a frame has laid it out.
        s.window.frame({});
        box = s.item("TestDrop");
    }
    ASSERT_NE(box, nullptr);
    // A dropdown built here starts without enough entries, while one found in the menu already has
    // them.
    if (dropdown->options.size() < 2) dropdown->add_options({"low", "high"});
    // Starting from entry 0 makes the later value of 1 proof of the click.
    dropdown->set_value(0);
    // This is a copy, because box points into the window's layout and the clicks below run while
    // that layout is in use.
    const UiItem opened = *box;
    s.click(centre(opened));
    // Half the height leads from the centre to the box's lower edge, where the list begins. One
    // and a half rows further down is the middle of the second row, which is entry 1.
    s.click(centre(opened) + glm::vec2(0.0f, opened.rect.size.y * 0.5f + 1.5f * steppe::window::auto_row));
    EXPECT_EQ(dropdown->value(), 1);
    // Opens the list again, so that there is something for the outside click to close.
    s.click(centre(opened));
    s.click({-5.0f, -5.0f});  // a click elsewhere closes the list, choosing nothing
    EXPECT_EQ(dropdown->value(), 1);
}

// Finger events carry their own id and are passed on under it, apart from the pointer, which acts
// as finger 0.
TEST(GameWindow, TouchFingersReachTheGameAsFingersOneAndUp) {
    Session s("Level1");
    FrameInput down;
    down.fingers.push_back({1, {100.0f, 500.0f}, steppe::window::FingerEvent::Phase::Down});
    s.window.handle(down);
    s.window.advance(1);
    ASSERT_EQ(s.rt().input().touch_count(), 1);
    EXPECT_EQ(s.rt().input().touches()[0].finger, 1);
    FrameInput move;
    move.fingers.push_back({1, {110.0f, 500.0f}, steppe::window::FingerEvent::Phase::Move});
    s.window.handle(move);
    // No step runs between handling the move and this check: the touch is updated as soon as the
    // input is handled.
    EXPECT_EQ(s.rt().input().touches()[0].phase, engine::TouchPhase::Moved);
    // Only the direction is checked, since the length depends on the scale from window to device
    // pixels.
    EXPECT_GT(s.rt().input().touches()[0].delta.x, 0.0f);
}

TEST(PlayCommand, WindowAndConsoleExcludeEachOtherAndNoDisplayIsAClearError) {
    std::istringstream in;
    std::ostringstream out, err;
    EXPECT_EQ(steppe::host::run_cli({"play", "--window", "--console"}, in, out, err), steppe::host::status_usage);

    const std::filesystem::path save = std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "window" / "no-display.db";
    std::filesystem::create_directories(save.parent_path());
    // The values are copied into strings, because the pointers getenv returns may no longer hold
    // once the environment is changed.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    // Both variables have to go: with either one left, a window could still open on a machine that
    // has a desktop.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::ostringstream out2, err2;
    const int status =
        steppe::host::run_cli({"play", "--window", "--save", save.string(), "--scene", "Menu"}, in, out2, err2);
    // The environment belongs to the whole process, so it is put back before the results are
    // checked and later tests find it as it was.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_EQ(status, steppe::host::status_usage);
    EXPECT_NE(err2.str().find("--window: no window"), std::string::npos) << err2.str();
}

}  // namespace window_test

namespace window_test {

TEST(ViewCamera, ZoomKeepsThePointUnderThePointerAndPanDragsThePicture) {
    for (const float degrees : {0.0f, 90.0f, -135.0f}) {  // north-up, and turned with the camera
        SCOPED_TRACE(degrees);
        steppe::window::ViewCamera camera;
        camera.center = {10.0f, -5.0f};
        // 96 units over 960 pixels make 10 pixels a unit.
        camera.units_across = 96.0f;
        camera.heading = glm::radians(degrees);
        const int w = 960, h = 540;
        EXPECT_EQ(camera.to_pixel(camera.center, w, h), glm::vec2(480.0f, 270.0f));
        const glm::vec2 pointers[] = {{0.0f, 0.0f}, {700.0f, 100.0f}, {480.0f, 539.0f}};
        // The zooms build on one another with the same camera, so each pointer is tested from the
        // centre and scale that the one before left.
        for (const glm::vec2 p : pointers) {
            const glm::vec2 before = camera.to_world(p, w, h);
            camera.zoom_at(p, 0.5f, w, h);
            const glm::vec2 after = camera.to_world(p, w, h);
            EXPECT_NEAR(after.x, before.x, 1e-3f);
            EXPECT_NEAR(after.y, before.y, 1e-3f);
        }
        // The factor is far too small to be applied in full, so the scale must stop exactly at its
        // lower limit.
        camera.zoom_at({0, 0}, 1e-6f, w, h);
        EXPECT_EQ(camera.units_across, steppe::window::ViewCamera::min_units);
        // The clamp above left the closest zoom; the pan is tested at the ordinary scale again.
        camera.units_across = 96.0f;
        const glm::vec2 grabbed = camera.to_world({100.0f, 100.0f}, w, h);
        camera.pan_pixels({50.0f, -20.0f}, w);
        // The point grabbed at (100, 100) is dragged by (50, -20), so it must now lie under (150,
        // 80).
        const glm::vec2 moved = camera.to_world({150.0f, 80.0f}, w, h);
        EXPECT_NEAR(moved.x, grabbed.x, 1e-3f);
        EXPECT_NEAR(moved.y, grabbed.y, 1e-3f);
        EXPECT_FALSE(camera.follow) << "a pan stops following";
        const engine::TopDownWindow view = camera.window(w, h);
        // The ground shown has the window's proportions, 540 / 960 = 0.5625, or the picture would
        // be stretched.
        EXPECT_NEAR((view.max.y - view.min.y) / (view.max.x - view.min.x), 540.0f / 960.0f, 1e-4f);
    }
}

// Under a turn the heading points up the window and its right hand to the right; a pixel and its
// world point map onto each other both ways.
TEST(ViewCamera, ATurnedViewShowsTheHeadingUpAndMapsPixelsBothWays) {
    struct Case {
        float degrees;
        glm::vec2 up_the_window, to_the_right;  // ground directions
    };
    for (const Case c : {Case{90.0f, {1, 0}, {0, -1}}, Case{180.0f, {0, -1}, {-1, 0}}, Case{-90.0f, {-1, 0}, {0, 1}}}) {
        SCOPED_TRACE(c.degrees);
        steppe::window::ViewCamera camera;
        camera.center = {-30.0f, 12.0f};
        camera.units_across = 48.0f;  // 20 pixels a metre at 960 across
        camera.heading = glm::radians(c.degrees);
        const int w = 960, h = 540;
        // 5 m at 20 pixels a metre is 100 pixels, so the point ahead lies at y = 270 - 100 and the
        // one to the right at x = 480 + 100.
        const glm::vec2 ahead = camera.to_pixel(camera.center + c.up_the_window * 5.0f, w, h);
        EXPECT_NEAR(ahead.x, 480.0f, 1e-3f);
        EXPECT_NEAR(ahead.y, 270.0f - 100.0f, 1e-3f);
        const glm::vec2 right = camera.to_pixel(camera.center + c.to_the_right * 5.0f, w, h);
        EXPECT_NEAR(right.x, 580.0f, 1e-3f);
        EXPECT_NEAR(right.y, 270.0f, 1e-3f);
        // Window y grows downwards, so a direction pointing up the window is (0, -1).
        const glm::vec2 facing = camera.screen_direction(c.up_the_window);
        EXPECT_NEAR(facing.x, 0.0f, 1e-5f);
        EXPECT_NEAR(facing.y, -1.0f, 1e-5f);
        for (const glm::vec2 p : {glm::vec2(0.0f, 0.0f), glm::vec2(959.0f, 17.0f), glm::vec2(333.0f, 539.0f)}) {
            const glm::vec2 back = camera.to_pixel(camera.to_world(p, w, h), w, h);
            // At this scale a pixel is 0.05 m, so the tolerance of 0.01 pixel is half a millimetre
            // on the ground.
            EXPECT_NEAR(back.x, p.x, 1e-2f);
            EXPECT_NEAR(back.y, p.y, 1e-2f);
        }
        const glm::vec2 world{-41.5f, 3.25f};
        const glm::vec2 again = camera.to_world(camera.to_pixel(world, w, h), w, h);
        EXPECT_NEAR(again.x, world.x, 1e-3f);
        EXPECT_NEAR(again.y, world.y, 1e-3f);
    }
}

}  // namespace window_test

namespace window_test {

// A full-screen image (as the loading screen's curtain) hides the world, and fades out with its
// drawn alpha.
TEST(GameWindow, AnImageCoversTheWorldInItsColourAndFadesWithItsDrawnAlpha) {
    Session s("Level1", {.designer = false});
    engine::GameObject* curtain = s.rt().create_object("Curtain");
    curtain->add_component<engine::Canvas>()->sort_order = 100;
    auto* image = curtain->add_component<engine::Image>();
    image->color = {1.0f, 0.0f, 0.0f, 1.0f};
    // Paused, the world behind the curtain stays the same, so the three pictures can be compared
    // at one pixel.
    s.window.set_paused(true);
    s.window.frame({});
    EXPECT_EQ(s.window.pixels().pixel(700, 400), 0xFF0000FFu);
    // A duration of 0 puts the new alpha in place at once, so the next frame already shows it.
    image->cross_fade_alpha(0.5f, 0.0f, true);
    s.window.frame({});
    const std::uint32_t half = s.window.pixels().pixel(700, 400);
    // Fully faded, the curtain leaves the bare world, whose colour is the reference for the
    // half-faded pixel.
    image->cross_fade_alpha(0.0f, 0.0f, true);
    s.window.frame({});
    const std::uint32_t world = s.window.pixels().pixel(700, 400);
    EXPECT_NE(rgb(world), 0xFF0000FFu);
    // A pixel holds red in its highest byte, then green, blue and alpha: shift 24 gives red and
    // shift 16 green.
    const auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    EXPECT_NEAR(channel(half, 24), (255 + channel(world, 24)) / 2, 3);  // red over the world, half and half
    // Pure red adds no green, so half of the world's green is left; the tolerance of 3 takes up
    // rounding.
    EXPECT_NEAR(channel(half, 16), channel(world, 16) / 2, 3);
    s.keep("faded");
}

}  // namespace window_test
