// The top-down picture: each kind of shape in its colour where it stands, north up, characters
// over scenery, and the PNG bytes a picture encodes to.
#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Transform.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Png.hpp"
#include "engine/render/TopDown.hpp"
#include "support/TestWorld.hpp"

namespace top_down_test {

using namespace engine;
using steppe_test::TestWorld;

struct Scene {
    TestWorld w;
    Scene() {
        box<NavGround>("Ground", {0, -0.5f, 0}, {40, 1, 40});
        box<NavBlockedArea>("Pond", {10, 0, 10}, {6, 2, 6});
        box<NavObstacle>("House", {-10, 1, 10}, {6, 2, 4});
        GameObject* hero = w.make("Hero");
        hero->set_tag("Player");
        hero->transform().set_position({-10, 0, -10});
        GameObject* soldier = w.make("Soldier");
        soldier->set_tag("Enemy");
        soldier->transform().set_position({10, 0, -10});
        soldier->add_component<CapsuleCollider>();
        GameObject* gate = w.make("Gate");
        gate->transform().set_position({0, 0, 10});
        auto* trigger = gate->add_component<BoxCollider>();
        trigger->is_trigger = true;
        trigger->size = {4, 2, 4};
        w.make("Torch")->add_component<Light>();  // at the origin
    }
    template <class T> void box(const char* name, const glm::vec3& at, const glm::vec3& size) {
        GameObject* o = w.make(name);
        o->transform().set_position(at);
        o->add_component<T>()->size = size;
    }
};

// The pixel at a world point of a picture drawn in `window`.
std::uint32_t at(const Picture& p, const TopDownWindow& window, float x, float z) {
    const float per_metre = static_cast<float>(p.width) / (window.max.x - window.min.x);
    return p.pixel(static_cast<int>((x - window.min.x) * per_metre), static_cast<int>((window.max.y - z) * per_metre));
}

TEST(TopDown, EachKindIsDrawnInItsColourWhereItStandsNorthUp) {
    Scene s;
    const TopDownWindow window = top_down_window(s.w.rt, 400, 200);
    const Picture p = draw_top_down(s.w.rt, 400, 200);
    ASSERT_EQ(p.width, 400);
    ASSERT_EQ(p.rgba.size(), 400u * 200u * 4u);
    // The window holds the whole ground and keeps metres square.
    EXPECT_LE(window.min.x, -20.0f);
    EXPECT_GE(window.max.y, 20.0f);
    EXPECT_NEAR((window.max.x - window.min.x) / (window.max.y - window.min.y), 2.0f, 1e-4f);
    struct Case {
        const char* what;
        float x, z;
        TopDownKind kind;
    };
    const Case cases[] = {
        {"open ground", -5, -15, TopDownKind::Ground}, {"the pond", 10, 10, TopDownKind::Water},
        {"the house", -10, 10, TopDownKind::Scenery},  {"the player", -10, -10, TopDownKind::Player},
        {"the enemy", 10, -10, TopDownKind::Enemy},    {"the torch", 0, 0, TopDownKind::Light},
    };
    for (const Case& c : cases) EXPECT_EQ(at(p, window, c.x, c.z), top_down_color(c.kind)) << c.what;
    // A trigger is half transparent: neither the ground's colour nor its own.
    const std::uint32_t gate = at(p, window, 0, 10);
    EXPECT_NE(gate, top_down_color(TopDownKind::Ground));
    EXPECT_NE(gate, top_down_color(TopDownKind::Trigger));
    EXPECT_EQ(at(p, window, window.min.x + 0.1f, window.max.y - 0.1f), top_down_background);
}

// Water reads as water: sand just outside its edge, lighter shallows just inside, deep water in
// the middle; a pond narrower than its two shallows is shallow all through.
TEST(TopDown, WaterHasASandyShoreAndShallowsRoundItsDeepMiddle) {
    Scene s;
    s.box<NavBlockedArea>("Puddle", {-15, 0, 15}, {2, 2, 2});
    const TopDownWindow window = top_down_window(s.w.rt, 800, 400);
    const Picture p = draw_top_down(s.w.rt, 800, 400);
    const float edge = 13.0f;  // the pond's east edge (6 m wide round x = 10)
    struct Case {
        const char* what;
        float x, z;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"the deep middle", 10, 10, top_down_color(TopDownKind::Water)},
        {"the shallows", edge - 0.5f, 10, top_down_shallows},
        {"the shore", edge + 0.4f, 10, top_down_shore},
        {"the ground beyond", edge + 2.0f, 10, top_down_color(TopDownKind::Ground)},
        {"a small puddle's middle", -15, 15, top_down_shallows},
    };
    for (const Case& c : cases) EXPECT_EQ(at(p, window, c.x, c.z), c.colour) << c.what;
}

