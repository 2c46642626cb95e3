// `steppe check`: the shipped content is clean; a copy with one broken file of each kind lists
// every one of them with its file and JSON pointer, and what nothing reaches or uses, and exits 1.
#include <gtest/gtest.h>

#include "host/HostTestSupport.hpp"

namespace {

using host_test::contains;
using host_test::run_steppe;
using host_test::Scratch;

// Runs `steppe check` on three folders: the repository's own content, a scratch content folder
// with faults planted in it, and a folder that was never created. The exit status tells the
// outcomes apart: 0 for no findings, 1 for findings, 2 when there is nothing to check. Findings
// and their total go to standard output, and standard error stays empty unless the run itself is
// refused.
TEST(HostCheck, TheShippedContentIsClean) {
    const auto r = run_steppe({"check", "--content", std::string(STEPPE_SOURCE_DIR) + "/content"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, ": 0 findings\n")) << r.out;
    EXPECT_EQ(r.err, "");
}

// Nine faults are planted, one for each finding expected below. Other is in the catalogue but is
// not written here, so it stands for a scene that is reached and gives no finding.
TEST(HostCheck, EveryBrokenFileIsListedWithItsPlaceAndTheRunExitsOne) {
    Scratch s;
    s.write("content/scenes/catalogue.json",
            R"({"format": 1, "scenes": ["Start", "Other", "Broken", "Binding", "Gone", "Lost"]})");
    // A scene or template counts as reached when a text names it, so this one object leads to
    // Other, Broken, Binding and Helper. Lost and Spare are left out on purpose: adding either
    // name here would remove its finding.
    s.write("content/scenes/Start.json", R"({"format": 1, "scene": "Start", "objects": [
      {"name": "Go", "components": [{"type": "Text", "text": "Other"}, {"type": "Text", "text": "Broken"},
        {"type": "Text", "text": "Binding"}, {"type": "Text", "text": "Helper"}]}]})");
    s.write("content/scenes/Broken.json", R"({"format": 1, "scene": "Broken", "objects": [
      {"name": "X", "components": [{"type": "Text", "text": 5}]}]})");
    s.write("content/scenes/Binding.json", R"({"format": 1, "scene": "Binding", "objects": [
      {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "B#Button", "op": "Explode"}]}]}]})");
    s.write("content/scenes/Lost.json", R"({"format": 1, "scene": "Lost", "objects": []})");
    s.write("content/templates/Helper.json", R"({"format": 1, "template": "Helper", "object": {"name": "Helper",
      "components": [{"type": "Nope"}]}})");
    s.write("content/templates/Spare.json", R"({"format": 1, "template": "Spare", "object": {"name": "Spare"}})");
    s.write("content/animators/Walk.json", R"({"format": 1, "states": [)");
    s.write("content/items.json", R"({"format": 1, "items": [{"id": "x"}]})");
    s.write("content/settings.json", R"({"loadSeconds": "slow"})");

    const auto r = run_steppe({"check", "--content", s.content.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // The last entry fixes the total, so an extra finding fails the test as a lost one does. A
    // planted fault therefore needs its own line here and a higher total.
    const char* const findings[] = {
        "catalogue.json /scenes/4: 'Gone' has no file scenes/Gone.json\n",
        "Broken.json /objects/0/components/0/text: expected a text, got 5\n",
        "Binding.json /objects/0/components/0/onClick/0/op: Button has no operation 'Explode'\n",
        "Helper.json /object/components/0/type: unknown component type \"Nope\"\n",
        "Walk.json 1:",  // where the JSON ends too early
        "items.json /items/0/id: expected a whole number",
        "settings.json /loadSeconds: expected a number from 0 to 3600, got \"slow\"\n",
        "Lost.json: unreachable: no scene reached from Start names it, nor does any script\n",
        "templates/Spare.json: unused: no scene or template names it\n",
        ": 9 findings\n",
    };
    for (const char* finding : findings) EXPECT_TRUE(contains(r.out, finding)) << finding << "\n" << r.out;
    EXPECT_FALSE(contains(r.out, "Other.json")) << r.out;  // reached, and clean
    EXPECT_EQ(r.err, "");
}

TEST(HostCheck, AFolderWithoutScenesIsAUsageError) {
    Scratch s;
    const auto r = run_steppe({"check", "--content", (s.dir / "nothing").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(contains(r.err, "steppe: check: ")) << r.err;
}

}  // namespace
