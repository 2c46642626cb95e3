// The UI drawn over the world: every widget at its layout rectangle, the message line, the banner.
#include "window/GameWindowParts.hpp"

#include <fstream>

#include "engine/render/Png.hpp"
#include "game/player/CanBari.hpp"
#include "game/player/EnemyCan.hpp"
#include "platform/VirtualInput.hpp"
#include "window/Bidi.hpp"

namespace steppe::window {

using namespace parts;

namespace {

// "#RRGGBBAA" as a colour; nullopt when it is not one.
std::optional<ImU32> hex_colour(const std::string& text) {
    if (text.size() != 9 || text[0] != '#') return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return rgba_to_imgui(value);
}

// Whether the object or a child of it shows a text (a button's label).
bool has_label(const engine::GameObject& o) {
    if (o.get_component<engine::Text>()) return true;
    for (const engine::GameObject* child : o.children())
        if (child->active_self() && child->get_component<engine::Text>()) return true;
    return false;
}

}  // namespace

void IconSheet::load(SDL_Renderer* renderer, const std::filesystem::path& dir) {
    const std::filesystem::path index_file = dir / "icons.json", picture_file = dir / "icons.png";
    std::error_code ec;
    if (!std::filesystem::exists(index_file, ec)) return;
    const auto bad = [&](const std::filesystem::path& file, const std::string& what) {
        return WindowError("the icon sheet " + file.string() + ": " + what);
    };
    nlohmann::json index;
    try {
        std::ifstream in(index_file);
        index = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        throw bad(index_file, std::string("not JSON (") + e.what() + ")");
    }
    if (!index.is_object() || index.value("format", 0) != 1) throw bad(index_file, "expected {\"format\": 1, ...}");
    try {
        cell = index.at("cell").get<int>();
        columns = index.at("columns").get<int>();
        if (cell <= 0 || columns <= 0) throw bad(index_file, "\"cell\" and \"columns\" must be positive");
        const nlohmann::json& icons = index.at("icons");
        for (const auto& [sprite, icon] : index.at("sprites").items()) {
            if (!icons.contains(icon.get<std::string>()))
                throw bad(index_file, "the sprite " + sprite + " names no icon \"" + icon.get<std::string>() + "\"");
            cells[sprite] = icons.at(icon.get<std::string>()).get<int>();
        }
        const nlohmann::json looks_of = index.value("looks", nlohmann::json::object());
        for (const auto& [sprite, colour] : looks_of.items()) {
            const std::optional<ImU32> c = hex_colour(colour.get<std::string>());
            if (!c) throw bad(index_file, "the look of " + sprite + ": expected \"#RRGGBBAA\"");
            looks[sprite] = *c;
        }
        if (index.contains("panel")) {
            const std::optional<ImU32> c = hex_colour(index.at("panel").get<std::string>());
            if (!c) throw bad(index_file, "\"panel\": expected \"#RRGGBBAA\"");
            panel = *c;
        }
    } catch (const nlohmann::json::exception& e) {
        throw bad(index_file, std::string("expected cell, columns, icons and sprites (") + e.what() + ")");
    }
    engine::Picture picture;
    std::string error;
    if (!engine::read_png(picture_file, picture, error)) throw bad(picture_file, error);
    width = picture.width;
    height = picture.height;
    for (const auto& [sprite, c] : cells)
        if ((c / columns + 1) * cell > height || c < 0)
            throw bad(index_file, "the icon of " + sprite + " lies outside the picture");
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) throw bad(picture_file, std::string("no texture: ") + SDL_GetError());
    SDL_UpdateTexture(texture, nullptr, picture.rgba.data(), width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
}

namespace parts {

void draw_runs(ImDrawList& dl, const std::vector<TextRun>& runs, const UiRect& rect, float size, float alpha,
               bool centred) {
    // Words (a word keeps the space after it) flow into lines as wide as the rectangle; a line
    // break in the text starts a new line; the block of lines sits in the middle of the height.
    ImFont* font = ImGui::GetFont();
    struct Piece {
        const TextRun* run;
        std::string text;
        float size, width;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0.0f, height = 0.0f;
    };
    std::vector<Line> lines(1);
    const float room = std::max(1.0f, rect.size.x - 6.0f);
    for (const TextRun& run : runs) {
        const float s = run.size > 0 ? size * static_cast<float>(run.size) / 14.0f : size;
        const std::string shown = engine::printable(display_order(run.text));
        std::size_t at = 0;
        while (at < shown.size()) {
            if (shown[at] == '\n') {
                lines.emplace_back();
                ++at;
                continue;
            }
            std::size_t end = shown.find_first_of(" \n", at);
            if (end == std::string::npos) end = shown.size();
            else if (shown[end] == ' ') ++end;
            Piece piece{&run, shown.substr(at, end - at), s, 0.0f};
            piece.width = font->CalcTextSizeA(s, FLT_MAX, 0.0f, piece.text.c_str()).x + (run.bold ? 1.0f : 0.0f);
            Line& line = lines.back();
            if (!line.pieces.empty() && line.width + piece.width > room + font->CalcTextSizeA(s, FLT_MAX, 0.0f, " ").x)
                lines.emplace_back();
            Line& into = lines.back();
            into.width += piece.width;
            into.height = std::max(into.height, s);
            into.pieces.push_back(std::move(piece));
            at = end;
        }
    }
    float total = 0.0f;
    for (Line& line : lines) {
        if (line.height == 0.0f) line.height = size;
        total += line.height * 1.1f;
    }
    float y = rect.min.y + std::max(0.0f, (rect.size.y - total) * 0.5f);
    dl.PushClipRect(v(rect.min), v(rect.max()), true);
    for (const Line& line : lines) {
        float x =
            centred && line.width < rect.size.x ? rect.min.x + (rect.size.x - line.width) * 0.5f : rect.min.x + 3.0f;
        for (const Piece& piece : line.pieces) {
            const ImU32 col = to_imgui(piece.run->color, alpha);
            const float top = y + (line.height - piece.size);
            dl.AddText(font, piece.size, {x, top}, col, piece.text.c_str());
            if (piece.run->bold) dl.AddText(font, piece.size, {x + 1.0f, top}, col, piece.text.c_str());
            x += piece.width;
        }
        y += line.height * 1.1f;
    }
    dl.PopClipRect();
}

void draw_label(ImDrawList& dl, const UiRect& rect, const std::string& text, ImU32 col, bool centred) {
    draw_runs(
        dl,
        {{text, engine::Color{((col >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f, ((col >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f,
                              ((col >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f, 1.0f}}},
        rect, 13.0f, 1.0f, centred);
}

}  // namespace parts

namespace {

// What drawing one UI item needs of the window.
struct ItemLook {
    ImDrawList& dl;
    Fills& fills;
    const IconSheet& icons;
    glm::vec2 pointer;
    const engine::InputField* focused;
    float text_scale;  // the window's pixels per device pixel, for text sizes
};

// The sheet's icon an Image asked for, drawn after the item's other parts.
struct ItemIcon {
    int cell = -1;
    ImU32 tint = 0;
    float fill = 1.0f;
};

void draw_image(const ItemLook& look, const UiItem& item, const Box& b, bool control, const engine::Image& image,
                ItemIcon& icon) {
    // An icon when the sheet has one for the sprite (over a control's face, after it);
    // else a rectangle in the sprite's look times the image's colour, its fill share
    // from the left (a bar). Without a sprite, the image's colour alone.
    const float alpha = image.color.a * image.drawn_alpha();
    const int cell = image.sprite ? look.icons.cell_of(image.sprite.name) : -1;
    if (cell >= 0 && look.icons.texture) {
        icon.cell = cell;
        icon.tint = to_imgui({image.color.r, image.color.g, image.color.b, alpha});
        icon.fill = image.fill_amount;
    } else if (!control || !image.sprite) {
        const ImU32 sprite_look = image.sprite ? look.icons.look_of(image.sprite.name) : IM_COL32(255, 255, 255, 255);
        const auto channel = [](ImU32 col, int shift) { return static_cast<float>((col >> shift) & 0xFF) / 255.0f; };
        const engine::Color shade{image.color.r * channel(sprite_look, IM_COL32_R_SHIFT),
                                  image.color.g * channel(sprite_look, IM_COL32_G_SHIFT),
                                  image.color.b * channel(sprite_look, IM_COL32_B_SHIFT),
                                  alpha * channel(sprite_look, IM_COL32_A_SHIFT)};
        const ImVec2 fill_hi{b.lo.x + (b.hi.x - b.lo.x) * image.fill_amount, b.hi.y};
        look.fills.add(b.lo, fill_hi, to_imgui(shade));
        if (item.automatic)
            draw_label(look.dl, item.rect, image.sprite ? image.sprite.name : std::string("Image"),
                       IM_COL32(200, 200, 200, 255), false);
    }
}

// One component's part of an item: its face, its label, its value.
void draw_component(const ItemLook& look, const UiItem& item, const Box& b, bool control, const engine::Component* c,
                    ItemIcon& icon) {
    ImDrawList& dl = look.dl;
    Fills& fills = look.fills;
    const engine::GameObject& o = *item.object;
    if (const auto* image = dynamic_cast<const engine::Image*>(c)) {
        draw_image(look, item, b, control, *image, icon);
    } else if (const auto* button = dynamic_cast<const engine::Button*>(c)) {
        const bool live = button->accepts_input();
        const bool hover = live && item.visible.contains(look.pointer);
        fills.add(b.lo, b.hi,
                  hover  ? IM_COL32(90, 120, 170, 230)
                  : live ? IM_COL32(60, 80, 120, 220)
                         : IM_COL32(70, 70, 70, 200),
                  3.0f);
        fills.outline(b.lo, b.hi, IM_COL32(200, 210, 230, 255), 3.0f);
        if (!has_label(o) && !o.get_component<engine::Image>())
            draw_label(dl, item.rect, o.name(), IM_COL32(230, 230, 230, 255));
        else if (!has_label(o) && o.get_component<engine::Image>() &&
                 look.icons.cell_of(o.get_component<engine::Image>()->sprite.name) < 0)
            draw_label(dl, item.rect, o.name(), IM_COL32(230, 230, 230, 255));
    } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(c)) {
        const float s = std::min(item.rect.size.y, 18.0f);
        const ImVec2 lo{b.lo.x + 2, b.lo.y + (item.rect.size.y - s) * 0.5f};
        const ImVec2 hi{lo.x + s, lo.y + s};
        fills.add(lo, hi, toggle->accepts_input() ? IM_COL32(235, 235, 235, 255) : IM_COL32(140, 140, 140, 255));
        if (toggle->is_on) fills.add({lo.x + 4, lo.y + 4}, {hi.x - 4, hi.y - 4}, IM_COL32(40, 140, 60, 255));
        if (!has_label(o))
            draw_label(dl, {{hi.x + 4, b.lo.y}, {b.hi.x - hi.x - 4, item.rect.size.y}}, o.name(),
                       IM_COL32(230, 230, 230, 255), false);
    } else if (const auto* slider = dynamic_cast<const engine::Slider*>(c)) {
        const float mid = (b.lo.y + b.hi.y) * 0.5f;
        fills.add({b.lo.x, mid - 3}, {b.hi.x, mid + 3}, IM_COL32(120, 120, 120, 255));
        const float x = b.lo.x + (b.hi.x - b.lo.x) * slider->normalized_value();
        fills.add({b.lo.x, mid - 3}, {x, mid + 3}, IM_COL32(80, 160, 230, 255));
        dl.AddCircleFilled({x, mid}, 7.0f,
                           slider->accepts_input() ? IM_COL32(240, 240, 240, 255) : IM_COL32(140, 140, 140, 255));
    } else if (const auto* dd = dynamic_cast<const engine::Dropdown*>(c)) {
        // Dark as a button, so its caption (a light text of the scene's) reads on it.
        fills.add(b.lo, b.hi, IM_COL32(60, 80, 120, 220), 2.0f);
        fills.outline(b.lo, b.hi, IM_COL32(200, 210, 230, 255), 2.0f);
        const int index = dd->value();
        const std::string label =
            index < static_cast<int>(dd->options.size()) ? dd->options[static_cast<std::size_t>(index)] : "";
        if (!dd->caption_text) draw_label(dl, item.rect, label + "  v", IM_COL32(240, 240, 240, 255), false);
    } else if (const auto* field = dynamic_cast<const engine::InputField*>(c)) {
        const bool focused = look.focused == field;
        fills.add(b.lo, b.hi, IM_COL32(250, 250, 250, 255), 2.0f);
        fills.outline(b.lo, b.hi, focused ? IM_COL32(60, 120, 220, 255) : IM_COL32(120, 120, 120, 255), 2.0f);
        draw_label(dl, item.rect, field->text + (focused ? "|" : ""), IM_COL32(20, 20, 20, 255), false);
    } else if (const auto* text = dynamic_cast<const engine::Text*>(c)) {
        // Its own size, and at least what suits its rectangle's height (a phone's texts are
        // large): up to 28 device pixels.
        const float fitted = std::min(item.rect.size.y * 0.6f, 28.0f * look.text_scale * 1.4f);
        const float size =
            std::max(9.0f, std::max(static_cast<float>(text->font_size) * look.text_scale * 1.4f, fitted));
        draw_runs(dl, parse_rich_text(text->text, text->color), item.rect, item.automatic ? 13.0f : size,
                  text->drawn_alpha(), !item.automatic);
    }
}

void draw_item(const ItemLook& look, const UiItem& item) {
    engine::GameObject& o = *item.object;
    if (item.visible.size.x <= 0.0f || item.visible.size.y <= 0.0f) return;  // scrolled out of its list
    Box b(item.rect);
    look.fills.clip(item.visible);
    look.dl.PushClipRect(v(item.visible.min), v(item.visible.max()), true);
    const bool control = o.get_component<engine::Selectable>() != nullptr;
    ItemIcon icon;
    if (item.automatic) look.fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 160));
    for (const engine::Component* c : o.components()) {
        if (!c->alive()) continue;
        draw_component(look, item, b, control, c, icon);
    }
    if (icon.cell >= 0) {
        // Square, as large as fits with a little room, centred; a fill share cuts it from the right.
        // A labelled control keeps its label readable: the icon goes small into its top-right corner.
        const bool labelled = control && has_label(o);
        const float side = std::min(b.hi.x - b.lo.x, b.hi.y - b.lo.y) * (labelled ? 0.42f : control ? 0.8f : 1.0f);
        const ImVec2 lo = labelled ? ImVec2{b.hi.x - side - 3.0f, b.lo.y + 3.0f}
                                   : ImVec2{(b.lo.x + b.hi.x - side) * 0.5f, (b.lo.y + b.hi.y - side) * 0.5f};
        const ImVec2 uv0 = look.icons.uv_min(icon.cell), uv1 = look.icons.uv_max(icon.cell);
        const float f = std::clamp(icon.fill, 0.0f, 1.0f);
        look.dl.AddImage(reinterpret_cast<ImTextureID>(look.icons.texture), lo, {lo.x + side * f, lo.y + side}, uv0,
                         {uv0.x + (uv1.x - uv0.x) * f, uv1.y}, icon.tint);
    }
    look.dl.PopClipRect();
    look.fills.unclip();
}

// A disc, or a ring from `inner` out to `r`, as one-pixel rows of the renderer's own rectangles (far
// cheaper for the software renderer than the triangles of a round shape).
void round_rows(Fills& fills, ImVec2 c, float r, float inner, ImU32 col) {
    for (float y = -r; y <= r; y += 1.0f) {
        const float outer_half = std::sqrt(std::max(0.0f, r * r - y * y));
        const float inner_half = std::abs(y) < inner ? std::sqrt(inner * inner - y * y) : 0.0f;
        const float top = std::round(c.y + y), left = std::round(c.x - outer_half),
                    right = std::round(c.x + outer_half);
        if (inner_half <= 0.0f) {
            fills.add({left, top}, {right, top + 1.0f}, col);
            continue;
        }
        fills.add({left, top}, {std::round(c.x - inner_half), top + 1.0f}, col);
        fills.add({std::round(c.x + inner_half), top}, {right, top + 1.0f}, col);
    }
}

// Each enabled on-screen movement joystick: its ring at the base and its knob where the finger
// holds it (in the middle while let go). A dynamic joystick not held shows faintly where it rests.
// A notch on the ring points where the joystick's forward walks in the view from above: the main
// camera's heading (north without a camera), which a drag on the right half turns.
void draw_joysticks(ImDrawList& dl, Fills& fills, engine::Runtime& rt, glm::vec2 scale, float height) {
    glm::vec2 forward{0.0f, -1.0f};  // window pixels: up the screen is +z
    if (const engine::Camera* camera = engine::Camera::main(rt)) {
        const glm::vec3 f = camera->transform().forward();
        if (glm::length(glm::vec2(f.x, f.z)) > 1e-4f) forward = glm::normalize(glm::vec2(f.x, -f.z));
    }
    for (const platform::VirtualJoystick* stick : rt.find_objects_of_type<platform::VirtualJoystick>()) {
        if (!stick->enabled()) continue;
        const auto to_window = [&](glm::vec2 p) { return ImVec2{p.x * scale.x, height - p.y * scale.y}; };
        const float alpha = stick->held() || !stick->dynamic() ? 1.0f : 0.45f;
        const ImVec2 base = to_window(stick->base());
        const float r = stick->radius * scale.y;
        round_rows(fills, base, r - 2.0f, 0.0f, IM_COL32(20, 24, 30, static_cast<int>(110 * alpha)));
        round_rows(fills, base, r + 1.5f, r - 1.5f, IM_COL32(230, 235, 245, static_cast<int>(200 * alpha)));
        const ImVec2 knob = to_window(stick->base() + stick->value() * stick->radius);
        round_rows(fills, knob, r * 0.42f, 0.0f, IM_COL32(225, 230, 240, static_cast<int>(220 * alpha)));
        const glm::vec2 side{-forward.y, forward.x};
        const glm::vec2 tip = glm::vec2(base.x, base.y) + forward * (r + 20.0f);
        const glm::vec2 back = glm::vec2(base.x, base.y) + forward * (r + 2.0f);
        dl.AddTriangleFilled(v(tip), v(back + side * 12.0f), v(back - side * 12.0f),
                             IM_COL32(250, 210, 80, static_cast<int>(230 * alpha)));
    }
}

// "73/100": an amount over its whole, in whole points (a part shown rounded down, so a bar one
// point short never reads full).
std::string amount_text(float part, float whole) {
    const auto points = [](float v) { return std::to_string(static_cast<long long>(std::floor(std::max(0.0f, v)))); };
    return points(part) + "/" + points(whole);
}

// Whether the scene shows the bar's amount itself: an active Text on the bar's object or a child.
bool shows_own_amount(const engine::GameObject& bar) {
    if (bar.get_component<engine::Text>()) return true;
    for (const engine::GameObject* child : bar.children())
        if (child->active_in_hierarchy() && child->get_component<engine::Text>()) return true;
    return false;
}

// The amounts the HUD's bars stand for, by the image that draws each: the player's health and the
// scene's experience (CanBari), the engaged enemy's health (EnemyCan).
std::vector<std::pair<const engine::Image*, std::string>> bar_amounts(engine::Runtime& rt) {
    std::vector<std::pair<const engine::Image*, std::string>> out;
    const auto health_text = [](const platform::HealthComponent& h) {
        return amount_text(h.current_health(), static_cast<float>(h.max_health));
    };
    for (const CanBari* bars : rt.find_objects_of_type<CanBari>()) {
        if (const engine::Image* exp = bars->exbar.get())
            out.emplace_back(exp, amount_text(bars->experience_points(), bars->experienceBase));
        const engine::GameObject* player = bars->Player.get();
        const auto* health = player ? player->get_component<platform::HealthComponent>() : nullptr;
        if (const engine::Image* bar = bars->canbar.get(); bar && health) out.emplace_back(bar, health_text(*health));
    }
    for (const EnemyCan* enemy : rt.find_objects_of_type<EnemyCan>())
        if (const engine::Image* bar = enemy->canbar.get(); bar && enemy->target)
            out.emplace_back(bar, health_text(*enemy->target));
    return out;
}

// Each bar's amount, white on a dark edge in the middle of the bar's whole length, unless the
// scene shows it with a text of its own.
void draw_bar_amounts(ImDrawList& dl, const UiLayout& layout, engine::Runtime& rt) {
    const auto amounts = bar_amounts(rt);
    if (amounts.empty()) return;
    ImFont* font = ImGui::GetFont();
    for (const UiItem& item : layout.items)
        for (const auto& [image, text] : amounts) {
            if (item.object != &image->game_object() || shows_own_amount(*item.object)) continue;
            const UiRect& r = item.whole;
            const float size = std::clamp(r.size.y * 0.7f, 13.0f, 30.0f);  // a thin bar's overflows it a little
            const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
            const ImVec2 at{r.min.x + (r.size.x - extent.x) * 0.5f, r.min.y + (r.size.y - extent.y) * 0.5f};
            for (const ImVec2 d : {ImVec2{-1, 0}, ImVec2{1, 0}, ImVec2{0, -1}, ImVec2{0, 1}})
                dl.AddText(font, size, {at.x + d.x, at.y + d.y}, IM_COL32(10, 10, 10, 230), text.c_str());
            dl.AddText(font, size, at, IM_COL32(255, 255, 255, 255), text.c_str());
        }
}

// An open drop-down's list, over everything.
void draw_open_list(const UiLayout& layout, const engine::Dropdown& dd, glm::vec2 pointer) {
    for (const UiItem& item : layout.items)
        if (item.object == &dd.game_object())
            for (std::size_t i = 0; i < dd.options.size(); ++i) {
                const UiRect row = dropdown_row(item.rect, i);
                Box b(row);
                ImDrawList& top = *ImGui::GetForegroundDrawList();
                top.AddRectFilled(b.lo, b.hi,
                                  row.contains(pointer) ? IM_COL32(190, 210, 240, 255) : IM_COL32(245, 245, 245, 255));
                const std::string shown = engine::printable(dd.options[i]);
                top.AddText({b.lo.x + 4, b.lo.y + 6}, IM_COL32(20, 20, 20, 255), shown.c_str());
            }
}

// The host's banner across the top, over everything, the UI's labels included; a text wider
// than the window wraps onto more lines.
void draw_banner(const std::string& banner, int width) {
    ImDrawList& top = *ImGui::GetForegroundDrawList();
    const std::string shown = engine::printable(banner);
    const float wrap = std::max(1.0f, static_cast<float>(width) - 16.0f);
    const ImVec2 size = ImGui::CalcTextSize(shown.c_str(), nullptr, false, wrap);
    top.AddRectFilled({0.0f, 0.0f}, {static_cast<float>(width), std::max(28.0f, size.y + 14.0f)},
                      IM_COL32(200, 30, 30, 255));
    top.AddText(nullptr, 0.0f, {8.0f, 7.0f}, IM_COL32(255, 255, 255, 255), shown.c_str(), nullptr, wrap);
}

// The last reload's outcome across the top, for a few seconds after it.
void draw_notice(const std::string& notice, int width) {
    const float top = 0.0f;
    ImDrawList& front = *ImGui::GetForegroundDrawList();
    front.AddRectFilled({0.0f, top}, {static_cast<float>(width), top + 24.0f}, IM_COL32(30, 120, 60, 255));
    const std::string shown = engine::printable(notice);
    front.AddText({8.0f, top + 5.0f}, IM_COL32(255, 255, 255, 255), shown.c_str());
}

}  // namespace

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
    const float text_scale =
        static_cast<float>(options_.height) / static_cast<float>(std::max(1, rt.device().screen_height));

    draw_floating();  // the world's damage numbers, under the UI's texts
    draw_joysticks(dl, fills, rt, layout_.scale, static_cast<float>(options_.height));
    for (const UiPanel& panel : layout_.panels) {
        Box b(panel.header);
        fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 200));
        draw_label(dl, panel.header, panel.title, IM_COL32(200, 200, 200, 255), false);
    }
    const ItemLook look{dl, fills, m.icons, m.pointer, m.focused.get(), text_scale};
    for (const UiItem& item : layout_.items) draw_item(look, item);
    draw_bar_amounts(dl, layout_, rt);
    if (engine::Dropdown* dd = m.open_dropdown.get()) draw_open_list(layout_, *dd, m.pointer);
    // the message line
    if (const auto* player = rt.find_object_of_type<platform::PlayerCharacter>()) {
        if (const std::string message = player->message(); !message.empty()) {
            const UiRect line{{0.0f, static_cast<float>(options_.height) - 40.0f - strip_height_},
                              {static_cast<float>(options_.width), 28.0f}};
            fills.add(v(line.min), v(line.max()), IM_COL32(0, 0, 0, 170));
            draw_label(dl, line, message, IM_COL32(255, 240, 200, 255));
        }
    }
    if (!host_.banner().empty()) draw_banner(host_.banner(), options_.width);
    collect_profile();
    if (host_.reloads() != reloads_seen_) {
        reloads_seen_ = host_.reloads();
        notice_draws_ = notice_draws;
    }
    if (notice_draws_ > 0) {  // a banner (a reload that failed since) takes its place
        --notice_draws_;
        if (host_.banner().empty()) draw_notice(host_.reload_notice(), options_.width);
    }
    if (designer_shown_) draw_designer();
    if (strip_) strip_();

    ImGui::Render();
    fills.draw(m.renderer);
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    m.pointer_on_panels = io.WantCaptureMouse;
    if (!options_.headless) SDL_RenderPresent(m.renderer);
    last_frame_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// One registered field in the inspector: a computed view as text; the others as an editor whose

}  // namespace steppe::window
