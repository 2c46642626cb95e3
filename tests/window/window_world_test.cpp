// The world as a player sees it in OpenWorld: a capture zone's circle on the ground with its
// progress growing round it while the player stands in it, and a talker's words in a bubble
// over them.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "platform/Horse.hpp"
#include "window/WindowSession.hpp"
#include "window/WorldLook.hpp"

namespace window_world_test {

using steppe::window::FrameInput;
using window_support::rgb;
using window_support::Session;

constexpr std::uint32_t capture_colour = 0xE0A020FFu;  // the capture bar's look in the icon sheet

// The pixels of the colour on a circle of `radius` round `centre`, one a degree.
int on_circle(const engine::Picture& p, glm::vec2 centre, float radius, std::uint32_t colour) {
    int n = 0;
    for (int degree = 0; degree < 360; ++degree) {
        const float a = static_cast<float>(degree) * 3.14159265f / 180.0f;
        const glm::vec2 at = centre + glm::vec2(std::cos(a), std::sin(a)) * radius;
        n += rgb(p.pixel(static_cast<int>(at.x), static_cast<int>(at.y))) == colour;
    }
    return n;
}

TEST(WindowWorld, ACaptureZonesCircleShowsAndItsProgressArcGrowsWhileThePlayerStandsInIt) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    engine::GameObject* zone = s.rt().find_path("Zones/NorthCamp");
    ASSERT_TRUE(hero && zone);
    const glm::vec3 middle = zone->transform().position();
    const auto ring = [&] {  // the zone's circle in window pixels: its middle and radius
        const float px_per_m = static_cast<float>(s.window.width()) / s.window.camera().units_across;
        return std::pair{s.window.camera().to_pixel({middle.x, middle.z}, s.window.width(), s.window.height()),
                         7.0f * px_per_m};  // the camp's trigger is 14 m across
    };
    hero->transform().set_position(middle + glm::vec3(0.0f, 0.0f, -9.0f));  // outside, near
    for (int i = 0; i < 5; ++i) s.window.frame({});
    auto [at, r] = ring();
    int white = 0;
    const engine::Picture outside = s.window.pixels();
    for (int degree = 0; degree < 360; ++degree) {
        const float a = static_cast<float>(degree) * 3.14159265f / 180.0f;
        const glm::vec2 p = at + glm::vec2(std::cos(a), std::sin(a)) * (r - 1.5f);
        const std::uint32_t c = rgb(outside.pixel(static_cast<int>(p.x), static_cast<int>(p.y)));
        white += (c >> 24) > 200 && ((c >> 16) & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200;
    }
    EXPECT_GT(white, 120) << "the zone's circle is not drawn round it";
    EXPECT_LT(on_circle(outside, at, r - 6.5f, capture_colour), 5) << "progress before the player is in";

    hero->transform().set_position(middle);
    std::vector<int> arcs;
    for (int second = 1; second <= 9; ++second) {
        for (int i = 0; i < 60; ++i) s.window.frame({});
        if (second % 3 == 0) {
            std::tie(at, r) = ring();
            arcs.push_back(on_circle(s.window.pixels(), at, r - 6.5f, capture_colour));
        }
    }
    s.keep("world_capture_zone");
    ASSERT_EQ(arcs.size(), 3u);
    // It grows round the circle as the capture goes on (some of it lies under the HUD).
    EXPECT_GT(arcs[0], 30) << "no arc after 3 s";
    EXPECT_GT(arcs[1], arcs[0] + 40);
    EXPECT_GT(arcs[2], arcs[1] + 40);
}

// Dark pixels in the band above a screen point, where a bubble over a figure there lies.
int dark_above(const engine::Picture& p, glm::vec2 at) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - 110; y < static_cast<int>(at.y) - 40; ++y)
        for (int x = static_cast<int>(at.x) - 120; x < static_cast<int>(at.x) + 120; ++x) {
            const std::uint32_t c = rgb(p.pixel(x, y));
            n += (c >> 24) < 60 && ((c >> 16) & 0xFF) < 60 && ((c >> 8) & 0xFF) < 70;
        }
    return n;
}

