// The phone's controls with the pointer, headless: the on-screen movement joystick (fixed or
// dynamic, as the stored option says) walks the hero and recentres when let go; a drag on the
// screen's right half turns the camera's heading at the stored sensitivity; the HUD's bars show
// their amounts and a blow shortens the health bar.
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/scene/SceneManager.hpp"
#include "game/base/Prefs.hpp"
#include "engine/ui/Selectable.hpp"
#include "game/player/ArrowManager.hpp"
#include "platform/CombatInput.hpp"
#include "platform/PlayerBow.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/Horse.hpp"
#include "platform/VirtualInput.hpp"
#include "window/WindowSession.hpp"

namespace window_controls_test {

using steppe::window::FrameInput;
using window_support::rgb;
using window_support::Session;

// One frame with the primary pointer at `at`: pressed, held or let go.
FrameInput pointer(glm::vec2 at, bool pressed, bool held) {
    FrameInput in;
    in.pointer = at;
    in.pointer_pressed = pressed;
    in.pointer_held = held;
    in.pointer_released = !held && !pressed;
    return in;
}

struct Controls : Session {
    explicit Controls(int dynamic, float sensitivity = 4.0f)
        : Session("Menu", {.width = 1280, .height = 720, .designer = false}) {
        // both read when the scene makes the joystick and the camera
        Prefs::set_int("DinamikJoystikAcik", dynamic);
        Prefs::set_float("CameraSensitivity", sensitivity);
        rt().scenes().load_now("Level1");
        window.frame({});
    }
    platform::VirtualJoystick& stick() { return *rt().find_object_of_type<platform::VirtualJoystick>(); }
    // A device-screen point (y up) in window pixels.
    glm::vec2 to_window(glm::vec2 device) const {
        const glm::vec2 scale = window.layout().scale;
        return {device.x * scale.x, static_cast<float>(window.height()) - device.y * scale.y};
    }
    engine::GameObject& hero() { return *rt().find_with_tag("Player"); }
    // The pointer pressed at `from`, dragged by `by` over a few frames and held there `hold` frames.
    void drag(glm::vec2 from, glm::vec2 by, int hold) {
        window.frame(pointer(from, true, true));
        for (int i = 1; i <= 4; ++i) window.frame(pointer(from + by * (static_cast<float>(i) / 4), false, true));
        for (int i = 0; i < hold; ++i) window.frame(pointer(from + by, false, true));
    }
    void let_go(glm::vec2 at) { window.frame(pointer(at, false, false)); }
};

TEST(WindowControls, TheJoystickWalksTheHeroAndRecentresWhenLetGo) {
    struct Case {
        int stored;
        bool dynamic;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.dynamic ? "dynamic" : "fixed");
        Controls s(c.stored);
        platform::VirtualJoystick& stick = s.stick();
        ASSERT_EQ(stick.dynamic(), c.dynamic);
        // A press a little right of the fixed base: the fixed base stays, the dynamic one comes to it.
        const glm::vec2 press = s.to_window(stick.base_position + glm::vec2(60.0f, 0.0f));
        const glm::vec3 start = s.hero().transform().position();
        s.drag(press, {0.0f, -80.0f}, 40);  // up the screen: forward
        ASSERT_TRUE(stick.held());
        const glm::vec2 base = c.dynamic ? stick.base_position + glm::vec2(60.0f, 0.0f) : stick.base_position;
        EXPECT_NEAR(glm::distance(stick.base(), base), 0.0f, 1.0f);
        EXPECT_GT(platform::VirtualInput::axis("Vertical"), 0.5f);
        const glm::vec3 walked = s.hero().transform().position();
        EXPECT_GT(walked.z - start.z, 1.0f) << "the hero did not walk forward";
        EXPECT_NEAR(walked.x, start.x, c.dynamic ? 0.3f : 2.5f);
        s.let_go(press);
        s.window.frame({});
        EXPECT_FALSE(stick.held());
        EXPECT_EQ(platform::VirtualInput::axis("Vertical"), 0.0f);
        EXPECT_EQ(stick.base(), stick.base_position) << "let go, the base returns to its place";
        const glm::vec3 stopped = s.hero().transform().position();
        for (int i = 0; i < 20; ++i) s.window.frame({});
        EXPECT_NEAR(glm::distance(s.hero().transform().position(), stopped), 0.0f, 1e-4f);
        if (!c.dynamic) s.keep("joystick_fixed");
    }
}

