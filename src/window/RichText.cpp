/*
 * Splits markup into styled runs in one pass from left to right. Plain text is appended in the
 * current style, while a recognised tag edits the list of open tags, from which the whole style is
 * then worked out again. Because nothing is undone step by step, tags may close in any order. Open
 * tags are views into the markup, whereas the finished runs own their text.
 */
#include "window/RichText.hpp"

#include <array>
#include <charconv>

namespace steppe::window {

namespace {

struct Style {
    engine::Color color;
    bool bold = false;
    bool italic = false;
    int size = 0;
};

std::optional<int> hex_byte(std::string_view two) {
    int value = 0;
    // from_chars stops at the first character that is no hex digit, so the end check refuses "8G"
    // instead of reading it as 8.
    const auto [end, error] = std::from_chars(two.data(), two.data() + two.size(), value, 16);
    if (error != std::errc() || end != two.data() + two.size()) return std::nullopt;
    return value;
}

// The tag's kind ("b", "i", "color", "size") and its value, or nothing for text.
struct Tag {
    std::string_view kind;
    std::string_view value;
    bool closing = false;
};

std::optional<Tag> read_tag(std::string_view inner) {
    Tag tag;
    if (!inner.empty() && inner.front() == '/') {
        tag.closing = true;
        inner.remove_prefix(1);
    }
    const std::size_t eq = inner.find('=');
    tag.kind = inner.substr(0, eq);
    if (eq != std::string_view::npos) tag.value = inner.substr(eq + 1);
    const bool valued = tag.kind == "color" || tag.kind == "size";
    // A false result makes the caller keep the '<' as text. "<b=1>" and "</color=red>" are refused
    // this way, but "<color>" with no value still counts as a tag: it vanishes from the text and
    // leaves the colour alone.
    if (tag.kind != "b" && tag.kind != "i" && !valued) return std::nullopt;
    if (eq != std::string_view::npos && (!valued || tag.closing)) return std::nullopt;
    return tag;
}

}  // namespace

std::optional<engine::Color> parse_color_name(std::string_view name) {
    // One matching pair of quotes is dropped, so "red" in quotes works too. The length check keeps
    // a lone quote from being taken as both ends.
    if (!name.empty() && (name.front() == '"' || name.front() == '\'') && name.size() >= 2 &&
        name.back() == name.front())
        name = name.substr(1, name.size() - 2);
    static const std::array<std::pair<std::string_view, engine::Color>, 12> named{{
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},
        {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lime", {0, 1, 0, 1}},
    }};
    for (const auto& [n, c] : named)
        if (n == name) return c;
    // The length is tested first, so front() below is not reached with an empty name.
    if (name.size() != 7 && name.size() != 9) return std::nullopt;
    if (name.front() != '#') return std::nullopt;
    std::array<float, 4> rgba{1, 1, 1, 1};
    // Seven characters give three bytes and leave alpha at 1; nine also fill alpha. "#FF8000"
    // becomes 1, 128/255 (about 0.5), 0, 1.
    for (std::size_t i = 0; i * 2 + 1 < name.size(); ++i) {
        const auto byte = hex_byte(name.substr(1 + i * 2, 2));
        if (!byte) return std::nullopt;
        rgba[i] = static_cast<float>(*byte) / 255.0f;
    }
    return engine::Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The style of the open tags, applied in order over `base`.
static Style style_of(const std::vector<Tag>& open, engine::Color base) {
    Style s{base};
    // Later tags win: with red open and blue inside it the result is blue, and once blue is closed
    // the replay gives red again.
    for (const Tag& tag : open) {
        if (tag.kind == "b") s.bold = true;
        if (tag.kind == "i") s.italic = true;
        if (tag.kind == "color")
            if (const auto c = parse_color_name(tag.value)) s.color = *c;
        if (tag.kind == "size") {
            int size = 0;
            const auto [end, error] = std::from_chars(tag.value.data(), tag.value.data() + tag.value.size(), size);
            // "12px", 0 or a number too large for int is ignored, which keeps the size of the tag
            // around it.
            if (error == std::errc() && end == tag.value.data() + tag.value.size() && size > 0) s.size = size;
        }
    }
    return s;
}

std::vector<TextRun> parse_rich_text(std::string_view markup, engine::Color base) {
    std::vector<Tag> open;  // innermost last
    Style style{base};
    std::vector<TextRun> runs;
    const auto append = [&](std::string_view text) {
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Text in an unchanged style joins the last run, so "a<b></b>c" gives the single run
            // "ac" and neighbouring runs keep differing in style.
            if (last.color == style.color && last.bold == style.bold && last.italic == style.italic &&
                last.size == style.size) {
                last.text += text;
                return;
            }
        }
        runs.push_back({std::string(text), style.color, style.bold, style.italic, style.size});
    };
    std::size_t i = 0;
    while (i < markup.size()) {
        const std::size_t lt = markup.find('<', i);
        if (lt != i) {
            const std::size_t end = lt == std::string_view::npos ? markup.size() : lt;
            append(markup.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t gt = markup.find('>', lt + 1);
        const auto tag = gt == std::string_view::npos ? std::nullopt : read_tag(markup.substr(lt + 1, gt - lt - 1));
        if (!tag) {
            // Only the '<' is consumed, so a real tag further on is still found: "<x<b>" gives the
            // text "<x" and then opens b.
            append("<");
            ++i;
            continue;
        }
        i = gt + 1;
        if (!tag->closing) {
            open.push_back(*tag);
        } else {
            // The test comes before the decrement, so index 0 is visited and the unsigned k does
            // not wrap inside the loop. Erasing from the middle lets "<b><i></b>" leave i open.
            for (std::size_t k = open.size(); k-- > 0;)
                if (open[k].kind == tag->kind) {
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
        }
        style = style_of(open, base);
    }
    return runs;
}

}  // namespace steppe::window
