// UiLayout: where each UI widget of the running scene sits in a window, for drawing and clicks.
//
// Rules:
// - A widget is an object active in the hierarchy holding a live Text, Image, Button, Toggle,
//   Slider, Dropdown or InputField (the same set `look` lists).
// - The UI is laid out in the device's screen (Device::screen_width × screen_height, y up; as wide
//   as the window's shape makes it: ui_screen()), then scaled to the window. An object holding a Canvas covers the whole screen; an object with a
//   RectTransform sits inside its parent's rectangle (the screen when the parent has none) by
//   its anchors and edge offsets, sized by its object's scale about its pivot (a bar drawn by its
//   horizontal scale). An object without a RectTransform passes its parent's rectangle
//   on to its children (a plain group).
// - An object with a ScrollRect clips its children to its rectangle and moves them by its scroll:
//   an item's `visible` rectangle is the part of it inside every ScrollRect above it (empty when
//   scrolled out), and only that part is hit. `scrolls` lists them, with the extent of their
//   children, so the window can keep the scroll inside it.
// - Widgets without a RectTransform get an automatic place: one panel list per canvas (the
//   widget's nearest ancestor with a Canvas, or its root), rows of `auto_row` pixels from the
//   top, the panels side by side from the left, `auto_column` pixels wide. The panel's first row
//   is its header (the canvas's name), so no widget hides it.
// - Items come in drawing order: by the canvas's sort order, then scene order (depth first), so
//   the last item containing a point is the one on top.
// - Items hold raw pointers: they are good for the frame they were made in only.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Runtime;
}  // namespace engine

namespace steppe::window {

struct UiRect {
    glm::vec2 min{0.0f};  // window pixels, top-left corner (y down)
    glm::vec2 size{0.0f};

    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
    }
    glm::vec2 max() const { return min + size; }
};

struct UiItem {
    engine::GameObject* object = nullptr;
    UiRect rect;
    UiRect visible;          // rect clipped by the ScrollRects above it
    UiRect whole;            // rect before its object's own scale (a bar's full length)
    bool automatic = false;  // placed by the panel list, not by a RectTransform
    int sort_order = 0;      // the canvas's
};

struct UiPanel {
    std::string title;  // the canvas's (or root's) name
    UiRect header;
};

struct UiScroll {
    engine::GameObject* object = nullptr;  // holds the ScrollRect
    UiRect rect;                           // its visible rectangle, window pixels
    glm::vec2 reach{0.0f};                 // device pixels its children reach beyond it (right, down) at scroll 0
};

struct UiLayout {
    std::vector<UiItem> items;
    std::vector<UiPanel> panels;  // automatic panels only
    std::vector<UiScroll> scrolls;
    glm::vec2 scale{1.0f};  // window pixels per device pixel

    // The innermost ScrollRect containing `p`, or null.
    const UiScroll* scroll_at(glm::vec2 p) const {
        for (auto it = scrolls.rbegin(); it != scrolls.rend(); ++it)
            if (it->rect.contains(p)) return &*it;
        return nullptr;
    }

    // The topmost item containing `p` that satisfies `accept` (a null accept takes any).
    template <class Accept> const UiItem* hit(glm::vec2 p, Accept accept) const {
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (it->visible.contains(p) && accept(*it)) return &*it;
        return nullptr;
    }
};

inline constexpr float auto_row = 26.0f;
inline constexpr float auto_column = 200.0f;

// The screen the UI is laid out in for a window of width × height: the device's height, and as
// wide as the window's shape makes it (the device's own width when the shapes agree), so the UI
// scales evenly from the device's reference resolution and its anchors take up a wider or
// squarer window.
glm::vec2 ui_screen(engine::Runtime& runtime, int width, int height);
// Whether the object holds a widget (see the rules).
bool is_widget(const engine::GameObject& object);
// The layout of every active widget for a window of width × height pixels.
UiLayout layout_ui(engine::Runtime& runtime, int width, int height);

}  // namespace steppe::window