// A touch (a finger, not the mouse) on the joystick walks the hero the same way.
TEST(WindowControls, AFingerOnTheJoystickWalksTheHero) {
    Controls s(0);
    const glm::vec2 at = s.to_window(s.stick().base_position);
    const auto finger = [&](glm::vec2 where, steppe::window::FingerEvent::Phase phase) {
        FrameInput in;
        in.fingers.push_back({1, where, phase});
        s.window.frame(in);
    };
    const float start = s.hero().transform().position().x;
    finger(at, steppe::window::FingerEvent::Phase::Down);
    finger(at + glm::vec2(80.0f, 0.0f), steppe::window::FingerEvent::Phase::Move);  // to the right
    for (int i = 0; i < 40; ++i) s.window.frame({});
    EXPECT_GT(platform::VirtualInput::axis("Horizontal"), 0.5f);
    finger(at + glm::vec2(80.0f, 0.0f), steppe::window::FingerEvent::Phase::Up);
    s.window.frame({});
    EXPECT_FALSE(s.stick().held());
    EXPECT_GT(s.hero().transform().position().x - start, 1.0f) << "the hero did not walk right";
}

TEST(WindowControls, ADragOnTheRightHalfTurnsTheCameraAtTheStoredSensitivity) {
    struct Case {
        float sensitivity;
    };
    for (const Case c : {Case{4.0f}, Case{8.0f}}) {
        SCOPED_TRACE(c.sensitivity);
        Controls s(0, c.sensitivity);
        const engine::Camera* camera = engine::Camera::main(s.rt());
        ASSERT_NE(camera, nullptr);
        const glm::vec2 from{900.0f, 300.0f};  // right half, on no button
        s.take_lines();
        s.drag(from, {100.0f, 0.0f}, 2);
        s.let_go(from + glm::vec2(100.0f, 0.0f));
        const glm::vec3 f = camera->transform().forward();
        const float turned = glm::degrees(std::atan2(f.x, f.z));
        const float device_pixels = 100.0f / s.window.layout().scale.x;
        EXPECT_NEAR(turned, device_pixels * 0.05f * c.sensitivity, 0.5f);
        EXPECT_TRUE(s.take_lines().empty()) << "a finger is input, never a command line";
        EXPECT_FALSE(s.stick().held()) << "the right half is not the joystick's";
        // The joystick's notch points along the new heading, as the view from above shows it: up
        // the window in the player's view, which turned with the camera; at the heading in the
        // designer's north-up view (F1).
        const auto notch_at = [&](float degrees) {
            const glm::vec2 base = s.to_window(s.stick().base_position);
            const float r = s.stick().radius * s.window.layout().scale.y + 8.0f;
            const float a = glm::radians(degrees);
            const glm::vec2 notch = base + glm::vec2(std::sin(a), -std::cos(a)) * r;
            const std::uint32_t px = s.window.pixels().pixel(static_cast<int>(notch.x), static_cast<int>(notch.y));
            return (px >> 24) > 200 && ((px >> 16) & 0xFF) > 160 && ((px >> 8) & 0xFF) < 140;
        };
        s.window.frame({});
        EXPECT_NEAR(glm::degrees(s.window.camera().heading), turned, 0.5f) << "the view did not turn";
        EXPECT_TRUE(notch_at(0.0f)) << "no notch up the turned view";
        if (c.sensitivity == 8.0f) s.keep("camera_turned");
        FrameInput f1;
        f1.toggle_designer = true;
        s.window.frame(f1);
        s.window.frame({});
        EXPECT_EQ(s.window.camera().heading, 0.0f) << "the designer's view is north-up";
        EXPECT_TRUE(notch_at(turned)) << "no notch at the heading in the designer's view";
    }
}

