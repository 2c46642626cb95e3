// The shipped screens laid out as on a landscape phone: every widget of every scene and template
// has its rectangle, and no two controls a finger could press lie over each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"
#include "host/Host.hpp"
#include "support/TestWorld.hpp"
#include "window/UiLayout.hpp"
#include "window/WindowSession.hpp"

namespace window_layout_test {

using steppe::window::UiItem;
using steppe::window::UiLayout;

// A canvas counts as placed without a RectTransform of its own.
bool placed(const engine::GameObject& object) {
    return object.get_component<engine::RectTransform>() || object.get_component<engine::Canvas>();
}

// Every widget below `object`, active or not, that has no rectangle of its own.
void unplaced(const engine::GameObject& object, std::vector<std::string>& out) {
    // The object is checked before its children and the walk goes on below it either way, so one
    // unplaced parent does not hide unplaced widgets further down.
    if (steppe::window::is_widget(object) && !placed(object)) out.push_back(object.path());
    for (const engine::GameObject* child : object.children()) unplaced(*child, out);
}

// The shared area runs from the larger of the two minimums to the smaller of the two maximums. It
// must be over half a pixel wide and high, so neighbours that touch do not count: x from 0 to 100
// beside 100 to 200 gives 100 - 100 = 0. Rectangles apart give a negative size and fail too.
bool overlap(const steppe::window::UiRect& a, const steppe::window::UiRect& b) {
    const glm::vec2 lo = glm::max(a.min, b.min);
    const glm::vec2 hi = glm::min(a.max(), b.max());
    return hi.x - lo.x > 0.5f && hi.y - lo.y > 0.5f;
}

// Judged by the visible rectangle, not the full one: a control scrolled out of its list has a
// place but nothing to press, and would otherwise be reported against whatever lies there.
bool pressable(const UiItem& item) {
    const auto* control = item.object->get_component<engine::Selectable>();
    return control && control->accepts_input() && item.visible.size.x > 0.5f && item.visible.size.y > 0.5f;
}

// The pairs of pressable controls whose visible rectangles meet, one per line.
std::vector<std::string> overlapping(const UiLayout& layout) {
    // These point into layout.items, so they hold only while the layout lives and its items stay
    // put; the result carries copied paths instead.
    std::vector<const UiItem*> controls;
    for (const UiItem& item : layout.items)
        if (pressable(item)) controls.push_back(&item);
    std::vector<std::string> out;
    // Starting j after i compares each pair once and no control with itself.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            if (overlap(controls[i]->visible, controls[j]->visible))
                out.push_back(controls[i]->object->path() + " and " + controls[j]->object->path());
    return out;
}

// A host on the shipped content without a window. The order of the members matters: they are built
// as declared, output refers to the two streams and host is given output, so host must come last.
// options is static because it runs before host exists.
struct Opened {
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
    steppe::host::Host host;
    explicit Opened(const std::string& scene) : host(options(scene), output) {}
    static steppe::host::HostOptions options(const std::string& scene) {
        steppe::host::HostOptions o;
        o.content_dir = steppe_test::repo_content();
        o.scene = scene;
        return o;
    }
};

// Every entry starts on a new indented line, so the list reads well after a message; an empty list
// adds nothing.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += "\n  " + l;
    return text;
}

