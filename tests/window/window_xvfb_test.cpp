// The window on a real X server (Xvfb, started here), played through SDL's own event queue as a
// person's keys and clicks arrive: from the splash through the menu to Level1, the soldiers
// beaten with the attack key up to the level-complete menu and Next; and in OpenWorld a walk into
// a capture zone, whose bar fills and whose circle on the ground fills round. Each step checks the screen itself and keeps its picture in
// build/<preset>/window/. Where Xvfb is not installed (Debian xvfb) the test says so and skips.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Png.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Slider.hpp"
#include "host/Host.hpp"
#include "platform/HealthComponent.hpp"
#include "platform/VirtualInput.hpp"
#include "support/TestWorld.hpp"
#include "window/GameWindow.hpp"
#include "window/WindowEvents.hpp"

// g++ says it builds with AddressSanitizer through a macro, clang through a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define STEPPE_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STEPPE_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(STEPPE_TESTS_UNDER_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

namespace window_xvfb_test {

using steppe::window::UiItem;

std::filesystem::path xvfb_binary() {
    for (const char* at : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"})
        if (std::filesystem::exists(at)) return at;
    return {};
}

// An X server of our own on a free display number, gone with this object.
struct XServer {
    pid_t pid = -1;
    std::string display;
    std::string saved_display;
    bool had_display = false;
    std::string error;

    XServer() {
        const std::filesystem::path binary = xvfb_binary();
        if (binary.empty()) {
            error = "Xvfb is not installed (Debian xvfb)";
            return;
        }
        int number = 70 + static_cast<int>(getpid() % 200);
        while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
               std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            ++number;
        display = ":" + std::to_string(number);
        pid = fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execl(binary.c_str(), "Xvfb", display.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(socket)) {
            error = "Xvfb did not start on " + display;
            return;
        }
        if (const char* d = std::getenv("DISPLAY")) {
            had_display = true;
            saved_display = d;
        }
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~XServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        if (had_display) setenv("DISPLAY", saved_display.c_str(), 1);
        else unsetenv("DISPLAY");
    }
};

// While it lives, what is allocated is not counted as leaked: the X display's own libraries (the
// X client and the desktop bus SDL starts with a real display, loaded and unloaded as SDL needs
// them) keep allocations to the process's end, which the leak checker would blame on the window.
// The window's own code is leak-checked by the headless tests, which open no display.
struct SystemLibrariesMayKeep {
    SystemLibrariesMayKeep() {
#if defined(STEPPE_TESTS_UNDER_ASAN)
        __lsan_disable();
#endif
    }
    ~SystemLibrariesMayKeep() {
#if defined(STEPPE_TESTS_UNDER_ASAN)
        __lsan_enable();
#endif
    }
};

// A window on the X server over a host of the repository's content, driven through SDL's queue.
struct Played {
    SystemLibrariesMayKeep display_libraries;  // for the session on the X display
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
    steppe::host::Host host;
    steppe::window::GameWindow window;
    steppe::window::EventReader events{window};

    explicit Played(const std::string& scene) : host(options(scene), output), window(host, window_options()) {}
    static steppe::host::HostOptions options(const std::string& scene) {
        steppe::host::HostOptions o;
        o.content_dir = steppe_test::repo_content();
        o.scene = scene;
        return o;
    }
    static steppe::window::WindowOptions window_options() {
        steppe::window::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.designer = false;                                 // the player's view
        o.font_file = steppe::window::default_font_file();  // as `steppe play` draws its texts
        return o;
    }
    engine::Runtime& rt() { return host.runtime(); }

    // One frame as the interactive loop runs it: the queued events, one step, a draw.
    void frame() {
        window.handle(events.poll());
        window.advance(1);
        window.draw();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A frame drawn only every `every` frames: waiting and walking need not be looked at each time.
    void quick_frame(int every = 6) {
        window.handle(events.poll());
        window.advance(1);
        if (++count_ % every == 0) window.draw();
    }
    int count_ = 0;
    static void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = code;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(code);
        SDL_PushEvent(&e);
    }
    static void click_at(glm::vec2 at) {
        for (const Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
            SDL_PushEvent(&e);
        }
    }
    // The primary button pressed at `from`, the mouse moved by `by` in four steps (a frame each)
    // and held there for `hold` frames, then let go.
    void drag(glm::vec2 from, glm::vec2 by, int hold) {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        frame();
        for (int i = 1; i <= 4; ++i) {
            mouse(SDL_MOUSEMOTION, from + by * (static_cast<float>(i) / 4));
            frame();
        }
        frames(hold);
        mouse(SDL_MOUSEBUTTONUP, from + by);
        frame();
    }
    static void mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        SDL_PushEvent(&e);
    }
    const UiItem* item(const std::string& path) const {
        for (const UiItem& i : window.layout().items)
            if (i.object->path() == path) return &i;
        return nullptr;
    }
    bool click(const std::string& path) {
        const UiItem* i = item(path);
        if (!i) return false;
        click_at(i->visible.min + i->visible.size * 0.5f);
        frame();
        return true;
    }
    bool active(const char* path) {
        const engine::GameObject* o = rt().find_path(path);
        return o && o->active_in_hierarchy();
    }
    std::string scene() { return rt().scenes().active_scene(); }
    void keep(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "window";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(engine::write_png(window.pixels(), dir / (name + ".png"), error)) << error;
    }
    // How many pixels of the row through the item's middle (or `at` of its height) pass `test`.
    template <class Test> int row_count_if(const UiItem& i, Test test, float at = 0.5f) {
        const engine::Picture p = window.pixels();
        const int y = static_cast<int>(i.rect.min.y + i.rect.size.y * at);
        int n = 0;
        for (int x = static_cast<int>(i.rect.min.x); x < static_cast<int>(i.rect.max().x); ++x)
            if (test(p.pixel(x, y))) ++n;
        return n;
    }
    int row_count(const UiItem& i, std::uint32_t rgb, float at = 0.5f) {
        return row_count_if(
            i, [rgb](std::uint32_t c) { return (c | 0xFFu) == rgb; }, at);
    }
    // A button's face: blue over whatever lies below it (it is drawn a little see-through).
    int face_count(const UiItem& i) {
        return row_count_if(
            i,
            [](std::uint32_t c) {
                const int r = static_cast<int>(c >> 24), g = static_cast<int>((c >> 16) & 0xFF),
                          b = static_cast<int>((c >> 8) & 0xFF);
                return b > r + 25 && b > g + 15;
            },
            0.12f);
    }
    // Holds the movement keys that walk the hero towards `to` (relative to the camera's heading,
    // as a person steers), or lets them go when there.
    std::vector<SDL_Keycode> held;
    void steer(const glm::vec3& to, float near) {
        engine::GameObject* hero = rt().find_with_tag("Player");
        glm::vec3 forward(0.0f, 0.0f, 1.0f);
        if (const engine::Camera* camera = engine::Camera::main(rt())) forward = camera->transform().forward();
        forward.y = 0.0f;
        forward = glm::normalize(forward);
        const glm::vec3 right(forward.z, 0.0f, -forward.x);
        glm::vec3 d = to - hero->transform().position();
        d.y = 0.0f;
        std::vector<SDL_Keycode> want;
        if (glm::length(d) > near) {
            d = glm::normalize(d);
            const float f = glm::dot(d, forward), r = glm::dot(d, right);
            if (f > 0.38f) want.push_back(SDLK_w);
            if (f < -0.38f) want.push_back(SDLK_s);
            if (r > 0.38f) want.push_back(SDLK_d);
            if (r < -0.38f) want.push_back(SDLK_a);
        }
        for (SDL_Keycode k : held)
            if (std::find(want.begin(), want.end(), k) == want.end()) key(k, false);
        for (SDL_Keycode k : want)
            if (std::find(held.begin(), held.end(), k) == held.end()) key(k, true);
        held = want;
    }
};

constexpr std::uint32_t slider_blue = 0x50A0E6FFu;  // a slider's filled track
constexpr std::uint32_t health_red = 0xD83030FFu;   // the HUD's health bar

TEST(WindowOnXServer, FromTheSplashThroughLevel1ToNext) {
    XServer x;
    if (!x.error.empty()) GTEST_SKIP() << x.error << ": the window's real-display test is skipped";
    setenv("SDL_RENDER_DRIVER", "software", 1);  // pixels read back as drawn
    Played p("Splash");
    p.frame();
    p.keep("xvfb_splash");
    for (int i = 0; i < 1200 && p.scene() != "Menu"; ++i) p.quick_frame();
    ASSERT_EQ(p.scene(), "Menu");
    p.frames(30);
    p.keep("xvfb_menu");
    // The level buttons where the layout puts them: a face in each one's rectangle.
    const UiItem* level1 = p.item("Canvas/LevelSelect/Level1");
    ASSERT_NE(level1, nullptr);
    EXPECT_GT(p.face_count(*level1), level1->rect.size.x * 0.5f) << "no button face at Level1's place";
    ASSERT_TRUE(p.click("FrontEnd/Heroes/Sag"));
    EXPECT_TRUE(p.active("FrontEnd/Turntable/Dravos")) << "the arrow did not show the next hero";
    ASSERT_TRUE(p.click("FrontEnd/Heroes/Sol"));
    EXPECT_TRUE(p.active("FrontEnd/Turntable/Harkelans"));
    ASSERT_TRUE(p.click("Canvas/LevelSelect/Level1"));
    for (int i = 0; i < 600 && p.scene() != "Level1"; ++i) p.quick_frame();
    ASSERT_EQ(p.scene(), "Level1");
    for (int i = 0; i < 90; ++i) p.quick_frame();  // the loading screen fades away
    p.frame();

    const UiItem* bar = p.item("Hud/Bars/HealthBar");
    ASSERT_NE(bar, nullptr);
    // Its top row: the amount is written over its middle.
    const int full_bar = p.row_count(*bar, health_red, 0.08f);
    EXPECT_NEAR(full_bar, bar->rect.size.x, 2.0f) << "the health bar is not full at the start";

    // Every soldier, nearest first: walk up to it and strike (E) until it falls.
    bool kept_fight = false;
    for (int guard = 0; guard < 60 * 240 && !p.active("Hud/LevelMenu"); ++guard) {
        engine::GameObject* hero = p.rt().find_with_tag("Player");
        ASSERT_NE(hero, nullptr);
        engine::GameObject* target = nullptr;
        float best = 1e9f;
        for (engine::GameObject* e : p.rt().find_objects_with_tag("Enemy")) {
            const auto* h = e->get_component<platform::HealthComponent>();
            if (!h || h->dead() || !e->active_in_hierarchy()) continue;
            const float d = glm::distance(e->transform().position(), hero->transform().position());
            if (d < best) best = d, target = e;
        }
        if (!target) {
            p.steer(hero->transform().position(), 1.0f);
            p.quick_frame();
            continue;
        }
        // Close in, facing it, then strike every 30 frames.
        p.steer(target->transform().position(), best < 1.6f ? 1e9f : 1.1f);
        if (best < 1.6f && guard % 30 == 0) {
            if (best > 1.0f) p.steer(target->transform().position(), 0.0f);  // a step towards it turns the hero to it
            Played::key(SDLK_e, true);
            p.frame();
            Played::key(SDLK_e, false);
        }
        p.quick_frame(3);
        const auto* h = target->get_component<platform::HealthComponent>();
        if (!kept_fight && h && !h->full() && !h->dead()) {
            p.frame();
            p.keep("xvfb_fight");
            kept_fight = true;
        }
    }
    p.steer(p.rt().find_with_tag("Player")->transform().position(), 1e9f);
    ASSERT_TRUE(p.active("Hud/LevelMenu")) << "the level-complete menu never showed";
    p.frames(10);
    p.keep("xvfb_level_complete");
    const UiItem* next = p.item("Hud/LevelMenu/Next");
    ASSERT_NE(next, nullptr);
    // Next sits in the middle of the screen, as the layout puts it, with its face drawn there.
    EXPECT_NEAR(next->rect.min.x + next->rect.size.x * 0.5f, 640.0f, 2.0f);
    EXPECT_GT(p.face_count(*next), next->rect.size.x * 0.5f);
    ASSERT_TRUE(p.click("Hud/LevelMenu/Next"));
    for (int i = 0; i < 600 && p.scene() == "Level1"; ++i) p.quick_frame();
    EXPECT_EQ(p.scene(), "Level2");
}

// The pixels in the capture bar's colour on the northern camp's circle (14 m across) round its
// middle, one a degree: its progress arc on the ground.
// The main camera's heading, radians clockwise from north.
float platform_heading(Played& p) {
    const engine::Camera* camera = engine::Camera::main(p.rt());
    if (!camera) return 0.0f;
    const glm::vec3 f = camera->transform().forward();
    return std::atan2(f.x, f.z);
}

int zone_arc(Played& p, const glm::vec3& middle) {
    const engine::Picture picture = p.window.pixels();
    const glm::vec2 at = p.window.camera().to_pixel({middle.x, middle.z}, p.window.width(), p.window.height());
    const float r = 7.0f * static_cast<float>(p.window.width()) / p.window.camera().units_across - 6.5f;
    int n = 0;
    for (int degree = 0; degree < 360; ++degree) {
        const float a = static_cast<float>(degree) * 3.14159265f / 180.0f;
        const glm::vec2 q = at + glm::vec2(std::cos(a), std::sin(a)) * r;
        n += (picture.pixel(static_cast<int>(q.x), static_cast<int>(q.y)) | 0xFFu) == 0xE0A020FFu;
    }
    return n;
}

TEST(WindowOnXServer, InOpenWorldAWalkIntoACaptureZoneFillsItsBar) {
    XServer x;
    if (!x.error.empty()) GTEST_SKIP() << x.error << ": the window's real-display test is skipped";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    Played p("OpenWorld");
    p.frames(5);
    engine::GameObject* zone = p.rt().find_path("Zones/NorthCamp");
    ASSERT_NE(zone, nullptr);
    const glm::vec3 middle = zone->transform().position();
    for (int i = 0; i < 60 * 60 && !p.active("Zones/Canvas/NorthCampBar"); ++i) {
        p.steer(middle, 1.5f);
        p.quick_frame();
    }
    ASSERT_TRUE(p.active("Zones/Canvas/NorthCampBar")) << "the capture bar never showed";
    // In the camp the person turns the view with a drag on the right half; the circle on the
    // ground turns with the view and the walk steers by the new heading.
    p.drag({900.0f, 300.0f}, {120.0f, 0.0f}, 1);
    const float heading = glm::degrees(platform_heading(p));
    EXPECT_GT(heading, 10.0f) << "the drag did not turn the camera";
    EXPECT_NEAR(glm::degrees(p.window.camera().heading), heading, 0.01f) << "the view did not turn with it";
    p.steer(middle, 1.5f);
    p.frames(30);
    const UiItem* bar = p.item("Zones/Canvas/NorthCampBar");
    ASSERT_NE(bar, nullptr);
    const int early = p.row_count(*bar, slider_blue);
    const int early_arc = zone_arc(p, middle);
    for (int i = 0; i < 240; ++i) {
        p.steer(middle, 1.5f);
        p.quick_frame();
    }
    p.frame();
    bar = p.item("Zones/Canvas/NorthCampBar");  // the layout of this frame
    ASSERT_NE(bar, nullptr);
    const int later = p.row_count(*bar, slider_blue);
    EXPECT_GT(later, early + 10) << "the bar did not fill: " << early << " then " << later << " pixels";
    // On the ground, the zone's circle fills round with the bar's colour as well.
    const int later_arc = zone_arc(p, middle);
    EXPECT_GT(later_arc, early_arc + 20) << "the zone's arc did not grow: " << early_arc << " then " << later_arc;
    EXPECT_GT(p.rt().find_path("Zones/Canvas/NorthCampBar")->get_component<engine::Slider>()->value(), 0.0f);
    p.keep("xvfb_openworld");
}

// The phone's controls with the mouse: the on-screen joystick walks the hero and recentres, a
// drag on the right half turns the camera, the bars show their amounts, and a soldier's blow
// shortens the health bar.
TEST(WindowOnXServer, TheJoystickWalksADragTurnsTheCameraAndTheBarsShowTheirAmounts) {
    XServer x;
    if (!x.error.empty()) GTEST_SKIP() << x.error << ": the window's real-display test is skipped";
    setenv("SDL_RENDER_DRIVER", "software", 1);
    Played p("Level1");
    p.frames(5);
    const auto* stick = p.rt().find_object_of_type<platform::VirtualJoystick>();
    ASSERT_NE(stick, nullptr);
    const glm::vec2 scale = p.window.layout().scale;
    const glm::vec2 base{stick->base_position.x * scale.x, 720.0f - stick->base_position.y * scale.y};
    engine::GameObject* hero = p.rt().find_with_tag("Player");
    ASSERT_NE(hero, nullptr);
    const glm::vec3 start = hero->transform().position();
    p.drag(base, {0.0f, -80.0f}, 40);  // up the screen: forward
    const glm::vec3 walked = hero->transform().position();
    EXPECT_GT(walked.z - start.z, 1.0f) << "the joystick did not walk the hero forward";
    EXPECT_FALSE(stick->held()) << "let go, the joystick recentres";
    p.frames(10);
    EXPECT_NEAR(glm::distance(hero->transform().position(), walked), 0.0f, 0.05f) << "the hero walks on";

    const engine::Camera* camera = engine::Camera::main(p.rt());
    ASSERT_NE(camera, nullptr);
    p.drag({900.0f, 300.0f}, {120.0f, 0.0f}, 1);  // the right half, on no button
    const glm::vec3 f = camera->transform().forward();
    EXPECT_GT(glm::degrees(std::atan2(f.x, f.z)), 10.0f) << "the drag did not turn the camera right";
    // The view turned with it: "W" walks the hero along the new heading, which is up the screen.
    const glm::vec3 from = hero->transform().position();
    p.key(SDLK_w, true);
    p.frames(40);
    p.key(SDLK_w, false);
    p.frame();
    const glm::vec3 to = hero->transform().position();
    const glm::vec2 ground{to.x - from.x, to.z - from.z};
    EXPECT_GT(glm::dot(ground, glm::normalize(glm::vec2(f.x, f.z))), 1.0f) << "W did not walk along the heading";
    const glm::vec2 on_screen =
        p.window.camera().to_pixel({to.x, to.z}, 1280, 720) - p.window.camera().to_pixel({from.x, from.z}, 1280, 720);
    EXPECT_LT(on_screen.y, -40.0f) << "W did not walk the hero up the screen";
    EXPECT_NEAR(on_screen.x, 0.0f, 6.0f) << "W walked the hero sideways on the screen";

    const UiItem* bar = p.item("Hud/Bars/HealthBar");
    ASSERT_NE(bar, nullptr);
    // The amounts' letters: light grey to white (the font is smoothed), in rows across the middle
    // of each bar's whole length (the experience bar is drawn 0 long at 0 points).
    const auto white = [&](UiItem i) {
        i.rect = i.whole;
        int n = 0;
        for (const float at : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f})
            n += p.row_count_if(
                i, [](std::uint32_t c) { return (c >> 24) > 180 && ((c >> 16) & 0xFF) > 180; }, at);
        return n;
    };
    EXPECT_GT(white(*bar), 5) << "no amount written on the health bar";
    const UiItem* exp = p.item("Hud/Bars/ExpBar");
    ASSERT_NE(exp, nullptr);
    EXPECT_GT(white(*exp), 2) << "no amount written on the experience bar";
    const int full = p.row_count(*bar, health_red, 0.08f);

    // Stand by a soldier until it strikes.
    engine::GameObject* soldier = p.rt().find_path("Soldier1");
    ASSERT_NE(soldier, nullptr);
    hero->transform().set_position(soldier->transform().position() + glm::vec3(0.0f, 0.0f, -1.3f));
    auto* health = hero->get_component<platform::HealthComponent>();
    for (int i = 0; i < 60 * 20 && health->full(); ++i) p.quick_frame();
    ASSERT_FALSE(health->full()) << "no soldier struck the hero";
    p.frame();
    bar = p.item("Hud/Bars/HealthBar");
    ASSERT_NE(bar, nullptr);
    const int after = p.row_count(*bar, health_red, 0.08f);
    EXPECT_LT(after, full) << "the health bar did not shorten after the blow";
    EXPECT_NEAR(after, full * health->health_fraction(), 3.0f);
    p.keep("xvfb_controls");
}

}  // namespace window_xvfb_test
