// The nearest names offered for a mistyped one.
#include <gtest/gtest.h>

#include "host/Names.hpp"

namespace steppe::host {
namespace {

TEST(HostNames, AMistypedNameIsOfferedTheNearestCandidates) {
    const std::vector<std::string> words = {"wait", "frames", "fields", "prefs", "guarded", "expect", "exists", "ops"};
    const struct {
        const char* typed;
        const char* offered;
    } cases[] = {
        {"wiat", " (did you mean 'wait'?)"},  // two neighbours swapped
        {"WAIT", " (did you mean 'wait'?)"},  // case is ignored
        {"Wait2", " (did you mean 'wait'?)"},
        {"feilds", " (did you mean 'fields'?)"},
        {"fiels", " (did you mean 'fields'?)"},
        {"exp", ""},  // a third of three letters: one edit at most
        {"expcet", " (did you mean 'expect'?)"},
        {"op", " (did you mean 'ops'?)"},
        {"zzzzzzzz", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(did_you_mean(c.typed, words), c.offered) << c.typed;
    EXPECT_EQ(did_you_mean("ab", {"ab1", "ab2", "ab3", "ab4"}), " (did you mean 'ab1', 'ab2' or 'ab3'?)");
    EXPECT_EQ(did_you_mean("abc", {"abc"}), "");  // the name itself is no suggestion
}

}  // namespace
}  // namespace steppe::host
