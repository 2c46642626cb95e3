// The camera's heading turned by a finger on the screen's right half and by the look axis, at the
// stored sensitivity; the player's steering follows it.
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "game/base/Prefs.hpp"
#include "platform/Steering.hpp"
#include "platform/TouchLook.hpp"
#include "support/TestWorld.hpp"

using steppe_test::TestWorld;

namespace touch_look_test {

// Heading in degrees from +Z towards +X: a forward of (1, 0, 0) gives atan2(1, 0), which is 90.
float yaw(const engine::GameObject& o) {
    const glm::vec3 f = o.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(TouchLook, ARightHalfDragTurnsByItsTravelTimesTheStoredSensitivity) {
    struct Case {
        const char* what;
        float stored;  // < 0: no key
        glm::vec2 from;
        float travel;
        float turned;  // degrees, rightwards positive
    };
    const float screen = 1920.0f;
    for (const Case& c : std::vector<Case>{
             {"sensitivity 4, right half", 4.0f, {1500, 500}, 100.0f, 100 * 0.05f * 4},
             {"sensitivity 8, leftwards", 8.0f, {1200, 500}, -50.0f, -50 * 0.05f * 8},
             {"no key: the default 4", -1.0f, {1700, 300}, 60.0f, 60 * 0.05f * 4},
             {"left half: the joystick's", 4.0f, {400, 500}, 100.0f, 0.0f},
         }) {
        SCOPED_TRACE(c.what);
        // A new world for each row, so no stored sensitivity is left over. With the 8 of the row
        // before, the row without a key would turn 60 * 0.05 * 8 = 24 degrees instead of 12.
        TestWorld world;
        // The rows count on the middle being at x 960: 1200 lies on the right half, 400 on the
        // left.
        ASSERT_EQ(static_cast<float>(world.rt.device().screen_width), screen);
        if (c.stored >= 0) Prefs::set_float("CameraSensitivity", c.stored);
        engine::GameObject* cam = world.make("Camera");
        cam->add_component<engine::Camera>();
        cam->add_component<platform::TouchLook>();
        world.frames(1);
        world.rt.input().touch_begin(c.from);
        world.frames(1);
        // The travel comes in four equal moves, so the turn has to add up over frames: 4 * 25 *
        // 0.05 * 4 = 20 degrees in the first row.
        for (int i = 0; i < 4; ++i) {
            world.rt.input().touch_move({c.travel / 4, 0.0f});
            world.frames(1);
        }
        world.rt.input().touch_end();
        world.frames(1);
        EXPECT_NEAR(yaw(*cam), c.turned, 1e-3f);
        // If it still counted, this would add 200 * 0.05 * 4 = 40 degrees at sensitivity 4.
        world.rt.input().touch_move({200.0f, 0.0f});  // a finger lifted turns nothing
        world.frames(1);
        EXPECT_NEAR(yaw(*cam), c.turned, 1e-3f);
    }
}

TEST(TouchLook, TheLookAxisTurnsItAndTheJoysticksForwardTurnsWithIt) {
    TestWorld world;
    Prefs::set_float("CameraSensitivity", 3.0f);
    engine::GameObject* cam = world.make("Camera");
    cam->add_component<engine::Camera>();
    cam->add_component<platform::TouchLook>();
    world.frames(1);
    world.rt.input().set_axis("Look Horizontal", 1.0f);
    world.seconds(1.0);
    world.rt.input().set_axis("Look Horizontal", 0.0f);
    world.frames(1);
    EXPECT_NEAR(yaw(*cam), 90.0f, 1.0f) << "30 degrees a second at sensitivity 1, times 3";
    world.rt.input().set_axis("Vertical", 1.0f);
    // At 90 degrees forward is (1, 0) in x and z. The heading may be off by 1 degree, which shifts
    // z by about 0.017, inside the 0.03 allowed.
    const glm::vec3 way = platform::steering_direction(world.rt);
    EXPECT_NEAR(way.x, 1.0f, 0.03f) << "forward on the joystick is the camera's heading";
    EXPECT_NEAR(way.z, 0.0f, 0.03f);
}

}  // namespace touch_look_test