TEST(WindowWorld, ATalkersWordsShowInABubbleOverThem) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    engine::GameObject* smith = s.rt().find_path("Town/Smith");
    engine::GameObject* subtitle = s.rt().find_path("Town/TownCanvas/Subtitle");
    ASSERT_TRUE(hero && smith && subtitle);
    const auto talker = [&] {
        const glm::vec3 p = smith->transform().position();
        return s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
    };
    engine::Text* said = subtitle->get_component<engine::Text>();
    ASSERT_TRUE(said->plain_text().empty());
    hero->transform().set_position(smith->transform().position() + glm::vec3(0.0f, 0.0f, -1.5f));  // in its ring
    for (int i = 0; i < 10; ++i) s.window.frame({});
    ASSERT_FALSE(said->plain_text().empty()) << "the smith said nothing";
    s.keep("world_speech");
    const int speaking = dark_above(s.window.pixels(), talker());
    // The same view with the words gone: no bubble.
    said->set_text("");
    s.window.frame({});
    EXPECT_GT(speaking, dark_above(s.window.pixels(), talker()) + 2000) << "no bubble over the smith";
}

// Each kind of figure in OpenWorld is drawn in its own colour where it stands, so a player tells
// a wolf from a soldier, a deer from a bear, a walker from a talker at a glance.
TEST(WindowWorld, EachKindOfFigureShowsInItsOwnColourWhereItStands) {
    Session s("OpenWorld", {.designer = false});
    s.window.set_paused(true);
    s.window.frame({});
    using steppe::window::Look;
    struct Case {
        const char* path;
        Look look;
    };
    const Case cases[] = {
        {"Wildlife/Bozkurt", Look::Wolf}, {"Wildlife/Bear", Look::Bear},
        {"Wildlife/Deer1", Look::Deer},   {"Wildlife/Eagle2", Look::Eagle},
        {"Allies/Ally1", Look::Ally},     {"Town/Walkers/Walker1", Look::Walker},
        {"Town/Elder", Look::Talker},     {"Harbour/Boats/Boat0", Look::Boat},
        {"Horse", Look::Horse},           {"Zones/Outpost/Guard1", Look::Enemy},
    };
    // Things that are no figures: signposts, a door, and the town's sign label, which is UI.
    const std::pair<const char*, Look> others[] = {
        {"Zones/Signs/FordSign", Look::Sign},         {"Zones/FortGate/Trigger", Look::Door},
        {"Town/TownCanvas/Sign", Look::None},         {"Zones/Scenery/Tree1", Look::Tree},
        {"Zones/Scenery/Longhouse1", Look::Building}, {"Zones/Scenery/FortWallNorth", Look::None}};
    // A blow's effects are drawn as a spark and a splash, not as the grey box of their bounds.
    for (const auto& [name, look] : {std::pair{"HitEffect", Look::Spark}, std::pair{"SoldierBlood", Look::Blood}}) {
        const engine::GameObject* effect = s.rt().instantiate(name);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(steppe::window::look_of(*effect), look) << name;
    }
    for (const auto& [path, look] : others) {
        const engine::GameObject* o = s.rt().find_path(path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_EQ(steppe::window::look_of(*o), look) << path;
    }
    for (const Case& c : cases) {
        engine::GameObject* o = s.rt().find_path(c.path);
        ASSERT_NE(o, nullptr) << c.path;
        EXPECT_EQ(steppe::window::look_of(*o), c.look) << c.path;
        const glm::vec3 p = o->transform().position();
        s.window.camera().follow = false;
        s.window.camera().center = {p.x, p.z};
        s.window.frame({});
        const glm::vec2 at = s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
        const std::uint32_t colour = rgb(steppe::window::look_colour(c.look));
        const engine::Picture picture = s.window.pixels();
        int n = 0;  // within two metres, an eagle's body high above its shadow included
        const int reach =
            static_cast<int>(2.0f * static_cast<float>(s.window.width()) / s.window.camera().units_across);
        for (int y = static_cast<int>(at.y) - 2 * reach; y < static_cast<int>(at.y) + reach; ++y)
            for (int x = static_cast<int>(at.x) - reach; x < static_cast<int>(at.x) + reach; ++x)
                n += rgb(picture.pixel(x, y)) == colour;
        EXPECT_GT(n, 20) << c.path << " is not drawn in its colour";
        const std::string name = c.path;
        s.keep("world_look_" + name.substr(name.rfind('/') + 1));
    }
}

// The pixels of `colour` within `metres` of a world point, in the window's picture now.
int near_point(Session& s, const glm::vec3& p, float metres, std::uint32_t colour) {
    const engine::Picture picture = s.window.pixels();
    const glm::vec2 at = s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
    const int reach = static_cast<int>(metres * static_cast<float>(s.window.width()) / s.window.camera().units_across);
    int n = 0;
    for (int y = static_cast<int>(at.y) - reach; y < static_cast<int>(at.y) + reach; ++y)
        for (int x = static_cast<int>(at.x) - reach; x < static_cast<int>(at.x) + reach; ++x)
            n += rgb(picture.pixel(x, y)) == colour;
    return n;
}

// A horse shows whether it is ridden: a gold blanket under its rider, bare leather without one.
TEST(WindowWorld, AHorseShowsWhetherItIsRidden) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    engine::GameObject* horse = s.rt().find_path("Horse");
    ASSERT_TRUE(hero && horse);
    auto* mount = horse->get_component<platform::Horse>();
    ASSERT_NE(mount, nullptr);
    constexpr std::uint32_t blanket = 0xE8C040FFu, leather = 0x4A2A14FFu;
    hero->transform().set_position(horse->transform().position() + glm::vec3(2.0f, 0.0f, 0.0f));
    s.window.frame({});
    EXPECT_EQ(near_point(s, horse->transform().position(), 1.0f, blanket), 0);
    EXPECT_GT(near_point(s, horse->transform().position(), 1.0f, leather), 20) << "no saddle on the horse";
    mount->Mount();
    ASSERT_TRUE(mount->mounted());
    s.window.frame({});
    s.keep("world_ridden_horse");
    // The rider sits over the middle of the blanket; its edges show round them.
    EXPECT_GT(near_point(s, horse->transform().position(), 1.5f, blanket), 10) << "no blanket under the rider";
}

