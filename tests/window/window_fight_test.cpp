// The player's view of a fight, headless: the camera on the hero at fight zoom, the soldiers as
// figures, and a blow seen where it lands (the soldier's bar goes down, its damage rises).
#include <gtest/gtest.h>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Image.hpp"
#include "platform/HealthComponent.hpp"
#include "window/WindowSession.hpp"

namespace window_fight_test {

using steppe::window::FrameInput;
using window_support::rgb;
using window_support::Session;

constexpr std::uint32_t bar_red = 0xE03030FFu;

// The red run of the health bar drawn over a figure at `at` (window pixels), searched upwards.
int bar_width_over(const engine::Picture& p, glm::vec2 at) {
    int best = 0;
    for (int y = static_cast<int>(at.y) - 40; y < static_cast<int>(at.y); ++y) {
        int run = 0;
        for (int x = static_cast<int>(at.x) - 40; x < static_cast<int>(at.x) + 40; ++x)
            if (rgb(p.pixel(x, y)) == bar_red) ++run;
        best = std::max(best, run);
    }
    return best;
}

TEST(WindowFight, ABlowOnASoldierShowsOnItsBarAndAsItsDamage) {
    Session s("Level1", {.designer = false});
    s.window.frame({});
    engine::GameObject* hero = s.rt().find_with_tag("Player");
    engine::GameObject* soldier = s.rt().find_path("Soldier1");
    ASSERT_TRUE(hero && soldier);
    auto* health = soldier->get_component<platform::HealthComponent>();
    ASSERT_NE(health, nullptr);
    const glm::vec3 at = soldier->transform().position();
    hero->transform().set_position(at + glm::vec3(0.0f, 0.0f, -1.3f));  // in reach, facing it (+z)
    s.window.frame({});
    const auto figure = [&] {
        const glm::vec3 p = soldier->transform().position();
        return s.window.camera().to_pixel({p.x, p.z}, s.window.width(), s.window.height());
    };
    EXPECT_EQ(bar_width_over(s.window.pixels(), figure()), 0) << "a soldier at full health shows no bar";
    EXPECT_NEAR(figure().x, s.window.width() * 0.5f, s.window.width() * 0.2f) << "the camera is not on the fight";

    // The weak attack (E) until a blow lands.
    int frames = 0;
    for (; frames < 600 && health->full(); ++frames) {
        FrameInput in;
        if (frames % 40 < 3) in.keys_held = {"e"};
        s.window.frame(in);
    }
    ASSERT_FALSE(health->full()) << "no blow landed in " << frames << " frames";
    const engine::Picture hit = s.window.pixels();
    s.keep("fight");
    const float fraction = health->health_fraction();
    const int width = bar_width_over(hit, figure());
    const float full =
        std::max(24.0f, 0.4f * static_cast<float>(s.window.width()) / s.window.camera().units_across * 3.0f);
    EXPECT_NEAR(width, full * fraction, 2.0f)
        << "the bar shows " << width << " of " << full << " pixels for " << fraction;
    // The damage number: yellow text above the soldier.
    int yellow = 0;
    const glm::vec2 f = figure();
    for (int y = static_cast<int>(f.y) - 80; y < static_cast<int>(f.y); ++y)
        for (int x = static_cast<int>(f.x) - 30; x < static_cast<int>(f.x) + 30; ++x) {
            const std::uint32_t c = rgb(hit.pixel(x, y));
            if ((c >> 24) > 200 && ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 120) ++yellow;
        }
    EXPECT_GT(yellow, 10) << "no damage number over the soldier";
}

// A filled image draws its fill share from the left: the HUD's health bar in its red.
TEST(WindowFight, TheHudsHealthBarShowsItsFillAmount) {
    Session s("Level1", {.designer = false});
    s.window.set_paused(true);
    auto* bar = s.rt().find_path("Hud/Bars/HealthBar")->get_component<engine::Image>();
    ASSERT_NE(bar, nullptr);
    for (const float fill : {1.0f, 0.5f, 0.2f}) {
        bar->set_fill_amount(fill);
        s.window.frame({});
        const steppe::window::UiItem* item = s.item("Hud/Bars/HealthBar");
        ASSERT_NE(item, nullptr);
        const engine::Picture p = s.window.pixels();
        const int y = static_cast<int>(item->rect.min.y + item->rect.size.y * 0.5f);
        int red = 0;
        for (int x = 0; x < p.width; ++x)
            if (rgb(p.pixel(x, y)) == 0xD83030FFu) ++red;
        EXPECT_NEAR(red, item->rect.size.x * fill, 2.0f) << "fill " << fill;
        if (fill == 0.5f) s.keep("hud_half_health");
    }
}

}  // namespace window_fight_test
