// The shipped content recorded and replayed: a session of the menu, a story level fought to its
// end and a walk through the open world each replay with every hash equal.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "host/Cli.hpp"
#include "host/Script.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace replay_scripts_test {

namespace fs = std::filesystem;

// Runs the command line inside the test process with empty input, returning its status and
// replacing out and err with what this call printed. The tests call it first to record a session,
// then to replay that recording, so each later check reads the output of the latest call only.
int steppe(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::istringstream in;
    std::ostringstream o, e;
    const int status = steppe::host::run_cli(args, in, o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(ReplayScripts, MenuLevelAndOpenWorldSessionsReplayEqual) {
    host_test::Scratch scratch;
    const std::string content = steppe_test::repo_content().string();
    struct Case {
        const char* file;
        const char* scene;
    };
    // An empty scene means that no --scene argument is passed for that script.
    const Case cases[] = {
        {"menu_heroes.steppe", ""},
        {"combat_level_complete.steppe", "Level7"},
        {"replay_openworld_walk.steppe", "OpenWorld"},
    };
    for (const Case& c : cases) {
        const fs::path rec = scratch.dir / (std::string(c.file) + ".rec");
        std::vector<std::string> args = {
            "run", (fs::path(content) / "scripts" / c.file).string(), "--content", content, "--record", rec.string()};
        if (*c.scene) args.insert(args.end(), {"--scene", c.scene});
        std::string out, err;
        // The replay needs the recording this run writes, so a failed run ends the whole test,
        // including the cases after it.
        ASSERT_EQ(steppe(args, out, err), 0) << c.file << err;
        EXPECT_EQ(steppe({"replay", rec.string(), "--content", content}, out, err), 0) << c.file << err;
        EXPECT_NE(out.find("hashes equal"), std::string::npos) << out;
    }
}

// A session that writes every form of the command table that changes the game, on the shipped
// content (an advert and the consent form show, so the viewer's and the player's answers run).
const char* const every_change = R"(consent status required
ads adapter Other not-ready
consent form available
ads fill interstitial after 0.1
ads fail rewarded after 1 "no"
ads never banner
ads viewer stay
store noads fail
device language Turkish
device ram 512
device shader 40
device aspect 16:9
device screen 800 600
net off
net on
prefs set Probe 7
prefs delete Probe
guarded set Probe 3
prefs save
wait 0.2
consent dismiss
wait 0.1
consent answer
wait 0.2
call @ReklamScript InsterstitialGoster
wait 0.2
ads close
wait 0.3
call @ReklamScript InsterstitialGoster
wait 0.2
ads watch
set Adverts#ReklamScript testModu true
move Adverts 1 2 3
turn Adverts 30
wait 6
tap FrontEnd/Heroes/Sag
destroy Offers/MarketPanel/Game4 after 0.05
destroy Offers/MarketPanel/Game3
consent fail load "x"
wait 0.1
reload
wait 0.1
get Adverts#ReklamScript testModu
)";

// Builds the key by which used and required forms are compared: the command's name, then a space
// and the form's word if it has one.
std::string form_name(const steppe::host::CommandSpec& spec, const steppe::host::Form& form) {
    return std::string(spec.name) + (form.word.empty() ? "" : " " + std::string(form.word));
}

// Checks coverage in two directions before replaying: each form in the command table that changes
// the game must occur in the session, and each session command must be in the recording exactly
// when it changes the game.
TEST(ReplayScripts, EveryCommandThatChangesTheGameIsRecordedAndReplaysEqual) {
    using namespace steppe::host;
    const Script session = parse_script(every_change, "every_change.steppe");
    // The message reads the first error only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(session.errors.empty()) << session.errors.front().what();
    std::set<std::string> used;
    for (const Command& command : session.commands) used.insert(form_name(*command.spec, *command.form));
    for (const CommandSpec& spec : command_table()) {
        for (const Form& form : spec.forms) {
            if (!form.changes_game) continue;
            EXPECT_TRUE(used.contains(form_name(spec, form)))
                << "the session lacks '" << form_name(spec, form) << "': add a line so its recording is checked";
        }
    }

    host_test::Scratch scratch;
    const std::string content = steppe_test::repo_content().string();
    // The file gets the same text that was parsed above, so the parsed commands can be looked up
    // in its recording.
    const fs::path script = scratch.write("every_change.steppe", every_change);
    const fs::path rec = scratch.dir / "every_change.rec";
    std::string out, err;
    ASSERT_EQ(
        steppe({"run", script.string(), "--content", content, "--scene", "Splash", "--record", rec.string()}, out, err),
        0)
        << err;
    // Commands are kept as their lines (the setup's in the launch's JSON); one that changes nothing is not kept.
    const std::string recording = scratch.read(rec);
    for (const Command& command : session.commands) {
        // dump() escapes the text and wraps it in quotes, and substr drops those two outer quotes.
        // A line ending in "no" is thus also searched for as \"no\", the way it looks inside a
        // longer JSON string.
        const std::string in_json = nlohmann::json(command.text).dump();
        const bool kept = recording.find(command.text) != std::string::npos ||
                          recording.find(in_json.substr(1, in_json.size() - 2)) != std::string::npos;
        // The search covers the whole recording, so a command that changes nothing also fails here
        // if its text happens to be part of another recorded line.
        EXPECT_EQ(kept, command.changes_game()) << command.text;
    }
    // Only the recording and the content folder are passed, so the replay has to take the starting
    // scene from the recording.
    EXPECT_EQ(steppe({"replay", rec.string(), "--content", content}, out, err), 0) << err;
    EXPECT_NE(out.find("hashes equal"), std::string::npos) << out;
}

}  // namespace replay_scripts_test
