// The UI drawn over the world: every widget at its layout rectangle, the message line, the banner.
#include "window/GameWindowParts.hpp"

namespace steppe::window {

using namespace parts;

namespace parts {

void draw_runs(ImDrawList& dl, const std::vector<TextRun>& runs, const UiRect& rect, float size, float alpha, bool centred) {
    ImFont* font = ImGui::GetFont();
    float width = 0;
    for (const TextRun& run : runs) {
        const float s = run.size > 0 ? size * static_cast<float>(run.size) / 14.0f : size;
        width += font->CalcTextSizeA(s, FLT_MAX, 0.0f, run.text.c_str()).x + (run.bold ? 1.0f : 0.0f);
    }
    float x = centred && width < rect.size.x ? rect.min.x + (rect.size.x - width) * 0.5f : rect.min.x + 3.0f;
    const float y = rect.min.y + std::max(0.0f, (rect.size.y - size) * 0.5f);
    dl.PushClipRect(v(rect.min), v(rect.max()), true);
    for (const TextRun& run : runs) {
        const float s = run.size > 0 ? size * static_cast<float>(run.size) / 14.0f : size;
        const ImU32 col = to_imgui(run.color, alpha);
        const std::string shown = engine::printable(run.text);
        dl.AddText(font, s, {x, y}, col, shown.c_str());
        if (run.bold) dl.AddText(font, s, {x + 1.0f, y}, col, shown.c_str());
        x += font->CalcTextSizeA(s, FLT_MAX, 0.0f, shown.c_str()).x + (run.bold ? 1.0f : 0.0f);
    }
    dl.PopClipRect();
}

void draw_label(ImDrawList& dl, const UiRect& rect, const std::string& text, ImU32 col, bool centred) {
    draw_runs(dl, {{text, engine::Color{((col >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f, ((col >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
                                      ((col >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f, 1.0f}}},
              rect, 13.0f, 1.0f, centred);
}

}  // namespace parts

void GameWindow::draw() {
    const auto started = std::chrono::steady_clock::now();
    engine::Runtime& rt = host_.runtime();
    Impl& m = *impl_;
    ImGui::SetCurrentContext(m.imgui);
    layout_ = layout_ui(rt, options_.width, options_.height);

    draw_world();
    if (designer_.minimap) draw_minimap();  // under the UI: a widget is never hidden by it

    ImGui_ImplSDLRenderer_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(options_.width), static_cast<float>(options_.height));
    io.MousePos = m.pointer.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : v(m.pointer);
    io.MouseDown[0] = m.last.pointer_held || m.last.pointer_pressed;
    io.MouseDown[1] = m.last.select;
    io.MouseWheel = m.last.wheel;
    ImGui::NewFrame();
    ImDrawList& dl = *ImGui::GetBackgroundDrawList();
    Fills fills;
    const float text_scale = static_cast<float>(options_.height) / static_cast<float>(std::max(1, rt.device().screen_height));

    draw_floating();  // the world's damage numbers, under the UI's texts
    for (const UiPanel& panel : layout_.panels) {
        Box b(panel.header);
        fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 200));
        draw_label(dl, panel.header, panel.title, IM_COL32(200, 200, 200, 255), false);
    }
    for (const UiItem& item : layout_.items) {
        engine::GameObject& o = *item.object;
        if (item.visible.size.x <= 0.0f || item.visible.size.y <= 0.0f) continue;  // scrolled out of its list
        Box b(item.rect);
        fills.clip(item.visible);
        dl.PushClipRect(v(item.visible.min), v(item.visible.max()), true);
        if (item.automatic) fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 160));
        for (const engine::Component* c : o.components()) {
            if (!c->alive()) continue;
            if (const auto* image = dynamic_cast<const engine::Image*>(c)) {
                const float alpha = image->color.a * image->drawn_alpha();
                const ImVec2 fill_hi{b.lo.x + (b.hi.x - b.lo.x) * image->fill_amount, b.hi.y};
                fills.add(b.lo, fill_hi, to_imgui(image->color, image->drawn_alpha()));
                if (!item.automatic || image->sprite) {
                    std::string label = image->sprite ? image->sprite.name : std::string("Image");
                    if (alpha < 1.0f) label += " a" + std::to_string(static_cast<int>(std::lround(alpha * 100))) + "%";
                    if (alpha > 0.02f) fills.outline(b.lo, b.hi, IM_COL32(0, 0, 0, static_cast<int>(120 * std::min(1.0f, alpha))));
                    if (alpha > 0.02f && item.rect.size.y >= 12) draw_label(dl, {item.rect.min, {item.rect.size.x, 14.0f}}, label, IM_COL32(40, 40, 40, 255), false);
                }
            } else if (const auto* button = dynamic_cast<const engine::Button*>(c)) {
                const bool live = button->accepts_input();
                const bool hover = live && item.visible.contains(m.pointer);
                fills.add(b.lo, b.hi, hover ? IM_COL32(90, 120, 170, 230) : live ? IM_COL32(60, 80, 120, 220) : IM_COL32(70, 70, 70, 200), 3.0f);
                fills.outline(b.lo, b.hi, IM_COL32(200, 210, 230, 255), 3.0f);
                if (!o.get_component<engine::Text>()) draw_label(dl, item.rect, o.name(), IM_COL32(230, 230, 230, 255));
            } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(c)) {
                const float s = std::min(item.rect.size.y, 18.0f);
                const ImVec2 lo{b.lo.x + 2, b.lo.y + (item.rect.size.y - s) * 0.5f};
                const ImVec2 hi{lo.x + s, lo.y + s};
                fills.add(lo, hi, toggle->accepts_input() ? IM_COL32(235, 235, 235, 255) : IM_COL32(140, 140, 140, 255));
                if (toggle->is_on) fills.add({lo.x + 4, lo.y + 4}, {hi.x - 4, hi.y - 4}, IM_COL32(40, 140, 60, 255));
                if (!o.get_component<engine::Text>()) draw_label(dl, {{hi.x + 4, b.lo.y}, {b.hi.x - hi.x - 4, item.rect.size.y}}, o.name(), IM_COL32(230, 230, 230, 255), false);
            } else if (const auto* slider = dynamic_cast<const engine::Slider*>(c)) {
                const float mid = (b.lo.y + b.hi.y) * 0.5f;
                fills.add({b.lo.x, mid - 3}, {b.hi.x, mid + 3}, IM_COL32(120, 120, 120, 255));
                const float x = b.lo.x + (b.hi.x - b.lo.x) * slider->normalized_value();
                fills.add({b.lo.x, mid - 3}, {x, mid + 3}, IM_COL32(80, 160, 230, 255));
                dl.AddCircleFilled({x, mid}, 7.0f, slider->accepts_input() ? IM_COL32(240, 240, 240, 255) : IM_COL32(140, 140, 140, 255));
            } else if (const auto* dd = dynamic_cast<const engine::Dropdown*>(c)) {
                fills.add(b.lo, b.hi, IM_COL32(235, 235, 235, 255), 2.0f);
                const int index = dd->value();
                const std::string label = index < static_cast<int>(dd->options.size()) ? dd->options[static_cast<std::size_t>(index)] : "";
                if (!dd->caption_text) draw_label(dl, item.rect, label + "  v", IM_COL32(20, 20, 20, 255), false);
            } else if (const auto* field = dynamic_cast<const engine::InputField*>(c)) {
                const bool focused = m.focused.get() == field;
                fills.add(b.lo, b.hi, IM_COL32(250, 250, 250, 255), 2.0f);
                fills.outline(b.lo, b.hi, focused ? IM_COL32(60, 120, 220, 255) : IM_COL32(120, 120, 120, 255), 2.0f);
                draw_label(dl, item.rect, field->text + (focused ? "|" : ""), IM_COL32(20, 20, 20, 255), false);
            } else if (const auto* text = dynamic_cast<const engine::Text*>(c)) {
                const float size = std::max(9.0f, static_cast<float>(text->font_size) * text_scale * 1.4f);
                draw_runs(dl, parse_rich_text(text->text, text->color), item.rect, item.automatic ? 13.0f : size, text->drawn_alpha(), !item.automatic);
            }
        }
        dl.PopClipRect();
        fills.unclip();
    }
    // an open drop-down's list, over everything
    if (engine::Dropdown* dd = m.open_dropdown.get()) {
        for (const UiItem& item : layout_.items)
            if (item.object == &dd->game_object())
                for (std::size_t i = 0; i < dd->options.size(); ++i) {
                    const UiRect row = dropdown_row(item.rect, i);
                    Box b(row);
                    ImDrawList& top = *ImGui::GetForegroundDrawList();
                    top.AddRectFilled(b.lo, b.hi, row.contains(m.pointer) ? IM_COL32(190, 210, 240, 255) : IM_COL32(245, 245, 245, 255));
                    const std::string shown = engine::printable(dd->options[i]);
                    top.AddText({b.lo.x + 4, b.lo.y + 6}, IM_COL32(20, 20, 20, 255), shown.c_str());
                }
    }
    // the message line
    if (const auto* player = rt.find_object_of_type<platform::PlayerCharacter>()) {
        if (const std::string message = player->message(); !message.empty()) {
            const UiRect line{{0.0f, static_cast<float>(options_.height) - 40.0f}, {static_cast<float>(options_.width), 28.0f}};
            fills.add(v(line.min), v(line.max()), IM_COL32(0, 0, 0, 170));
            draw_label(dl, line, message, IM_COL32(255, 240, 200, 255));
        }
    }
    if (!host_.banner().empty()) {
        // Over everything, the UI's labels included.
        ImDrawList& top = *ImGui::GetForegroundDrawList();
        top.AddRectFilled({0.0f, 0.0f}, {static_cast<float>(options_.width), 28.0f}, IM_COL32(200, 30, 30, 255));
        const std::string shown = engine::printable(host_.banner());
        top.AddText({8.0f, 7.0f}, IM_COL32(255, 255, 255, 255), shown.c_str());
    }
    if (designer_shown_) draw_designer();

    ImGui::Render();
    fills.draw(m.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    m.pointer_on_panels = io.WantCaptureMouse;
    if (!options_.headless) SDL_RenderPresent(m.renderer);
    last_frame_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// One registered field in the inspector: a computed view as text; the others as an editor whose

}  // namespace steppe::window
