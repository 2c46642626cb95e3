/*
 * Turns the tree of UI objects into a flat list of widgets with rectangles in window pixels.
 * layout_ui chooses the screen size and starts Builder::visit at each root; visit hands each child
 * the rectangle worked out from its parent's and records widgets on the way down. The geometry is
 * done in device screen pixels with y up, and to_window converts it when a result is stored.
 * Widgets that have no place of their own are listed in automatic panels, one for each canvas. A
 * final sort orders the items by canvas.
 */
#include "window/UiLayout.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/GridLayoutGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "engine/ui/Selectable.hpp"

namespace steppe::window {

namespace {

struct ScreenRect {  // device screen pixels, y up
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

ScreenRect intersect(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect r{glm::max(a.min, b.min), glm::min(a.max, b.max)};
    // Rectangles that do not overlap give an empty one rather than a negative size: 0..10 and
    // 20..30 first give min 20, max 10, and max is then raised to 20.
    r.max = glm::max(r.max, r.min);
    return r;
}

// Where a RectTransform puts its object inside the rectangle `outer`: by its anchors and edge
// offsets, then sized by its object's scale about its pivot (a bar drawn by its horizontal scale
// shrinks towards its pivot's side). A negative scale reads as 0.
ScreenRect unscaled_in(const engine::RectTransform& rect, const ScreenRect& outer) {
    const glm::vec2 span = outer.max - outer.min;
    // Equal anchors leave the size to the offsets, while differing anchors stretch with `outer`.
    // In an outer width of 800, both anchors at 0.5 with offsets -50 and 50 give 350..450.
    const glm::vec2 a_min = outer.min + rect.anchor_min * span;
    const glm::vec2 a_max = outer.min + rect.anchor_max * span;
    return {a_min + rect.offset_min(), a_max + rect.offset_max()};
}

// Adds the object's own scale to unscaled_in, holding the pivot still. An x range of 100..300 at
// scale 0.5 becomes 100..200 with pivot 0 and 200..300 with pivot 1.
ScreenRect placed_in(const engine::RectTransform& rect, const ScreenRect& outer) {
    const ScreenRect r = unscaled_in(rect, outer);
    const glm::vec3 scale = rect.transform().local_scale();
    const glm::vec2 by = glm::max(glm::vec2(scale.x, scale.y), glm::vec2(0.0f));
    if (by == glm::vec2(1.0f)) return r;
    const glm::vec2 pivot = r.min + rect.pivot * (r.max - r.min);
    return {pivot + (r.min - pivot) * by, pivot + (r.max - pivot) * by};
}

// The nearest object with a Canvas, starting at `object` itself; without one, the root, so that
// widgets outside a canvas still share a panel per root.
const engine::GameObject* canvas_of(const engine::GameObject& object) {
    const engine::GameObject* at = &object;
    for (; at->parent(); at = at->parent())
        if (at->get_component<engine::Canvas>()) return at;
    return at;
}

struct Builder {
    ScreenRect screen;
    glm::vec2 scale{1.0f};
    float height = 0;
    struct Entry {
        UiItem item;
        std::size_t order;
    };
    std::vector<Entry> entries;
    std::map<const engine::GameObject*, std::size_t> panel_of;  // canvas -> panel index
    // The next free row of each panel, at the same index as layout.panels; the two must grow
    // together.
    std::vector<int> panel_rows;
    UiLayout layout;

    UiRect to_window(const ScreenRect& r) const {
        // The flip makes the upper edge the smaller y. At scale 2 in a window 1200 high, y
        // 500..600 starts at 1200 - 600 * 2 = 0 and is 200 high.
        const glm::vec2 lo{r.min.x * scale.x, height - r.max.y * scale.y};
        return {lo, (r.max - r.min) * scale};
    }

