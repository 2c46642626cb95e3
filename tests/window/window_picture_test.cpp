// What the window draws over the world: the banner, the minimap with its dots, the designer's
// overlays and the selected object's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Text.hpp"
#include "platform/MapMarker.hpp"
#include "window/Overlay.hpp"
#include "window/WindowSession.hpp"

namespace window_picture_test {

using window_support::rgb;
using window_support::Session;

// The minimap pixel of a world point, as the window frames the scene in its minimap.
glm::ivec2 on_map(Session& s, const glm::vec3& p) {
    // Rectangle and view are worked out anew on each call, so a point is right only for the state
    // at that moment: move the objects and draw a frame before asking.
    const steppe::window::UiRect r = s.window.minimap_rect();
    const engine::TopDownWindow view =
        engine::top_down_window(s.rt(), static_cast<int>(r.size.x), static_cast<int>(r.size.y));
    // A point's share of the view becomes the same share of the minimap. z is turned over because
    // pixels count downwards while larger z lies higher on the map: with a view from z -50 to 50
    // in a map 100 pixels high starting at y 10, z 50 lands on 10 and z -50 on 110.
    return {static_cast<int>(r.min.x + (p.x - view.min.x) / (view.max.x - view.min.x) * r.size.x),
            static_cast<int>(r.min.y + (view.max.y - p.z) / (view.max.y - view.min.y) * r.size.y)};
}

std::uint32_t pixel(const engine::Picture& p, glm::ivec2 at) { return rgb(p.pixel(at.x, at.y)); }

TEST(GameWindowPicture, TheMinimapShowsThePlayerAndTheMarkersThatAreOnWhereTheyAreNow) {
    Session s("OpenWorld", {.designer = false});
    s.window.set_paused(true);
    engine::GameObject* flag = s.rt().create_object("Flag");
    flag->transform().set_position({-30.0f, 0.0f, -30.0f});
    auto* marker = flag->add_component<platform::MapMarker>();
    s.window.frame({});
    // Taken from the engine's own palette, so a change of colours there needs no change here.
    const std::uint32_t marker_colour = rgb(engine::top_down_color(engine::TopDownKind::Marker));
    const std::uint32_t player_colour = rgb(engine::top_down_color(engine::TopDownKind::Player));
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(pixel(s.window.pixels(), on_map(s, hero->transform().position())), player_colour);
    // Two pixels off the dot's centre: the dot's, not the scene picture's small marker disc.
    EXPECT_EQ(pixel(s.window.pixels(), on_map(s, flag->transform().position()) + glm::ivec2(2, 2)), marker_colour);

    // They follow their objects at once, whatever the scene picture below them.
    flag->transform().set_position({20.0f, 0.0f, -30.0f});
    // Both objects move before one frame is drawn, and their places are then asked for again, so a
    // dot left at the old position fails.
    hero->transform().set_position(hero->transform().position() + glm::vec3(0.0f, 0.0f, 25.0f));
    s.window.frame({});
    EXPECT_EQ(pixel(s.window.pixels(), on_map(s, flag->transform().position()) + glm::ivec2(2, 2)), marker_colour);
    EXPECT_EQ(pixel(s.window.pixels(), on_map(s, hero->transform().position())), player_colour);
    s.keep("minimap");
    marker->hide();
    s.window.frame({});
    // The object is still there and only its marker is hidden, so the same point has to lose the
    // colour.
    EXPECT_NE(pixel(s.window.pixels(), on_map(s, flag->transform().position()) + glm::ivec2(2, 2)), marker_colour)
        << "a marker switched off";
}

TEST(GameWindowPicture, TheBannerIsARedBarAcrossTheTopAboveTheMinimap) {
    Session s("OpenWorld", {.designer = false});
    s.window.set_paused(true);
    s.window.frame({});
    // Measured before the banner exists, as the mark the minimap's move is compared with.
    const float top_without = s.window.minimap_rect().min.y;
    // The spot must not be red beforehand, or finding red there later would prove nothing.
    EXPECT_NE(rgb(s.window.pixels().pixel(300, 3)), 0xC81E1EFFu);
    s.host.set_banner("the replay went its own way at frame 12");
    s.window.frame({});
    const engine::Picture p = s.window.pixels();
    // One point near the right edge and one 24 rows down at the left: together they show that the
    // bar spans the width and is deep enough for its text.
    EXPECT_EQ(rgb(p.pixel(s.window.width() - 3, 3)), 0xC81E1EFFu);
    EXPECT_EQ(rgb(p.pixel(2, 24)), 0xC81E1EFFu);
    bool white = false;
    // Any one white pixel in this strip will do, so the test does not depend on the shapes of the
    // letters or their exact places.
    for (int x = 8; x < 200 && !white; ++x)
        for (int y = 6; y < 22 && !white; ++y) white = rgb(p.pixel(x, y)) == 0xFFFFFFFFu;
    EXPECT_TRUE(white) << "the banner's text is white";
    EXPECT_GT(s.window.minimap_rect().min.y, top_without + 20.0f) << "the minimap moves below the bar";
    s.keep("banner");
}

// How many pixels differ between two pictures.
int changed(const engine::Picture& a, const engine::Picture& b) {
    // Pictures of different sizes have no matching pixels to compare, so all of the first one's
    // count as changed; this also keeps the loop from reading past the shorter one.
    if (a.rgba.size() != b.rgba.size()) return a.width * a.height;
    int n = 0;
    // Four bytes make a pixel. The joined comparison adds 0 or 1, so a pixel that differs in three
    // channels still counts once.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
        n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2] ||
             a.rgba[i + 3] != b.rgba[i + 3];
    return n;
}

