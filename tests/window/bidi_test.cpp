// Right-to-left texts in drawing order: reordered and joined; the others as they are.
#include <gtest/gtest.h>

#include "window/Bidi.hpp"

namespace bidi_test {

using steppe::window::display_order;

TEST(Bidi, RightToLeftTextsComeReorderedAndJoinedTheOthersAsTheyAre) {
    struct Case {
        const char* text;
        const char* drawn;
    };
    const Case cases[] = {
        {"Kılıç 1", "Kılıç 1"},
        {"Русский", "Русский"},
        {"", ""},
        // seen + yeh + feh: initial, medial and final forms, right to left; the number stays after
        // the word, so it is drawn first
        {"\u0633\u064A\u0641 1", "1 \uFED2\uFEF4\uFEB3"},
        // Urdu: teh + lam + waw + alef + reh; waw and alef never join the letter after them, so
        // alef and reh stand alone
        {"\u062A\u0644\u0648\u0627\u0631", "\uFEAD\uFE8D\uFEEE\uFEE0\uFE97"},
    };
    for (const Case& c : cases) EXPECT_EQ(display_order(c.text), c.drawn) << c.text;
}

}  // namespace bidi_test
