// RichText: a UI Text's markup split into runs, as the window draws it.
//
// Rules:
// - The tags are Text's own (<b>, <i>, <color=…>, <size=…> and their closing tags); any other
//   '<' is text, as Text::plain_text() keeps it. The runs' texts joined give plain_text().
// - <color=NAME> takes red, green, blue, white, black, yellow, cyan, magenta, orange, grey/gray
//   or #RRGGBB / #RRGGBBAA; an unknown colour keeps the colour around it. Closing tags end the
//   innermost open tag of their kind; a stray closing tag changes nothing.
// - <size=N> is kept as the run's size in points (0: the Text's own size).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.hpp"

namespace steppe::window {

struct TextRun {
    std::string text;
    engine::Color color;
    bool bold = false;
    bool italic = false;
    int size = 0;

    bool operator==(const TextRun&) const = default;
};

// The runs of `markup`, starting in `base` colour; neighbouring runs differ in style.
std::vector<TextRun> parse_rich_text(std::string_view markup, engine::Color base);
// A colour name or #RRGGBB[AA], as <color=…> takes it.
std::optional<engine::Color> parse_color_name(std::string_view name);

}  // namespace steppe::window