TEST(GameWindowPicture, OverlaysAndTheOutlineDrawOverTheWorld) {
    Session s("OpenWorld", {.designer = false});
    s.window.set_paused(true);
    s.window.designer().minimap = false;
    s.window.frame({});
    // Every later picture is measured against this one, so nothing but the switch under test may
    // differ between them.
    const engine::Picture plain = s.window.pixels();
    // flag is a pointer to a member of Designer, which lets the table name a switch and the loop
    // turn it on and off through the window's own designer.
    struct Case {
        const char* what;
        bool steppe::window::Designer::*flag;
        int at_least;
    };
    const Case cases[] = {{"nav mesh", &steppe::window::Designer::nav_mesh, 500},
                          {"colliders", &steppe::window::Designer::colliders, 200}};
    for (const Case& c : cases) {
        s.window.designer().*c.flag = true;
        s.window.frame({});
        EXPECT_GT(changed(plain, s.window.pixels()), c.at_least) << c.what;
        if (c.flag == &steppe::window::Designer::nav_mesh) s.keep("nav_mesh");
        // Switched off before the next case, so that each count belongs to a single overlay.
        s.window.designer().*c.flag = false;
    }
    s.window.frame({});
    // Not one pixel may differ. This also shows that the paused world draws the same each time,
    // without which the counts above would mean little.
    EXPECT_EQ(changed(plain, s.window.pixels()), 0) << "overlays off: the world as it was";

    engine::GameObject* hero = s.rt().find_with_tag("Player");
    s.window.select(hero);
    s.window.frame({});
    EXPECT_GT(changed(plain, s.window.pixels()), 60) << "the selected object's outline";
}