// A door is a wooden board where its leaf stands, and a signpost a board on a post.
TEST(WindowWorld, DoorsAndSignpostsAreDrawnAsWhatTheyAre) {
    Session s("OpenWorld", {.designer = false});
    s.window.set_paused(true);
    s.window.frame({});
    s.window.camera().follow = false;
    const struct {
        const char* path;
        std::uint32_t wood;
    } cases[] = {{"Zones/FortGate/Leaf", 0x9A6A3AFFu}, {"Zones/Signs/FortSign", 0xD8B07AFFu}};
    for (const auto& c : cases) {
        const engine::GameObject* o = s.rt().find_path(c.path);
        ASSERT_NE(o, nullptr) << c.path;
        const glm::vec3 p = o->transform().position();
        s.window.camera().center = {p.x, p.z};
        s.window.frame({});
        EXPECT_GT(near_point(s, p, 1.0f, c.wood), 40) << c.path << " is not drawn";
    }
    s.keep("world_fort_gate");
}

// How many pixels differ between two pictures within `reach` pixels of `at`.
int changed_near(const engine::Picture& a, const engine::Picture& b, glm::vec2 at, int reach) {
    int n = 0;
    for (int y = static_cast<int>(at.y) - reach; y < static_cast<int>(at.y) + reach; ++y)
        for (int x = static_cast<int>(at.x) - reach; x < static_cast<int>(at.x) + reach; ++x)
            n += rgb(a.pixel(x, y)) != rgb(b.pixel(x, y));
    return n;
}

// A pickup lying in the world shows as its icon, bobbing; once taken it is gone.
TEST(WindowWorld, APickupIsAnIconThatBobsWhereItLies) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* box = s.rt().find_path("GoldPickup/GoldBox");
    ASSERT_NE(box, nullptr);
    const glm::vec3 p = box->transform().position();
    s.rt().find_with_tag("Player")->transform().set_position(p + glm::vec3(0.0f, 0.0f, 6.0f));  // out of the way
    s.window.camera().follow = false;
    s.window.camera().center = {p.x + 4.0f, p.z - 3.0f};  // clear of the HUD's buttons
    s.window.frame({});
    const glm::vec2 at = s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
    const engine::Picture first = s.window.pixels();
    for (int i = 0; i < 15; ++i) s.window.frame({});
    const engine::Picture later = s.window.pixels();
    s.keep("world_pickup");
    box->set_active(false);
    s.window.frame({});
    const engine::Picture taken = s.window.pixels();
    EXPECT_GT(changed_near(later, taken, at, 24), 150) << "no icon where the pickup lies";
    EXPECT_GT(changed_near(first, later, at, 24), 20) << "the icon does not bob";
}

}  // namespace window_world_test