// A caller that draws characters and markers itself leaves them out of the picture, and the
// invisible triggers.
TEST(TopDown, LeftOutObjectsMarkersAndTriggersAreNotDrawn) {
    Scene s;
    GameObject* flag = s.w.make("Flag");
    flag->transform().set_position({0, 0, -15});
    const TypeInfo* marker = Registry::instance().find("MapMarker");  // the minimap's, registered by name
    ASSERT_NE(marker, nullptr);
    flag->add_component(*marker);
    const TopDownWindow window = top_down_window(s.w.rt, 400, 200);
    Picture p;
    draw_top_down(s.w.rt, 400, 200, window, p);
    EXPECT_EQ(at(p, window, 10, -10), top_down_color(TopDownKind::Enemy));
    EXPECT_EQ(at(p, window, 0, -15), top_down_color(TopDownKind::Marker));
    TopDownLayers layers;
    layers.leave_out = [](const GameObject& o) { return o.tag() == "Enemy"; };
    layers.markers = false;
    layers.triggers = false;
    draw_top_down(s.w.rt, 400, 200, window, p, layers);
    EXPECT_EQ(at(p, window, 10, -10), top_down_color(TopDownKind::Ground)) << "the enemy left out";
    EXPECT_EQ(at(p, window, 0, -15), top_down_color(TopDownKind::Ground)) << "the marker left out";
    EXPECT_EQ(at(p, window, 0, 10), top_down_color(TopDownKind::Ground)) << "the gate's trigger left out";
    EXPECT_EQ(at(p, window, -10, -10), top_down_color(TopDownKind::Player)) << "the rest still drawn";
}

// Drawing into a picture kept from an earlier frame: the same pixels as a new picture (nothing of
// the earlier frame shows through), in the buffer it already had.
TEST(TopDown, APictureDrawnIntoAgainMatchesANewOneAndKeepsItsBuffer) {
    Scene s;
    const TopDownWindow window = top_down_window(s.w.rt, 400, 200);
    Picture kept;
    kept.width = 500;
    kept.height = 300;
    kept.rgba.assign(500u * 300u * 4u, 0xAB);
    const std::uint8_t* buffer = kept.rgba.data();
    draw_top_down(s.w.rt, 400, 200, window, kept);
    EXPECT_EQ(kept.width, 400);
    EXPECT_EQ(kept.height, 200);
    EXPECT_EQ(kept.rgba, draw_top_down(s.w.rt, 400, 200, window).rgba);
    EXPECT_EQ(kept.rgba.data(), buffer) << "a large enough buffer must be reused";
    draw_top_down(s.w.rt, 0, 200, window, kept);
    EXPECT_EQ(kept.width, 0);
    EXPECT_TRUE(kept.rgba.empty());
}

TEST(TopDown, AnEmptySceneIsBackgroundAndABadSizeNoPicture) {
    TestWorld w;
    const Picture p = draw_top_down(w.rt, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(p.pixel(x, y), top_down_background);
    EXPECT_TRUE(draw_top_down(w.rt, 0, 8).rgba.empty());
    std::string error;
    EXPECT_TRUE(encode_png(Picture{}, error).empty());
    EXPECT_EQ(error, "the picture is empty");
    const std::vector<std::uint8_t> png = encode_png(p, error);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(png[19], 8);  // width 8, big-endian, in the header chunk
    EXPECT_EQ(png[23], 8);
}

}  // namespace top_down_test