// The rays of the latest frame: the window turns the physics' record on while the overlay is on.
TEST(GameWindowPicture, TheRaysOverlayDrawsTheLatestFramesCasts) {
    Session s("OpenWorld", {.designer = false});
    s.window.designer().minimap = false;
    s.window.designer().rays = true;
    // The frame comes before the cast because the window passes the switch on to the physics while
    // it runs one; a ray cast earlier would go unrecorded.
    s.window.frame({});
    EXPECT_TRUE(s.rt().system<engine::Physics>().recording_rays());
    s.window.set_paused(true);
    const engine::Physics& physics = s.rt().system<engine::Physics>();
    engine::RaycastHit hit;
    // Starting 15 to the left of the hero and 5 off in z, a ray of 30 along x passes beside the
    // hero and ends 15 to the right.
    const glm::vec3 from = s.rt().find_with_tag("Player")->transform().position() + glm::vec3(-15.0f, 0.5f, 5.0f);
    physics.raycast(from, {1.0f, 0.0f, 0.0f}, hit, 30.0f, 0u);  // hits nothing: the empty mask
    s.window.frame({});
    std::vector<steppe::window::Segment> segments;
    steppe::window::add_recorded_rays(s.rt(), segments);
    // The overlay is flat, so a segment holds x and z and the height of 0.5 is lost. Searching for
    // both ends picks this cast out from others recorded in the same frame.
    const auto ours = std::find_if(segments.begin(), segments.end(), [&](const steppe::window::Segment& r) {
        return r.a == glm::vec2(from.x, from.z) && r.b == glm::vec2(from.x + 30.0f, from.z);
    });
    EXPECT_NE(ours, segments.end()) << "the cast, from its origin to its reach";
    // The middle of the ray, level with the hero in x.
    const glm::vec2 mid = s.window.camera().to_pixel({from.x + 15.0f, from.z}, s.window.width(), s.window.height());
    bool drawn = false;
    // A line one row off through rounding is still accepted, hence the three rows.
    for (int dy = -1; dy <= 1; ++dy)
        drawn |= rgb(s.window.pixels().pixel(int(mid.x), int(mid.y) + dy)) == rgb(steppe::window::ray_miss_color);
    EXPECT_TRUE(drawn) << "the ray's line in the miss colour";
    s.window.designer().rays = false;
    // As with switching on, the record stops only when a frame has run with the overlay off.
    s.window.frame({});
    EXPECT_FALSE(s.rt().system<engine::Physics>().recording_rays());
}

}  // namespace window_picture_test

namespace window_picture_test {

// A text in Cyrillic and Turkish letters: with a font file it is drawn in its own glyphs, so it
// differs from a row of question marks; the built-in font draws both the same.
TEST(GameWindowPicture, AFontFileDrawsLettersBeyondLatin1) {
    // Without the font the whole test is skipped, the check of the bad file at the end included.
    const std::filesystem::path font = steppe::window::default_font_file();
    if (font.empty()) GTEST_SKIP() << "no DejaVu Sans on this machine";
    // How many pixels differ between the two texts, drawn in the font of `file`.
    const auto difference = [](const std::filesystem::path& file, const std::string& words, const std::string& marks) {
        // The font is an option of the session, so each one needs a session of its own. Both texts
        // are drawn in the same session, so only the words differ between the two pictures.
        Session s("Level1", {.designer = false, .font_file = file});
        s.window.set_paused(true);
        s.window.designer().minimap = false;
        engine::GameObject* sign = s.rt().create_object("Sign");
        // A high order puts the sign over the level's lower canvases, which could otherwise hide
        // the letters.
        sign->add_component<engine::Canvas>()->sort_order = 100;
        auto* text = sign->add_component<engine::Text>();
        text->text = words;
        s.window.frame({});
        const engine::Picture first = s.window.pixels();
        text->text = marks;
        s.window.frame({});
        return changed(first, s.window.pixels());
    };
    // The marks copy the shape of the words, five signs, a space and three signs, so a font that
    // replaces every unknown letter with a question mark draws the two alike.
    EXPECT_GT(difference(font, "Жизнь ğşı", "????? ???"), 20);
    // An empty path selects the built-in font, for which the pictures must be identical.
    EXPECT_EQ(difference({}, "Жизнь ğşı", "????? ???"), 0);

    const std::filesystem::path not_a_font =
        std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "window" / "not-a-font.ttf";
    std::filesystem::create_directories(not_a_font.parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // window tries to read it. Its folder has to exist first, since a stream creates none.
    std::ofstream(not_a_font) << "plain text, no glyphs here";
    std::ostringstream out, err;
    steppe::host::Output output(out, err, false);
    // Host and window are built by hand here so that the constructor's exception can be caught
    // around the window alone.
    steppe::host::Host host(Session::host_options("Level1", nullptr), output);
    try {
        steppe::window::GameWindow window(host, {.headless = true, .font_file = not_a_font});
        ADD_FAILURE() << "a text file was taken for a font";
    } catch (const steppe::window::WindowError& e) {
        // The message must name the file and what was expected of it. An exception of another type
        // is not caught here and fails the test as well.
        EXPECT_NE(std::string(e.what()).find("not-a-font.ttf: expected a TrueType or OpenType font"), std::string::npos)
            << e.what();
    }
}

}  // namespace window_picture_test