TEST(ShippedLayout, EveryWidgetOfEverySceneHasItsPlaceAndNoControlsOverlap) {
    std::vector<std::string> scenes;
    {
        // Opened only to read the list of scenes, in its own block so that it is gone before the
        // loop opens a host for each of them.
        Opened first("Splash");
        scenes = first.host.runtime().scenes().catalogue();
    }
    // With an empty or short catalogue the loop would pass having checked little or nothing.
    ASSERT_GT(scenes.size(), 100u);
    for (const std::string& scene : scenes) {
        Opened o(scene);
        engine::Runtime& rt = o.host.runtime();
        // Without this, a scene that failed to open could pass on the widgets of another one.
        ASSERT_EQ(rt.scenes().active_scene(), scene);
        std::vector<std::string> missing;
        // Once per scene is enough: this asks which components a widget has, and that does not
        // depend on the screen's size.
        for (const engine::GameObject* root : rt.roots()) unplaced(*root, missing);
        EXPECT_TRUE(missing.empty()) << scene << ": widgets without a place:" << joined(missing);
        const struct { int width, height; } screens[] = {{1920, 1080}, {1440, 1080}, {2520, 1080}};  // 16:9, 4:3, 21:9
        for (const auto& screen : screens) {
            // The device and the layout are told the same size; left at different ones, the layout
            // would not be that of any real screen.
            rt.device().screen_width = screen.width;
            rt.device().screen_height = screen.height;
            const UiLayout layout = steppe::window::layout_ui(rt, screen.width, screen.height);
            EXPECT_TRUE(
                std::none_of(layout.items.begin(), layout.items.end(), [](const UiItem& i) { return i.automatic; }));
            const std::vector<std::string> pairs = overlapping(layout);
            EXPECT_TRUE(pairs.empty()) << scene << " at " << screen.width << "x" << screen.height
                                       << ": controls over each other:" << joined(pairs);
        }
    }
}

TEST(ShippedLayout, EveryTemplateWidgetHasItsPlace) {
    Opened o("Splash");
    engine::Runtime& rt = o.host.runtime();
    const std::filesystem::path dir = steppe_test::repo_content() / "templates";
    // The file's name without its extension is the template's name. The instances pile up in the
    // one runtime, but each walk starts at the object just made, so earlier ones do not mix in.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().stem().string();
        engine::GameObject* made = rt.instantiate(name);
        ASSERT_NE(made, nullptr) << name;
        std::vector<std::string> missing;
        unplaced(*made, missing);
        EXPECT_TRUE(missing.empty()) << name << ": widgets without a place:" << joined(missing);
    }
}

