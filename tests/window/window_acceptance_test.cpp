// A person at the window, headless: the menu played with the pointer (the hero arrows, then a level
// button, until the level runs), and the hero walked in OpenWorld with the keys.
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "window/WindowSession.hpp"

namespace window_acceptance_test {

using steppe::window::FrameInput;
using window_support::centre;
using window_support::Session;

bool active(Session& s, const char* path) {
    const engine::GameObject* o = s.rt().find_path(path);
    return o && o->active_in_hierarchy();
}

// Clicks the widget at `path` where the window drew it.
void click_widget(Session& s, const std::string& path) {
    const steppe::window::UiItem* item = s.item(path);
    ASSERT_NE(item, nullptr) << path << " is not drawn";
    s.click(centre(*item));
}

TEST(WindowAcceptance, TheMenuIsPlayedWithThePointerUpToALevel) {
    Session s("Menu");
    s.window.frame({});
    ASSERT_TRUE(active(s, "FrontEnd/Turntable/Harkelans"));
    click_widget(s, "FrontEnd/Heroes/Sag");
    EXPECT_TRUE(active(s, "FrontEnd/Turntable/Dravos"));
    EXPECT_FALSE(active(s, "FrontEnd/Turntable/Harkelans"));
    click_widget(s, "FrontEnd/Heroes/Sol");
    EXPECT_TRUE(active(s, "FrontEnd/Turntable/Harkelans"));

    click_widget(s, "Canvas/LevelSelect/Level1");
    for (int i = 0; i < 600 && s.rt().scenes().active_scene() != "Level1"; ++i)
        s.window.advance(1);  // the loading screen
    EXPECT_EQ(s.rt().scenes().active_scene(), "Level1");
    EXPECT_EQ(s.take_lines(), (std::vector<std::string>{"tap FrontEnd/Heroes/Sag", "tap FrontEnd/Heroes/Sol",
                                                        "tap Canvas/LevelSelect/Level1"}));
    s.window.frame({});
    s.keep("menu_to_level1");
}

TEST(WindowAcceptance, TheKeysWalkTheHeroInOpenWorldTheWayTheyPoint) {
    Session s("OpenWorld", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    // The keys steer relative to the main camera's heading, flattened onto the ground.
    glm::vec3 forward(0.0f, 0.0f, 1.0f);
    if (const engine::Camera* camera = engine::Camera::main(s.rt())) forward = camera->transform().forward();
    forward.y = 0.0f;
    forward = glm::normalize(forward);
    const glm::vec3 right(forward.z, 0.0f, -forward.x);
    struct Case {
        const char* key;
        glm::vec3 way;
    };
    const Case cases[] = {{"w", forward}, {"d", right}};
    for (const Case& c : cases) {
        const glm::vec3 from = hero->transform().position();
        FrameInput held;
        held.keys_held = {c.key};
        for (int i = 0; i < 30; ++i) {
            s.window.handle(held);  // as the interactive loop does; drawn once at the end
            s.window.advance(1);
        }
        s.window.frame({});  // let go
        const glm::vec3 moved = hero->transform().position() - from;
        EXPECT_GT(glm::dot(moved, c.way), 1.0f) << c.key << " moved the hero by " << moved.x << " " << moved.z;
        EXPECT_LT(std::abs(glm::dot(moved, glm::vec3(c.way.z, 0.0f, -c.way.x))), 0.5f) << c.key << " went sideways";
    }
    EXPECT_TRUE(s.take_lines().empty()) << "keys are input, never command lines";
    s.keep("openworld_walk");
}

}  // namespace window_acceptance_test
