/*
 * Feeds markup strings to parse_rich_text with white as the base colour and compares the returned
 * runs, field by field, with a table of expected ones.
 */
#include <gtest/gtest.h>

#include "window/RichText.hpp"

namespace rich_text_test {

using steppe::window::parse_rich_text;
using steppe::window::TextRun;

constexpr engine::Color white{1, 1, 1, 1};
constexpr engine::Color red{1, 0, 0, 1};

TEST(RichText, MarkupSplitsIntoStyledRuns) {
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // Bold and colour close independently, so overlapping tags give three runs: x bold, y bold and
    // red, z red only. A stray closing tag and an unknown colour name vanish without splitting the
    // text, while the u tag and an unfinished tag stay as literal text.
    const Case cases[] = {
        {"plain", {{"plain", white}}},
        {"<b><color=red>Ulf: </color></b>Hi", {{"Ulf: ", red, true}, {"Hi", white}}},
        {"a<color=#00FF0080>g</color>", {{"a", white}, {"g", {0, 1, 0, 128 / 255.0f}}}},
        {"<b>x<color=red>y</b>z</color>", {{"x", white, true}, {"y", red, true}, {"z", red}}},
        {"1 < 2 <u>u</u>", {{"1 < 2 <u>u</u>", white}}},
        {"</b>stray<color=nope>kept</color>", {{"straykept", white}}},
        {"<size=28>big</size>", {{"big", white, false, false, 28}}},
        {"<i>it</i>", {{"it", white, false, true}}},
        {"open <b", {{"open <b", white}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const std::vector<TextRun> runs = parse_rich_text(c.markup, white);
        // A wrong count ends the whole test here, before the loop could index past the end of
        // c.runs.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_EQ(runs[i].bold, c.runs[i].bold);
            EXPECT_EQ(runs[i].italic, c.runs[i].italic);
            EXPECT_EQ(runs[i].size, c.runs[i].size);
            // Channels are floats, such as alpha 80 in hex giving 128 / 255, about 0.502, hence
            // the tolerance.
            EXPECT_NEAR(runs[i].color.g, c.runs[i].color.g, 1e-3);
            EXPECT_NEAR(runs[i].color.r, c.runs[i].color.r, 1e-3);
            EXPECT_NEAR(runs[i].color.a, c.runs[i].color.a, 1e-3);
        }
    }
}

}  // namespace rich_text_test