// How far the HUD's health bar's red reaches from its left end, in its second row from the top
// (its amount is written over its middle).
int health_red(Session& s) {
    const steppe::window::UiItem* bar = s.item("Hud/Bars/HealthBar");
    if (!bar) return -1;
    const engine::Picture p = s.window.pixels();
    const int y = static_cast<int>(bar->whole.min.y) + 1;
    const int left = static_cast<int>(bar->whole.min.x);
    int reach = 0;
    for (int x = left; x < p.width; ++x)
        if (rgb(p.pixel(x, y)) == 0xD83030FFu) reach = x - left + 1;
    return reach;
}

// White text pixels inside an item's whole rectangle.
int white_in(Session& s, const std::string& path) {
    const steppe::window::UiItem* item = s.item(path);
    if (!item) return -1;
    const engine::Picture p = s.window.pixels();
    int n = 0;
    for (int y = static_cast<int>(item->whole.min.y); y < static_cast<int>(item->whole.max().y); ++y)
        for (int x = static_cast<int>(item->whole.min.x); x < static_cast<int>(item->whole.max().x); ++x)
            if (rgb(p.pixel(x, y)) == 0xFFFFFFFFu) ++n;
    return n;
}

TEST(WindowControls, ABlowShortensTheHealthBarAndTheBarsShowTheirAmounts) {
    Controls s(0);
    const int full = health_red(s);
    const steppe::window::UiItem* bar = s.item("Hud/Bars/HealthBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(full, bar->whole.size.x, 2.0f) << "the health bar is not drawn full";
    EXPECT_GT(white_in(s, "Hud/Bars/HealthBar"), 20) << "no amount on the health bar";
    EXPECT_GT(white_in(s, "Hud/Bars/ExpBar"), 10) << "no amount on the experience bar";
    auto* health = s.hero().get_component<platform::HealthComponent>();
    health->set_health(static_cast<float>(health->max_health) * 0.6f);  // a heavy blow
    s.window.frame({});
    const int after = health_red(s);
    EXPECT_NEAR(after, full * 0.6f, 2.0f) << "the bar shows " << after << " of " << full << " pixels";
    s.keep("hud_after_blow");
}

// The attack pictures are on-screen buttons: held down by the pointer (or a finger), their game
// button is held, and let go with it; neither a touch nor a command line goes out.
TEST(WindowControls, TheAttackPicturesHoldTheirButtonsWhilePressed) {
    Controls s(0);
    engine::Input& in = s.rt().input();
    struct Case {
        const char* path;
        const char* button;
    };
    for (const Case c : {Case{"Hud/FootControls/SwordControls/WeakAttack", "RB"},
                         Case{"Hud/FootControls/SwordControls/StrongAttack", "RT"}}) {
        SCOPED_TRACE(c.path);
        const steppe::window::UiItem* item = s.item(c.path);
        ASSERT_NE(item, nullptr);
        const glm::vec2 at = window_support::centre(*item);
        s.take_lines();
        s.window.frame(pointer(at, true, true));
        EXPECT_TRUE(in.button(c.button));
        s.window.frame(pointer(at, false, true));
        EXPECT_TRUE(in.button(c.button)) << "held while the pointer stays down";
        EXPECT_TRUE(in.touches().empty()) << "a press on a button is no touch";
        s.let_go(at);
        EXPECT_FALSE(in.button(c.button));
        EXPECT_TRUE(s.take_lines().empty());
        // A finger does the same.
        s.window.frame([&] {
            FrameInput f;
            f.fingers.push_back({1, at, steppe::window::FingerEvent::Phase::Down});
            return f;
        }());
        EXPECT_TRUE(in.button(c.button));
        s.window.frame([&] {
            FrameInput f;
            f.fingers.push_back({1, at, steppe::window::FingerEvent::Phase::Up});
            return f;
        }());
        EXPECT_FALSE(in.button(c.button));
    }
}

// A button the game holds itself (the aim holds "LT" while aiming) stays held through frames in
// which no key of the window holds it.
TEST(WindowControls, AButtonTheGameHoldsItselfIsLeftAlone) {
    Controls s(0);
    engine::Input& in = s.rt().input();
    in.set_button("LT", true);  // as the aim button's press does
    for (int i = 0; i < 3; ++i) s.window.frame({});
    EXPECT_TRUE(in.button("LT"));
    FrameInput q;
    q.keys_held = {"q"};
    s.window.frame(q);
    s.window.frame({});
    EXPECT_FALSE(in.button("LT")) << "a key's hold ends with the key";
}

// The enemy bar shows the engaged soldier's amount once a blow has engaged it.
TEST(WindowControls, TheEnemyBarShowsTheEngagedSoldiersAmount) {
    Controls s(0);
    engine::GameObject* soldier = s.rt().find_path("Soldier1");
    ASSERT_NE(soldier, nullptr);
    s.hero().transform().set_position(soldier->transform().position() + glm::vec3(0.0f, 0.0f, -1.3f));
    FrameInput strike;
    strike.keys_held = {"e"};
    s.window.frame(strike);
    for (int i = 0; i < 90; ++i) s.window.frame({});  // the enemy bar polls after a second
    ASSERT_TRUE(s.rt().find_path("EnemyHealth/Enemmi")->active_in_hierarchy()) << "no soldier engaged";
    EXPECT_GT(white_in(s, "EnemyHealth/Enemmi/Bar"), 10) << "no amount on the enemy bar";
    s.keep("enemy_bar");
}

// Beside the horse the mount button shows by the attack buttons, over no other control, at every
// screen shape; a click on it mounts.
TEST(WindowControls, TheMountButtonShowsBesideTheHorseOverNoOtherControl) {
    for (const glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(1680, 720)}) {
        SCOPED_TRACE(size.x);
        Session s("OpenWorld", {.width = size.x, .height = size.y, .designer = false});
        engine::GameObject* horse = s.rt().find_path("Horse");
        ASSERT_NE(horse, nullptr);
        s.rt().find_with_tag("Player")->transform().set_position(horse->transform().position() +
                                                                 glm::vec3(2.0f, 0.0f, 0.0f));
        for (int i = 0; i < 60 * 4; ++i) s.window.advance(1);
        s.window.frame({});
        const steppe::window::UiItem* mount = s.item("Hud/FootControls/MountButton");
        ASSERT_NE(mount, nullptr) << "no mount button beside the horse";
        for (const steppe::window::UiItem& other : s.window.layout().items) {
            if (other.object == mount->object || !other.object->get_component<engine::Selectable>()) continue;
            const bool apart = other.rect.max().x <= mount->rect.min.x || mount->rect.max().x <= other.rect.min.x ||
                               other.rect.max().y <= mount->rect.min.y || mount->rect.max().y <= other.rect.min.y;
            EXPECT_TRUE(apart) << "the mount button covers " << other.object->path();
        }
        if (size.x == 1280) s.keep("openworld_mount");
        s.click(window_support::centre(*mount));
        EXPECT_TRUE(horse->get_component<platform::Horse>()->mounted());
    }
}

}  // namespace window_controls_test