    // `own` is the rectangle the parent gives this object, `clip` what the ScrollRects above leave
    // seen.
    void visit(engine::GameObject& object, int sort_order, const ScreenRect& own, bool has_place,
               const ScreenRect& clip, const ScreenRect& whole) {
        // Returning here drops the whole subtree, not just this object.
        if (!object.alive() || !object.active_in_hierarchy()) return;
        // Holds for this object and everything below it until a nested Canvas sets its own.
        if (const auto* canvas = object.get_component<engine::Canvas>()) sort_order = canvas->sort_order;
        // Added before its children, so a parent precedes its descendants among items of equal
        // sort order.
        if (is_widget(object)) add(object, sort_order, has_place, own, clip, whole);
        ScreenRect inner_clip = clip;
        glm::vec2 by{0.0f};
        const std::vector<Child> children = children_of(object, own);
        const auto* scroll = object.get_component<engine::ScrollRect>();
        if (scroll && scroll->alive()) {
            // The children are clipped to this rectangle and also to those of outer ScrollRects.
            // In y-up coordinates a positive vertical scroll moves the content up, and a positive
            // horizontal one moves it left.
            inner_clip = intersect(clip, own);
            by = {scroll->horizontal ? -scroll->scroll.x : 0.0f, scroll->vertical ? scroll->scroll.y : 0.0f};
            // How far the active children stick out past the right and bottom edges before
            // scrolling. With the view at y 0..100 and a child at -150..100, the vertical reach is
            // 150. It stays in device screen pixels, unlike the rectangle stored beside it.
            glm::vec2 reach{0.0f};
            for (const Child& c : children)
                if (c.object->active_self())
                    reach = glm::max(reach, glm::vec2(c.rect.max.x - own.max.x, own.min.y - c.rect.min.y));
            layout.scrolls.push_back({&object, to_window(inner_clip), reach});
        }
        // The scroll offset moves the children's rectangles but not the clip, and it reaches
        // deeper descendants through the rectangle each child passes on.
        for (const Child& c : children)
            visit(*c.object, sort_order, {c.rect.min + by, c.rect.max + by}, c.has_place, inner_clip,
                  {c.unscaled.min + by, c.unscaled.max + by});
    }

    struct Child {
        engine::GameObject* object;
        ScreenRect rect;
        // False when the child has neither a Canvas nor a RectTransform; if it is a widget, add
        // then puts it in a panel.
        bool has_place;
        ScreenRect unscaled;  // rect before its object's own scale (only a RectTransform's differs)
    };
    // Where each child of `object` sits when `object` takes the rectangle `own`: a Canvas covers
    // the screen, a RectTransform places it (stacked under a VerticalLayoutGroup, in a cell of a
    // GridLayoutGroup), and anything else passes `own` on.
    std::vector<Child> children_of(const engine::GameObject& object, const ScreenRect& own) const {
        std::vector<Child> out;
        const auto* group = object.get_component<engine::VerticalLayoutGroup>();
        if (group && !group->alive()) group = nullptr;
        const auto* grid = object.get_component<engine::GridLayoutGroup>();
        if (grid && !grid->alive()) grid = nullptr;
        const int columns = grid ? grid->columns(own.max.x - own.min.x) : 1;
        int cell = 0;
        float top = own.max.y - (group ? group->padding : 0.0f);
        for (engine::GameObject* child : object.children()) {
            const auto* rect = child->get_component<engine::RectTransform>();
            // Tested first, so a nested Canvas covers the screen and takes no cell or row from a
            // layout group.
            if (child->get_component<engine::Canvas>()) {
                out.push_back({child, screen, true, screen});
            } else if (rect && grid) {
                // An inactive child takes no cell, so the ones after it close up.
                if (!child->active_self()) continue;
                const glm::vec2 step = grid->cell_size + grid->spacing;
                // Cells fill each row from the left, starting at the top. With 3 columns, cells of
                // 100 by 50 and spacing 10, cell 4 is in column 1, row 1: 110 right of and 60
                // below the first cell.
                const glm::vec2 at{own.min.x + grid->padding + static_cast<float>(cell % columns) * step.x,
                                   own.max.y - grid->padding - static_cast<float>(cell / columns) * step.y};
                const ScreenRect cell_rect{{at.x, at.y - grid->cell_size.y}, {at.x + grid->cell_size.x, at.y}};
                // The cell is passed as both rectangles because the child's own scale and anchors
                // play no part here; the same goes for rows below.
                out.push_back({child, cell_rect, true, cell_rect});
                ++cell;
            } else if (rect && group) {
                if (!child->active_self()) continue;
                // The child supplies just its height; the width is the group's less padding. From
                // top 300 with spacing 5, heights 40 and 30 give 260..300 and 225..255.
                const float h = rect->size_delta.y;
                const ScreenRect row{{own.min.x + group->padding, top - h}, {own.max.x - group->padding, top}};
                out.push_back({child, row, true, row});
                top -= h + group->spacing;
            } else if (rect) {
                out.push_back({child, placed_in(*rect, own), true, unscaled_in(*rect, own)});
            } else {
                // Passing `own` on lets a RectTransform further down be placed as if this object
                // were not between them.
                out.push_back({child, own, false, own});
            }
        }
        return out;
    }

