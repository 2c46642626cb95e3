// The UI drawn over the world: every widget at its layout rectangle, the message line, the banner.
#include "window/GameWindowParts.hpp"

#include <fstream>
#include <unordered_map>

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

namespace {

struct Piece {
    const TextRun* run;
    std::string text;
    float size, width;
};
struct Line {
    std::vector<Piece> pieces;
    float width = 0.0f, height = 0.0f, trail = 0.0f;  // trail: the last word's space
};
struct Block {
    std::vector<Line> lines;
    float height = 0.0f;
    bool fits = true;  // no line is wider than the room
};

// The runs flowed into lines `room` wide at `scale` times their sizes: words (a word keeps the
// space after it) never broken, a line break in the text starting a new line.
Block flow(ImFont* font, const std::vector<TextRun>& runs, float room, float size, float scale) {
    Block block;
    block.lines.resize(1);
    for (const TextRun& run : runs) {
        const float s = (run.size > 0 ? size * static_cast<float>(run.size) / 14.0f : size) * scale;
        const std::string shown = engine::printable(display_order(run.text));
        const float space = font->CalcTextSizeA(s, FLT_MAX, 0.0f, " ").x;
        for (std::size_t at = 0; at < shown.size();) {
            if (shown[at] == '\n') {
                block.lines.emplace_back();
                ++at;
                continue;
            }
            std::size_t end = shown.find_first_of(" \n", at);
            if (end == std::string::npos) end = shown.size();
            else if (shown[end] == ' ') ++end;
            Piece piece{&run, shown.substr(at, end - at), s, 0.0f};
            piece.width = font->CalcTextSizeA(s, FLT_MAX, 0.0f, piece.text.c_str()).x + (run.bold ? 1.0f : 0.0f);
            if (!block.lines.back().pieces.empty() && block.lines.back().width + piece.width > room + space)
                block.lines.emplace_back();
            Line& into = block.lines.back();
            into.width += piece.width;
            into.trail = piece.text.back() == ' ' ? space : 0.0f;
            into.height = std::max(into.height, s);
            into.pieces.push_back(std::move(piece));
            at = end;
        }
    }
    for (Line& line : block.lines) {
        if (line.height == 0.0f) line.height = size * scale;
        block.height += line.height * 1.1f;
        block.fits = block.fits && line.width - line.trail <= room;
    }
    return block;
}

// The lines that fit the height (the first at least), the last ending in an ellipsis that fits
// the room.
void cut_to_fit(ImFont* font, Block& block, float room, float height) {
    float total = 0.0f;
    std::size_t keep = 0;
    while (keep < block.lines.size() && (keep == 0 || total + block.lines[keep].height * 1.1f <= height))
        total += block.lines[keep++].height * 1.1f;
    block.lines.resize(keep);
    block.height = total;
    Line& last = block.lines.back();
    if (last.pieces.empty()) return;
    const ImWchar ellipsis_char = 0x2026;
    const char* ellipsis = font->FindGlyphNoFallback(ellipsis_char) ? "\u2026" : "...";
    const float s = last.pieces.back().size;
    const float mark = font->CalcTextSizeA(s, FLT_MAX, 0.0f, ellipsis).x;
    while (!last.pieces.empty()) {
        Piece& piece = last.pieces.back();
        const float before = last.width - piece.width;
        while (!piece.text.empty() &&
               (before + font->CalcTextSizeA(s, FLT_MAX, 0.0f, piece.text.c_str()).x + mark > room ||
                piece.text.back() == ' ')) {
            piece.text.pop_back();
            while (!piece.text.empty() && (static_cast<unsigned char>(piece.text.back()) & 0xC0) == 0x80)
                piece.text.pop_back();  // a whole letter at a time
        }
        if (!piece.text.empty() || last.pieces.size() == 1) {
            piece.text += ellipsis;
            piece.width = font->CalcTextSizeA(piece.size, FLT_MAX, 0.0f, piece.text.c_str()).x;
            last.width = before + piece.width;
            last.trail = 0.0f;
            return;
        }
        last.width = before;
        last.pieces.pop_back();
    }
}

}  // namespace

