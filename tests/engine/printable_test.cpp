/*
 * Runs a table of byte strings through engine::printable and checks that valid UTF-8 and tabs come
 * back unchanged, while each byte of a malformed sequence, the newline and the NUL turn into
 * lowercase \xNN escapes.
 */
#include <gtest/gtest.h>

#include "engine/Printable.hpp"

namespace {

TEST(Printable, KeepsValidTextAndEscapesEverythingElse) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"G\xC3\xB6rev", "G\xC3\xB6rev"},  // two-byte letter kept
        {"\xE2\x82\xAC \xF0\x9F\x90\xBA", "\xE2\x82\xAC \xF0\x9F\x90\xBA"},
        {"a\xFF"
         "b",
         "a\\xffb"},                          // not a lead byte
        {"\xC3", "\\xc3"},                    // cut short at the end
        {"\xC0\xAF", "\\xc0\\xaf"},           // overlong
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},  // surrogate
        {"line\nnext\ttab", "line\\x0anext\ttab"},
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::printable(c.in), c.out) << c.in;
}

}  // namespace
