#include "window/UiLayout.hpp"

#include <algorithm>
#include <map>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Dropdown.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Selectable.hpp"

namespace steppe::window {

namespace {

struct ScreenRect {  // device screen pixels, y up
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

ScreenRect screen_rect_of(const engine::GameObject& object, const ScreenRect& screen) {
    if (object.get_component<engine::Canvas>()) return screen;
    const auto* rect = object.get_component<engine::RectTransform>();
    const engine::GameObject* parent = object.parent();
    const ScreenRect outer = parent && parent->get_component<engine::RectTransform>() ? screen_rect_of(*parent, screen) : screen;
    const glm::vec2 span = outer.max - outer.min;
    const glm::vec2 a_min = outer.min + rect->anchor_min * span;
    const glm::vec2 a_max = outer.min + rect->anchor_max * span;
    return {a_min + rect->offset_min(), a_max + rect->offset_max()};
}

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
    std::vector<int> panel_rows;
    UiLayout layout;

    UiRect to_window(const ScreenRect& r) const {
        const glm::vec2 lo{r.min.x * scale.x, height - r.max.y * scale.y};
        return {lo, (r.max - r.min) * scale};
    }

    void visit(engine::GameObject& object, int sort_order) {
        if (!object.alive() || !object.active_in_hierarchy()) return;
        if (const auto* canvas = object.get_component<engine::Canvas>()) sort_order = canvas->sort_order;
        if (is_widget(object)) add(object, sort_order);
        for (engine::GameObject* child : object.children()) visit(*child, sort_order);
    }

    void add(engine::GameObject& object, int sort_order) {
        UiItem item{&object, {}, false, sort_order};
        if (object.get_component<engine::RectTransform>() || object.get_component<engine::Canvas>()) {
            item.rect = to_window(screen_rect_of(object, screen));
        } else {
            const engine::GameObject* canvas = canvas_of(object);
            auto [it, added] = panel_of.try_emplace(canvas, layout.panels.size());
            if (added) {
                const float x = static_cast<float>(layout.panels.size()) * auto_column;
                layout.panels.push_back({canvas->name(), {{x, 0.0f}, {auto_column, auto_row}}});
                panel_rows.push_back(1);
            }
            const int row = panel_rows[it->second]++;
            item.rect = {{layout.panels[it->second].header.min.x, static_cast<float>(row) * auto_row}, {auto_column - 4.0f, auto_row - 2.0f}};
            item.automatic = true;
        }
        entries.push_back({item, entries.size()});
    }
};

}  // namespace

bool is_widget(const engine::GameObject& object) {
    for (const engine::Component* c : object.components())
        if (c->alive() && (dynamic_cast<const engine::Graphic*>(c) || dynamic_cast<const engine::Selectable*>(c))) return true;
    return false;
}

UiLayout layout_ui(engine::Runtime& runtime, int width, int height) {
    Builder b;
    const engine::Device& device = runtime.device();
    const glm::vec2 screen{static_cast<float>(std::max(1, device.screen_width)), static_cast<float>(std::max(1, device.screen_height))};
    b.screen = {{0.0f, 0.0f}, screen};
    b.scale = glm::vec2(static_cast<float>(width), static_cast<float>(height)) / screen;
    b.height = static_cast<float>(height);
    for (engine::GameObject* root : runtime.roots()) b.visit(*root, 0);
    std::stable_sort(b.entries.begin(), b.entries.end(),
                     [](const Builder::Entry& l, const Builder::Entry& r) { return l.item.sort_order < r.item.sort_order; });
    for (Builder::Entry& e : b.entries) b.layout.items.push_back(e.item);
    return std::move(b.layout);
}

}  // namespace steppe::window
