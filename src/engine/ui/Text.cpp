/*
 * Strips the known rich-text tags from a copy of the text and registers Text on top of Graphic.
 */
#include "engine/ui/Text.hpp"

#include <string_view>

#include "engine/Registry.hpp"

namespace engine {

namespace {

bool is_rich_text_tag(std::string_view inner) {
    // The slash is dropped first, so opening and closing tags share the same checks.
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    if (inner == "b" || inner == "i" || inner == "color" || inner == "size") return true;
    return inner.starts_with("color=") || inner.starts_with("size=");
}

}  // namespace

std::string Text::plain_text() const {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // An unclosed '<' or an unknown tag falls through and is copied as one character, and
            // the scan resumes right after it: "<b>1<2></b>" gives "1<2>".
            if (close != std::string::npos && is_rich_text_tag(std::string_view(text).substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

[[maybe_unused]] static const bool base_declared = (Graphic::declare_type(), true);

STEPPE_COMPONENT(Text)
    .base<Graphic>()
    .field("text", &Text::text)
    .field("fontSize", &Text::font_size)
    .op("SetText", &Text::set_text);

}  // namespace engine