    void add(engine::GameObject& object, int sort_order, bool has_place, const ScreenRect& own, const ScreenRect& clip,
             const ScreenRect& whole) {
        UiItem item{&object, {}, {}, {}, false, sort_order};
        if (has_place) {
            item.rect = to_window(own);
            item.visible = to_window(intersect(own, clip));
            item.whole = to_window(whole);
        } else {
            const engine::GameObject* canvas = canvas_of(object);
            // The size is read before the new panel is pushed, so it is the index that panel will
            // have.
            auto [it, added] = panel_of.try_emplace(canvas, layout.panels.size());
            if (added) {
                const float x = static_cast<float>(layout.panels.size()) * auto_column;
                layout.panels.push_back({canvas->name(), {{x, 0.0f}, {auto_column, auto_row}}});
                panel_rows.push_back(1);
            }
            // Rows start at 1 because the header takes row 0. These rectangles are already in
            // window pixels with y down, so they skip to_window and the clip.
            const int row = panel_rows[it->second]++;
            item.rect = {{layout.panels[it->second].header.min.x, static_cast<float>(row) * auto_row},
                         {auto_column - 4.0f, auto_row - 2.0f}};
            item.visible = item.rect;
            item.whole = item.rect;
            item.automatic = true;
        }
        entries.push_back({item, entries.size()});
    }
};

}  // namespace

bool is_widget(const engine::GameObject& object) {
    for (const engine::Component* c : object.components())
        if (c->alive() && (dynamic_cast<const engine::Graphic*>(c) || dynamic_cast<const engine::Selectable*>(c)))
            return true;
    return false;
}

// Keeps the device's height and fits the width to the window's shape, so both axes scale almost
// alike. A device of 800 by 600 in a 1920 by 1080 window becomes 1067 by 600. The lower bounds of
// 1 prevent division by zero.
glm::vec2 ui_screen(engine::Runtime& runtime, int width, int height) {
    const engine::Device& device = runtime.device();
    const float w = static_cast<float>(std::max(1, device.screen_width)),
                h = static_cast<float>(std::max(1, device.screen_height));
    const float window_aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(std::max(1, height));
    if (std::abs(window_aspect - w / h) < 0.01f) return {w, h};
    return {std::round(h * window_aspect), h};
}

UiLayout layout_ui(engine::Runtime& runtime, int width, int height) {
    Builder b;
    const glm::vec2 screen = ui_screen(runtime, width, height);
    b.screen = {{0.0f, 0.0f}, screen};
    b.scale = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / screen;
    b.height = static_cast<float>(height);
    for (engine::GameObject* root : runtime.roots()) {
        const auto* rect = root->get_component<engine::RectTransform>();
        const bool canvas = root->get_component<engine::Canvas>() != nullptr;
        // A root Canvas takes the whole screen even if it has a RectTransform. A root with neither
        // also passes the screen down, but has no place itself.
        const bool placed = rect && !canvas;
        b.visit(*root, 0, placed ? placed_in(*rect, b.screen) : b.screen, rect || canvas, b.screen,
                placed ? unscaled_in(*rect, b.screen) : b.screen);
    }
    b.layout.scale = b.scale;
    // The sort must be stable: items of equal sort order keep the order in which visit reached
    // them.
    std::stable_sort(b.entries.begin(), b.entries.end(), [](const Builder::Entry& l, const Builder::Entry& r) {
        return l.item.sort_order < r.item.sort_order;
    });
    for (Builder::Entry& e : b.entries) b.layout.items.push_back(e.item);
    // The layout is a member of the local `b`, so it would be copied without the explicit move.
    return std::move(b.layout);
}

}  // namespace steppe::window
