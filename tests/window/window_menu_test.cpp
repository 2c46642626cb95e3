// A menu is a screen of UI, not a view of the world: no minimap over it, and its hero turns in the
// turntable area between the hero arrows, never over its buttons. The scenes of a world keep both.
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "window/WindowSession.hpp"

namespace window_menu_test {

using window_support::Session;

TEST(WindowMenu, OnlyAWorldInViewHasAMinimap) {
    struct Case {
        const char* scene;
        bool world;
    };
    for (const Case c : {Case{"Menu", false}, Case{"Level1", true}, Case{"OpenWorld", true}}) {
        Session s(c.scene, {.designer = false});
        s.window.frame({});
        EXPECT_EQ(s.window.world_in_view(), c.world) << c.scene;
        EXPECT_EQ(s.window.minimap_rect().size.x > 0.0f, c.world) << c.scene;
    }
}

TEST(WindowMenu, TheHeroIsDrawnInItsTurntableAreaAndNowhereElse) {
    Session s("Menu", {.designer = false});
    s.window.set_paused(true);
    s.window.frame({});
    const steppe::window::UiRect area = s.window.turntable_rect();
    const steppe::window::UiItem* left = s.item("FrontEnd/Heroes/Sol");
    const steppe::window::UiItem* right = s.item("FrontEnd/Heroes/Sag");
    ASSERT_TRUE(left && right);
    ASSERT_GT(area.size.x, 0.0f) << "no turntable area between the hero arrows";
    EXPECT_FLOAT_EQ(area.min.x, left->rect.max().x);
    EXPECT_FLOAT_EQ(area.max().x, right->rect.min.x);

    // What the hero adds to the picture lies in that area only.
    const engine::Picture with_hero = s.window.pixels();
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_TRUE(hero);
    hero->set_active(false);
    s.window.frame({});
    const engine::Picture without = s.window.pixels();
    int inside = 0, outside = 0;
    for (int y = 0; y < with_hero.height; ++y)
        for (int x = 0; x < with_hero.width; ++x) {
            if (with_hero.pixel(x, y) == without.pixel(x, y)) continue;
            (area.contains({float(x) + 0.5f, float(y) + 0.5f}) ? inside : outside)++;
        }
    EXPECT_GT(inside, 200) << "the hero's figure in its area";
    EXPECT_EQ(outside, 0) << "pixels of the hero outside its area";
}

}  // namespace window_menu_test
