/*
 * Checks how animator controllers are read from JSON, without running an animator. Broken texts go
 * through a helper that turns the thrown error into a string, which must match the expected
 * message exactly. One valid text is then compared with the structure it produces, including
 * defaults, event order and the grouping of transitions. Last, the controllers in the repo's
 * content folder are loaded to see that none of them throws.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimTestSupport.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/scene/JsonReader.hpp"
#include "support/TestWorld.hpp"

using namespace engine;

namespace {

// Returns the message of the SceneDataError that reading the text throws. Parsing and reading
// share one try block, so a row need not say which of them complains. Other exceptions pass
// through and fail the test.
std::string error_of(const std::string& text) {
    try {
        // The last argument is the name that the text's "animator" must equal, which is why the
        // row with "Bear" is refused.
        AnimatorController::read(JsonReader::parse(text, "Wolf.json"), "Wolf.json", "Wolf");
    } catch (const SceneDataError& e) {
        return e.what();
    }
    // No row expects this text, so a broken file that reads without error shows up as a mismatch.
    return "(read without error)";
}

// A valid controller with one part replaced by `layer` (the first layer's text).
std::string with_layer(const std::string& layer) {
    // "Run" is the only trigger declared, so a transition on "Jump" is an error. The layer is
    // pasted in as it stands and must be a complete JSON object.
    return R"({"format": 1, "animator": "Wolf", "triggers": ["Run"], "layers": [)" + layer + "]}";
}

TEST(AnimatorController, EachBadFileNamesThePlaceAndWhatWasExpected) {
    // One state loops and the other does not, because the upper limit of 1 on an exit time is
    // tested on a state that does not loop.
    const std::string idle = R"({"name": "Idle", "length": 1, "loop": true})";
    const std::string hit = R"({"name": "Hit", "length": 0.5})";
    struct Row {
        std::string text, message;
    };
    // A message names the file, then the path to the bad value with indexes from 0: /triggers/1 is
    // the second "Run". Errors about the top object itself have no path. Several texts also have
    // an empty "layers" list but expect another complaint, so the format, the animator's name,
    // unknown keys and triggers must be checked before the layers; changing that order changes the
    // messages.
    const Row rows[] = {
        {R"({"animator": "Wolf", "layers": []})", R"(Wolf.json: missing key "format")"},
        {R"({"format": 2, "animator": "Wolf", "layers": []})",
         "Wolf.json /format: format 2 is newer than this program reads (1)"},
        {R"({"format": 1, "animator": "Bear", "layers": []})",
         R"(Wolf.json /animator: expected "Wolf" (the file's name), got "Bear")"},
        {R"({"format": 1, "animator": "Wolf", "layers": [], "speed": 2})", R"(Wolf.json: unknown key "speed")"},
        {R"({"format": 1, "animator": "Wolf", "layers": []})",
         "Wolf.json /layers: expected a list of at least one entry, got a list"},
        {R"({"format": 1, "animator": "Wolf", "triggers": ["Run", "Run"], "layers": []})",
         R"(Wolf.json /triggers/1: trigger "Run" appears twice)"},
        {with_layer(R"({"name": "Base", "states": [{"name": "Idle", "length": 0}]})"),
         "Wolf.json /layers/0/states/0/length: expected a length in seconds above 0, got 0"},
        {with_layer(R"({"name": "Base", "states": [{"name": "Idle", "length": "long"}]})"),
         R"(Wolf.json /layers/0/states/0/length: expected a length in seconds above 0, got "long")"},
        {with_layer(R"({"name": "Base", "states": [{"name": "Idle", "length": 1, "speed": -1}]})"),
         "Wolf.json /layers/0/states/0/speed: expected a speed of 0 or more, got -1"},
        {with_layer(R"({"name": "Base", "states": [{"name": "*", "length": 1}]})"),
         R"(Wolf.json /layers/0/states/0/name: "*" means any state and cannot name a state)"},
        {with_layer(R"({"name": "Base", "states": [)" + idle + "," + idle + "]}"),
         R"(Wolf.json /layers/0/states/1/name: state "Idle" appears twice in its layer)"},
        {with_layer(
             R"({"name": "Base", "states": [{"name": "Idle", "length": 1, "events": [{"time": 1.5, "name": "Hit"}]}]})"),
         "Wolf.json /layers/0/states/0/events/0/time: expected a normalized time from 0 to 1, got 1.5"},
        {with_layer(R"({"name": "Base", "default": "Walk", "states": [)" + idle + "]}"),
         R"(Wolf.json /layers/0/default: no state "Walk" in layer "Base")"},
        {with_layer(R"({"name": "Base", "states": [)" + idle +
                    R"(], "transitions": [{"from": "Idle", "to": "Run", "trigger": "Run"}]})"),
         R"(Wolf.json /layers/0/transitions/0/to: no state "Run" in layer "Base")"},
        {with_layer(R"({"name": "Base", "states": [)" + idle +
                    R"(], "transitions": [{"from": "Idle", "to": "Idle", "trigger": "Jump"}]})"),
         R"(Wolf.json /layers/0/transitions/0/trigger: no trigger "Jump" among the controller's "triggers")"},
        {with_layer(R"({"name": "Base", "states": [)" + idle +
                    R"(], "transitions": [{"from": "Idle", "to": "Idle"}]})"),
         R"(Wolf.json /layers/0/transitions/0: a transition needs a "trigger", an "exitTime" or both)"},
        {with_layer(R"({"name": "Base", "states": [)" + idle +
                    R"(], "transitions": [{"from": "*", "to": "Idle", "exitTime": 1, "trigger": "Run"}]})"),
         R"(Wolf.json /layers/0/transitions/0: an any-state transition needs a "trigger" and takes no "exitTime")"},
        {with_layer(R"({"name": "Base", "states": [)" + idle + "," + hit +
                    R"(], "transitions": [{"from": "Hit", "to": "Idle", "exitTime": 2}]})"),
         "Wolf.json /layers/0/transitions/0/exitTime: expected an exit time from 0 to 1 (the state does not loop), got "
         "2"},
        {R"({"format": 1, "animator": "Wolf", "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "name": "Run"}]}]})",
         R"(Wolf.json /layers/0/states/0: key "name" appears twice)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Compares the whole message, so a change of wording in the reader needs the same change
        // in the table.
        EXPECT_EQ(error_of(row.text), row.message);
    }
}

// The text lists its events and transitions in a different order from the one expected after
// reading, so the sorting is tested too.
TEST(AnimatorController, AGoodFileReadsAsWritten) {
    const AnimatorController c =
        AnimatorController::read(JsonReader::parse(with_layer(R"({"name": "Base", "default": "Hit",
        "states": [{"name": "Idle", "length": 1, "loop": true},
                   {"name": "Hit", "length": 0.5, "speed": 2, "events": [{"time": 0.75, "name": "B"}, {"time": 0.25, "name": "A"}]}],
        "transitions": [{"from": "Hit", "to": "Idle", "exitTime": 1}, {"from": "*", "to": "Idle", "trigger": "Run"}]})"),
                                                   "Wolf.json"),
                                 "Wolf.json", "Wolf");
    ASSERT_EQ(c.layers.size(), 1u);
    const AnimatorController::Layer& l = c.layers[0];
    // State names become indexes into the layer's states: "Hit" is the second state, hence 1.
    EXPECT_EQ(l.default_state, 1);
    EXPECT_EQ(l.states[1].speed, 2.0f);
    // The file gives no "loop" for Hit, so this is the default.
    EXPECT_FALSE(l.states[1].loop);
    ASSERT_EQ(l.states[1].events.size(), 2u);
    EXPECT_EQ(l.states[1].events[0].name, "A");  // in time order
    // Grouped by source, any state first: a layer checks only what can leave its state.
    EXPECT_EQ(l.any_count, 1u);
    // For each state, first_of and end_of bound a half-open range in the sorted transitions. Index
    // 0 is the any-state transition, so Idle has the empty range from 1 to 1, and Hit has 1 to 2,
    // which holds just index 1.
    EXPECT_EQ(l.first_of, (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(l.end_of, (std::vector<std::size_t>{1, 2}));
    // Written second in the file, this transition comes first after grouping.
    EXPECT_EQ(l.transitions[0].from, AnimatorController::any_state);
    // A trigger is kept as its index in the controller's "triggers", where "Run" is 0.
    EXPECT_EQ(l.transitions[0].trigger, 0);
    EXPECT_FALSE(l.transitions[0].has_exit_time());
    // Hit leaves on its exit time alone, so its trigger is the marker value and not an index.
    EXPECT_EQ(l.transitions[1].trigger, AnimatorController::no_trigger);
    EXPECT_EQ(l.transitions[1].exit_time, 1.0f);
}

TEST(AnimatorController, EveryShippedControllerReads) {
    const std::filesystem::path folder = steppe_test::repo_content() / "animators";
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        // The file's name without its extension is what load takes, and the "animator" inside must
        // equal it.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(AnimatorController::load(steppe_test::repo_content(), name));
        ++read;
    }
    // Keeps the test from passing on a folder that holds no controllers.
    EXPECT_GT(read, 0);
}

}  // namespace