// The level select is a grid of 110 numbered buttons in a list that scrolls: the last one is out of
// sight (and out of a finger's reach) until the wheel brings it up, and the grid fills the width
// it has from 4:3 to 21:9.
TEST(ShippedLayout, TheLevelSelectScrollsDownToItsLastLevel) {
    window_support::Session s("Menu", {.designer = false});
    s.window.frame({});
    const UiItem* last = s.item("Canvas/LevelSelect/Level110");
    ASSERT_NE(last, nullptr);
    // It has a rectangle in the layout, but the part in sight is empty: the list clips it.
    EXPECT_EQ(last->visible.size.y, 0.0f) << "the last level shows before any scrolling";
    // Found as the wheel would find it, by a point on the first button, so the button must lie
    // within the list's area and not merely below it in the tree.
    const steppe::window::UiScroll* list =
        s.window.layout().scroll_at(window_support::centre(*s.item("Canvas/LevelSelect/Level1")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->object->path(), "Canvas/LevelSelect");
    const glm::vec2 over_list = list->rect.min + list->rect.size * 0.5f;
    steppe::window::FrameInput wheel;
    wheel.pointer = over_list;
    wheel.wheel = -1.0f;
    std::vector<std::string> lines;
    // The same notch is sent each frame until one sends no line. The limit of 40 only keeps a list
    // that never ends from hanging the test; the check on the last level then decides.
    for (int notch = 0; notch < 40; ++notch) {  // down to the end, where the wheel sends no more
        s.window.frame(wheel);
        const std::vector<std::string> sent = s.take_lines();
        if (sent.empty()) break;
        lines.insert(lines.end(), sent.begin(), sent.end());
    }
    ASSERT_GT(lines.size(), 2u);
    // One notch from the top scrolls by 120.
    EXPECT_EQ(lines.front(), "set Canvas/LevelSelect#ScrollRect scroll [0,120]");
    // Looked up again, since the scrolling has moved everything and the earlier answer describes
    // the layout before it.
    last = s.item("Canvas/LevelSelect/Level110");
    // Visible and full size agree only when nothing of the button is clipped.
    EXPECT_EQ(last->visible.size, last->rect.size) << "the last level is not wholly in sight at the end";
    EXPECT_EQ(s.item("Canvas/LevelSelect/Level1")->visible.size.y, 0.0f)
        << "the first row stays in sight when scrolled to the end";
    // The loop took every line it caused, so the tap is the only one left to compare. It also
    // shows that a finger's point is matched to the scrolled places.
    s.click(window_support::centre(*s.item("Canvas/LevelSelect/Level110")));
    EXPECT_EQ(s.take_lines(), (std::vector<std::string>{"tap Canvas/LevelSelect/Level110"}));
    s.keep("level_select_end");

    struct Screen {
        int width, height, columns;
    };
    for (const Screen screen : {Screen{1440, 1080, 3}, Screen{1920, 1080, 7}, Screen{2520, 1080, 12}}) {
        s.rt().device().screen_width = screen.width;
        s.rt().device().screen_height = screen.height;
        const UiLayout layout = steppe::window::layout_ui(s.rt(), screen.width, screen.height);
        // The first button met sets the row, and the buttons with exactly its y are its columns.
        // The exact comparison relies on a row's cells sharing one computed y.
        std::optional<float> first_row;
        int columns = 0;
        for (const UiItem& item : layout.items) {
            if (item.object->parent()->name() != "LevelSelect") continue;
            if (!first_row) first_row = item.rect.min.y;
            if (item.rect.min.y == *first_row) ++columns;
            EXPECT_GE(item.rect.min.x, 0.0f);
            EXPECT_LE(item.rect.max().x, static_cast<float>(screen.width))
                << item.object->path() << " beyond the right edge";
        }
        // With 110 buttons, 3 columns make 37 rows, 7 make 16 and 12 make 10.
        EXPECT_EQ(columns, screen.columns) << screen.width << "x" << screen.height;
    }
}

// A window resized to another shape keeps the HUD in its corners at one even scale: the height's
// share of the device's reference height.
TEST(ShippedLayout, AResizedWindowKeepsTheHudInItsCornersAtOneScale) {
    window_support::Session s("Level1", {.designer = false});
    s.window.set_paused(true);
    s.window.frame({});
    struct Size {
        int width, height;
    };
    // From the first size to the second only the height changes, and from the second to the third
    // only the width: the scale must follow the one and ignore the other.
    for (const Size size : {Size{1280, 960}, Size{1280, 720}, Size{1680, 720}}) {
        steppe::window::FrameInput in;
        in.resized = {size.width, size.height};
        s.window.frame(in);
        EXPECT_EQ(s.window.pixels().width, size.width);
        // At a height of 720 the scale is 0.667, so the pause button's margin of 20 becomes 13.3
        // pixels: its right edge lies near 1266.7 in a window 1280 wide and near 1666.7 in one
        // 1680 wide.
        const float scale = static_cast<float>(size.height) / 1080.0f;
        const UiItem* pause = s.item("Hud/PauseButton");
        const UiItem* health = s.item("Hud/Bars/HealthBar");
        ASSERT_TRUE(pause && health);
        EXPECT_NEAR(pause->rect.max().x, static_cast<float>(size.width) - 20.0f * scale, 1.0f)
            << size.width << "x" << size.height;
        EXPECT_NEAR(pause->rect.min.y, 20.0f * scale, 1.0f);
        EXPECT_NEAR(health->rect.min.x, 24.0f * scale, 1.0f);
        // Width over height is 512 / 36, about 14.2, at any even scale, so this fails if the bar
        // widens with the window alone.
        EXPECT_NEAR(health->rect.size.x / health->rect.size.y, 512.0f / 36.0f, 0.05f) << "stretched, not scaled";
    }
    s.keep("resized_wide");
}

}  // namespace window_layout_test
