// The state hash through the steppe binary: --hash, --hash-every, --dump-state and `expect hash`.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/HostTestSupport.hpp"
#include "host/Script.hpp"

namespace hash_test {

using host_test::Ran;
using host_test::run_steppe;
using host_test::Scratch;
using namespace steppe::host;

// The script covers 60 frames: wait 0.5 is 30 frames of a sixtieth of a second, and frames 30 adds
// the rest. The tests below rely on that total, on the tap changing the title and on the Gold
// write staying unsaved, so a change here needs their numbers changed too.
const char* const script = "tap Canvas/Play\nwait 0.5\nprefs set Gold 7\nframes 30\n";

class HostHash : public ::testing::Test {
protected:
    Ran run(const std::string& text, std::vector<std::string> args) {
        // The subcommand, script path and content folder go in front, so the options a test passes
        // follow them.
        args.insert(args.begin(),
                    {"run", scratch.write("h.steppe", text).string(), "--content", scratch.content.string()});
        return run_steppe(args);
    }
    // The lines of standard output that start with "hash ".
    static std::vector<std::string> hash_lines(const std::string& out) {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("hash ")) lines.push_back(line);
        return lines;
    }
    Scratch scratch;
};

TEST_F(HostHash, TheSameScriptTwiceGivesTheSameHashes) {
    const Ran first = run(script, {"--hash", "--hash-every", "20"});
    const Ran second = run(script, {"--hash", "--hash-every", "20"});
    ASSERT_EQ(first.status, 0) << first.err;
    const auto lines = hash_lines(first.out);
    // Frames 20, 40, 60 of 60 in all, then the end.
    ASSERT_EQ(lines.size(), 4u) << first.out;
    // regex_match has to cover the whole line, so a shorter hash, an upper case digit or trailing
    // text fails.
    const std::regex shape("hash (frame|end) [0-9]+ [0-9a-f]{16}");
    for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, shape)) << l;
    // The two lines differ in their second word, so only the part from the last space on, the hash
    // itself, is compared.
    EXPECT_EQ(lines[2].substr(lines[2].rfind(' ')), lines[3].substr(lines[3].rfind(' ')));  // frame 60 is the end
    EXPECT_EQ(lines, hash_lines(second.out));
    // Another script ends in another state.
    EXPECT_NE(lines.back(),
              hash_lines(run("tap Canvas/Play\nwait 0.5\nprefs set Gold 8\nframes 30\n", {"--hash"}).out).back());
}

TEST_F(HostHash, ExpectHashHoldsForTheHashThatWasPrinted) {
    const Ran printed = run(script, {"--hash"});
    // at(0) throws when no hash line was printed, which fails the test here instead of reading
    // past the end.
    const std::string line = hash_lines(printed.out).at(0);
    const std::string hex = line.substr(line.rfind(' ') + 1);
    // The script text ends in a newline, so the expectation becomes a line of its own and sees the
    // state after frame 60, the one that was hashed.
    const Ran held = run(std::string(script) + "expect hash == " + hex + "\n", {});
    EXPECT_EQ(held.status, 0) << held.err;
    // Hex digits are accepted in either case, though the hash is printed in lower case.
    std::string upper = hex;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(run(std::string(script) + "expect hash == " + upper + "\n", {}).status, 0);
    // One more frame makes 61, and the state no longer has the printed hash. Status 1 means an
    // expectation that failed.
    const Ran failed = run(std::string(script) + "frames 1\nexpect hash == " + hex + "\n", {});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("expect hash == " + hex), std::string::npos) << failed.err;
}

TEST_F(HostHash, BadHashExpectationsAreRefusedBeforeAnythingRuns) {
    struct Case {
        const char* line;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"expect hash == 12ab",
         "expected a state hash of 16 hex digits (as `steppe run --hash` prints it), got '12ab'"},
        {"expect hash == 0123456789abcdeg", "got '0123456789abcdeg'"},
        {"expect hash < 0123456789abcdef", "expected == or != after 'expect hash'"},
        {"expect hash ==", "got the end of the line"},
        {"expect hash == 0123456789abcdef extra", "got 'extra'"},
    };
    for (const Case& c : cases) {
        // This stays empty when parse_line accepts the line, and then both checks below fail.
        std::string error;
        try {
            parse_line(c.line, "t.steppe", 3);
        } catch (const ScriptError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.error), std::string::npos) << c.line << " -> " << error;
        EXPECT_TRUE(error.starts_with("t.steppe:3: expect: ")) << error;
    }
    // Status 2 sets a script that does not parse apart from one whose expectation failed, which
    // gives 1.
    EXPECT_EQ(run("expect hash == 12ab\n", {}).status, 2);
}

TEST_F(HostHash, JsonAndTheDumpGiveThePartsAndTheState) {
    const std::filesystem::path dump = scratch.dir / "state.txt";
    const Ran r = run(script, {"--hash", "--json", "--dump-state", dump.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    nlohmann::json value;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        // parse throws on a line that is not JSON, so under --json nothing else may reach standard
        // output.
        const auto j = nlohmann::json::parse(line);
        if (j.value("command", "") == "hash") value = j["value"];
    }
    ASSERT_TRUE(value.is_object()) << r.out;
    EXPECT_EQ(value["when"], "end");
    EXPECT_EQ(value["frame"], 60);
    for (const char* part : {"frame", "objects", "components", "scheduler", "physics", "stores"})
        EXPECT_EQ(value["parts"][part].get<std::string>().size(), 16u) << part;
    std::ifstream file(dump);
    // The braces matter: with parentheses this line would declare a function instead of reading
    // the file.
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("hash " + value["hash"].get<std::string>() + "\n"), std::string::npos) << text;
    // The title the tap changed, and the write not yet saved when the script ended.
    EXPECT_NE(text.find("text = \"Clicked\""), std::string::npos) << text;
    EXPECT_NE(text.find("plain \"Gold\" int 7"), std::string::npos) << text;
    // A dump file that cannot be written is a usage error before anything runs.
    EXPECT_EQ(run(script, {"--dump-state", (scratch.dir / "no" / "such" / "dir" / "s.txt").string()}).status, 2);
}

}  // namespace hash_test