namespace window_controls_test {

// On horseback the mounted set's action picture (the strong-attack icon) holds "RT" while pressed,
// as the foot set's strong attack does: the rider swings a strong blow at the soldier ahead.
TEST(WindowControls, TheMountedActionPictureStrikesAStrongBlowFromTheSaddle) {
    Controls s(0);
    engine::GameObject* horse = s.rt().find_path("Horse");
    engine::GameObject* soldier = s.rt().find_path("Soldier1");
    ASSERT_TRUE(horse && soldier);
    s.hero().transform().set_position(horse->transform().position() + glm::vec3(2.0f, 0.0f, 0.0f));
    for (int i = 0; i < 60 * 4; ++i) s.window.frame({});
    const steppe::window::UiItem* mount = s.item("Hud/FootControls/MountButton");
    ASSERT_NE(mount, nullptr) << "no mount button beside the horse";
    s.click(window_support::centre(*mount));
    ASSERT_TRUE(horse->get_component<platform::Horse>()->mounted());
    for (int i = 0; i < 150; ++i) s.window.frame({});  // the mounted set shows after 2 s
    const steppe::window::UiItem* action = s.item("Hud/MountedControls/ActionButton");
    ASSERT_NE(action, nullptr) << "no action picture in the mounted set";
    soldier->transform().set_position(horse->transform().position() + horse->transform().forward() * 1.4f);
    auto* health = soldier->get_component<platform::HealthComponent>();
    auto* combat = s.hero().get_component<platform::CombatInput>();
    ASSERT_TRUE(health && combat);
    const float before = health->current_health();
    const int started = combat->attacks_started();
    const glm::vec2 at = window_support::centre(*action);
    s.take_lines();
    s.window.frame(pointer(at, true, true));
    EXPECT_TRUE(s.rt().input().button("RT"));
    EXPECT_EQ(combat->attack(), platform::CombatInput::Attack::Strong);
    for (int i = 0; i < 40; ++i) s.window.frame(pointer(at, false, true));
    s.let_go(at);
    EXPECT_FALSE(s.rt().input().button("RT"));
    EXPECT_TRUE(s.take_lines().empty()) << "an on-screen button is input, no command line";
    EXPECT_EQ(combat->attacks_started(), started + 1) << "one press, one blow";
    EXPECT_LT(health->current_health(), before) << "the blow from the saddle did not land";
    s.keep("mounted_action");

    // In the mounted aim mode (its picture tapped) the bow aims, and the same picture shoots it.
    const steppe::window::UiItem* aim = s.item("Hud/MountedControls/AimMode");
    ASSERT_NE(aim, nullptr);
    s.click(window_support::centre(*aim));
    auto* arrows = s.rt().find_object_of_type<ArrowManager>();
    auto* bow = horse->get_component_in_children<platform::PlayerBow>(true);
    ASSERT_TRUE(arrows && bow);
    EXPECT_TRUE(arrows->Aim) << "no mounted aim mode";
    EXPECT_TRUE(s.rt().input().button("LT")) << "the mounted bow does not aim";
    EXPECT_EQ(s.item("Hud/MountedControls/SwordButton"), nullptr) << "aim mode hides the sword picture";
    const int left = arrows->currentOk, shot = bow->shots(), blows = combat->attacks_started();
    action = s.item("Hud/MountedControls/ActionButton");
    ASSERT_NE(action, nullptr) << "aim mode hid the action picture";
    s.window.frame(pointer(window_support::centre(*action), true, true));
    s.let_go(window_support::centre(*action));
    EXPECT_EQ(bow->shots(), shot + 1) << "the action picture did not shoot the mounted bow";
    EXPECT_EQ(arrows->currentOk, left - 1) << "the shot took no arrow";
    EXPECT_EQ(combat->attacks_started(), blows) << "aiming, the action picture strikes no blow";
    s.keep("mounted_aim_shot");
    s.click(window_support::centre(*s.item("Hud/MountedControls/AimMode")));
    EXPECT_FALSE(arrows->Aim);
    EXPECT_FALSE(s.rt().input().button("LT")) << "leaving aim mode lets the aim go";
}

}  // namespace window_controls_test