namespace parts {

ShownText draw_runs(ImDrawList& dl, const std::vector<TextRun>& runs, const UiRect& rect, float size, float alpha,
                    bool centred) {
    // A text that does not fit shrinks, down to min_text_size, wrapping as it goes; what still
    // does not fit is cut off with an ellipsis. The block of lines sits in the middle of the height.
    ImFont* font = ImGui::GetFont();
    const float room = std::max(1.0f, rect.size.x - 6.0f);
    float scale = 1.0f;
    Block block = flow(font, runs, room, size, scale);
    while ((!block.fits || block.height > rect.size.y) && size * scale > min_text_size) {
        scale = std::max(min_text_size / size, scale * 0.92f);
        block = flow(font, runs, room, size, scale);
    }
    ShownText shown{nullptr, rect, {}, false};
    if (!block.fits || block.height > rect.size.y) {
        cut_to_fit(font, block, room, rect.size.y);
        shown.cut = true;
    }
    float y = rect.min.y + std::max(0.0f, (rect.size.y - block.height) * 0.5f);
    dl.PushClipRect(v(rect.min), v(rect.max()), true);
    for (const Line& line : block.lines) {
        const float ink = line.width - line.trail;
        float x = centred && ink < rect.size.x ? rect.min.x + (rect.size.x - ink) * 0.5f : rect.min.x + 3.0f;
        ShownLine record{{}, line.height, {{x, y}, {ink, line.height * 1.1f}}};
        for (const Piece& piece : line.pieces) {
            const ImU32 col = to_imgui(piece.run->color, alpha);
            const float top = y + (line.height - piece.size);
            dl.AddText(font, piece.size, {x, top}, col, piece.text.c_str());
            if (piece.run->bold) dl.AddText(font, piece.size, {x + 1.0f, top}, col, piece.text.c_str());
            x += piece.width;
            record.text += piece.text;
        }
        shown.lines.push_back(std::move(record));
        y += line.height * 1.1f;
    }
    dl.PopClipRect();
    return shown;
}

ShownText draw_label(ImDrawList& dl, const UiRect& rect, const std::string& text, ImU32 col, bool centred) {
    return draw_runs(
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
    const std::unordered_map<const engine::GameObject*, UiRect>& icon_boxes;  // where each item's icon goes
    std::vector<ShownText>& texts;                                            // what was drawn
    std::vector<ShownIcon>& icons_drawn;
};

// A control without a text of its own is labelled with its object's name, kept with what was drawn.
void name_label(const ItemLook& look, const engine::GameObject& o, const UiRect& rect, bool centred = true) {
    ShownText shown = draw_label(look.dl, rect, o.name(), IM_COL32(230, 230, 230, 255), centred);
    shown.object = &o;
    look.texts.push_back(std::move(shown));
}

// The sheet's icon of the item's image, if it has one: a labelled control's small in its top-right
// corner, a labelled picture's at its left end (the label beside it), any other's as large as fits
// with a little room, centred.
std::optional<UiRect> icon_box(const UiItem& item, const IconSheet& icons) {
    const engine::GameObject& o = *item.object;
    const auto* image = o.get_component<engine::Image>();
    if (!icons.texture || !image || !image->alive() || !image->sprite || icons.cell_of(image->sprite.name) < 0)
        return std::nullopt;
    const bool control = o.get_component<engine::Selectable>() != nullptr, labelled = has_label(o);
    const glm::vec2 lo = item.rect.min, hi = item.rect.max();
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (labelled && control) {
        const float side = std::min(w, h) * 0.42f;
        return UiRect{{hi.x - side - 3.0f, lo.y + 3.0f}, {side, side}};
    }
    if (labelled) {
        const float side = std::min(h, w * 0.4f) * 0.9f;
        return UiRect{{lo.x + 2.0f, lo.y + (h - side) * 0.5f}, {side, side}};
    }
    const float side = std::min(w, h) * (control ? 0.8f : 1.0f);
    return UiRect{{lo.x + (w - side) * 0.5f, lo.y + (h - side) * 0.5f}, {side, side}};
}

// A text's rectangle less the room of an icon at its side (its own object's, its parent's or a
// sibling's): a label beside an icon never runs under it. An icon in the text's middle third is
// a picture behind it and takes nothing.
UiRect label_room(const ItemLook& look, const engine::GameObject& o, UiRect rect) {
    std::vector<const engine::GameObject*> near{&o};
    if (const engine::GameObject* parent = o.parent()) {
        near.push_back(parent);
        for (const engine::GameObject* sibling : parent->children())
            if (sibling != &o) near.push_back(sibling);
    }
    for (const engine::GameObject* other : near) {
        const auto it = look.icon_boxes.find(other);
        if (it == look.icon_boxes.end()) continue;
        const UiRect& box = it->second;
        if (box.min.x >= rect.max().x || box.max().x <= rect.min.x || box.min.y >= rect.max().y ||
            box.max().y <= rect.min.y)
            continue;
        const float centre = box.min.x + box.size.x * 0.5f, third = rect.size.x / 3.0f;
        if (centre >= rect.min.x + 2.0f * third) {
            rect.size.x = std::max(0.0f, box.min.x - 2.0f - rect.min.x);
        } else if (centre <= rect.min.x + third) {
            const float right = rect.max().x;
            rect.min.x = std::min(right, box.max().x + 2.0f);
            rect.size.x = right - rect.min.x;
        }
    }
    return rect;
}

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
        // A button over a picture that draws as nothing (a clear sprite or colour) is a hidden tap
        // spot: pressed where it lies, drawn as nothing, its name never shown.
        if (const auto* face = o.get_component<engine::Image>();
            face && (face->color.a <= 0.0f ||
                     (face->sprite && ((look.icons.look_of(face->sprite.name) >> IM_COL32_A_SHIFT) & 0xFF) == 0)))
            return;
        const bool live = button->accepts_input();
        const bool hover = live && item.visible.contains(look.pointer);
        fills.add(b.lo, b.hi,
                  hover  ? IM_COL32(90, 120, 170, 230)
                  : live ? IM_COL32(60, 80, 120, 220)
                         : IM_COL32(70, 70, 70, 200),
                  3.0f);
        fills.outline(b.lo, b.hi, IM_COL32(200, 210, 230, 255), 3.0f);
        if (!has_label(o) && !o.get_component<engine::Image>()) name_label(look, o, item.rect);
        else if (!has_label(o) && o.get_component<engine::Image>() &&
                 look.icons.cell_of(o.get_component<engine::Image>()->sprite.name) < 0)
            name_label(look, o, item.rect);
    } else if (const auto* toggle = dynamic_cast<const engine::Toggle*>(c)) {
        const float s = std::min(item.rect.size.y, 18.0f);
        const ImVec2 lo{b.lo.x + 2, b.lo.y + (item.rect.size.y - s) * 0.5f};
        const ImVec2 hi{lo.x + s, lo.y + s};
        fills.add(lo, hi, toggle->accepts_input() ? IM_COL32(235, 235, 235, 255) : IM_COL32(140, 140, 140, 255));
        if (toggle->is_on) fills.add({lo.x + 4, lo.y + 4}, {hi.x - 4, hi.y - 4}, IM_COL32(40, 140, 60, 255));
        if (!has_label(o)) name_label(look, o, {{hi.x + 4, b.lo.y}, {b.hi.x - hi.x - 4, item.rect.size.y}}, false);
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
        const UiRect room = item.automatic ? item.rect : label_room(look, o, item.rect);
        ShownText shown = draw_runs(dl, parse_rich_text(text->text, text->color), room, item.automatic ? 13.0f : size,
                                    text->drawn_alpha(), !item.automatic);
        shown.object = &o;
        look.texts.push_back(std::move(shown));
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
    if (const auto box = look.icon_boxes.find(&o); icon.cell >= 0 && box != look.icon_boxes.end()) {
        // A fill share cuts the icon from the right.
        const float side = box->second.size.x;
        const ImVec2 lo = v(box->second.min);
        look.icons_drawn.push_back({&o, box->second});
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
// camera's heading (north without a camera), which a drag on the right half turns; up the window
// in the player's view, which turns with it.
void draw_joysticks(ImDrawList& dl, Fills& fills, engine::Runtime& rt, const ViewCamera& view, glm::vec2 scale,
                    float height) {
    const float heading = camera_heading(rt);
    const glm::vec2 forward = view.screen_direction({std::sin(heading), std::cos(heading)});  // window pixels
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

// The player's message line across the window at `at`, when there is a message.
void draw_message_line(ImDrawList& dl, Fills& fills, engine::Runtime& rt, glm::vec2 at, float width) {
    const auto* player = rt.find_object_of_type<platform::PlayerCharacter>();
    if (!player) return;
    if (const std::string message = player->message(); !message.empty()) {
        const UiRect line{at, {width, 28.0f}};
        fills.add(v(line.min), v(line.max()), IM_COL32(0, 0, 0, 170));
        draw_label(dl, line, message, IM_COL32(255, 240, 200, 255));
    }
}

// Where each item's icon goes, before any is drawn: a label keeps clear of its neighbours' icons.
std::unordered_map<const engine::GameObject*, UiRect> icon_boxes_of(const UiLayout& layout, const IconSheet& icons) {
    std::unordered_map<const engine::GameObject*, UiRect> out;
    for (const UiItem& item : layout.items)
        if (const std::optional<UiRect> box = icon_box(item, icons)) out[item.object] = *box;
    return out;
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
    draw_joysticks(dl, fills, rt, camera_, layout_.scale, static_cast<float>(options_.height));
    for (const UiPanel& panel : layout_.panels) {
        Box b(panel.header);
        fills.add(b.lo, b.hi, IM_COL32(20, 24, 30, 200));
        draw_label(dl, panel.header, panel.title, IM_COL32(200, 200, 200, 255), false);
    }
    const std::unordered_map<const engine::GameObject*, UiRect> icon_boxes = icon_boxes_of(layout_, m.icons);
    shown_texts_.clear();
    shown_icons_.clear();
    const ItemLook look{dl,         fills,      m.icons,      m.pointer,   m.focused.get(),
                        text_scale, icon_boxes, shown_texts_, shown_icons_};
    for (const UiItem& item : layout_.items) draw_item(look, item);
    draw_bar_amounts(dl, layout_, rt);
    if (engine::Dropdown* dd = m.open_dropdown.get()) draw_open_list(layout_, *dd, m.pointer);
    draw_message_line(dl, fills, rt, {0.0f, static_cast<float>(options_.height) - 40.0f - strip_height_},
                      static_cast<float>(options_.width));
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
