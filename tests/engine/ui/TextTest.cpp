/*
 * Checks that a Text label keeps its markup exactly as set, while plain_text() returns the words
 * without the recognised tags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Text.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

TEST(UiText, RichTextIsKeptVerbatimAndPlainTextDropsOnlyKnownTags) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // In the "<<b>x" row the first '<' belongs to no known tag and stays, while the "<b>" right
    // after it goes, leaving "<x".
    const std::vector<Case> cases = {
        {"<b><color=#FF8800>Ulf: </color></b><color=white>Hello</color>", "Ulf: Hello"},
        {"<size=40>Big</size> and <i>slanted</i>", "Big and slanted"},
        {"3 < 5 and 7 > 2", "3 < 5 and 7 > 2"},
        {"<unknown>kept</unknown>", "<unknown>kept</unknown>"},
        {"unclosed <b", "unclosed <b"},
        {"<<b>x</b>", "<x"},
        {"", ""},
    };
    TestWorld world;
    Text* label = world.make_with<Text>("Subtitle");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->set_text(c.text);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->plain_text(), c.plain);
    }
}

}  // namespace
