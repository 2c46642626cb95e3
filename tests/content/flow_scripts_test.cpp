// Runs each acceptance script of the scene flow, content/scripts/flow_*.steppe, through the
// built host (`steppe run`) on the repo's content; a script passes when the host exits 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> flow_scripts() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(steppe_test::repo_content() / "scripts", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("flow_") && entry.path().extension() == ".steppe")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FlowScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(FlowScripts, EveryExpectHolds) {
    const fs::path script = steppe_test::repo_content() / "scripts" / (GetParam() + ".steppe");
    const host_test::Ran ran =
        host_test::run_steppe({"--content", steppe_test::repo_content().string(), "run", script.string()});
    EXPECT_EQ(ran.status, 0) << script.string() << " printed:\n" << ran.out << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowScripts, ::testing::ValuesIn(flow_scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FlowScripts);

// A setting given on the command line holds for the run, is kept in its recording (the replay
// loads as slowly), and a bad one is refused naming the option.
TEST(SettingsScript, ASettingFromTheCommandLineHoldsAndIsRecorded) {
    host_test::Scratch scratch;
    const std::string content = steppe_test::repo_content().string();
    const std::string script = (steppe_test::repo_content() / "scripts" / "settings_slow_load.steppe").string();
    const std::string rec = (scratch.dir / "slow.rec").string();
    host_test::Ran ran =
        host_test::run_steppe({"--content", content, "run", script, "--setting", "loadSeconds=1.5", "--record", rec});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    ran = host_test::run_steppe({"--content", content, "replay", rec});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    ran = host_test::run_steppe({"--content", content, "replay", rec, "--setting", "loadSeconds=0.5"});
    EXPECT_EQ(ran.status, 1) << "a replay with another load time diverges\n" << ran.out << ran.err;
    ran = host_test::run_steppe({"--content", content, "run", script});
    EXPECT_EQ(ran.status, 1) << "the default load time (0.5 s) is shorter\n" << ran.out << ran.err;
    const struct {
        const char* option;
        const char* message;
    } bad[] = {
        {"loadSeconds=slow", "--setting loadSeconds=slow: loadSeconds: expected a number from 0 to 3600, got \"slow\""},
        {"loadSeconds=-1", "--setting loadSeconds=-1: loadSeconds: expected a number from 0 to 3600, got -1"},
        {"loadSecond=1", "--setting loadSecond=1: unknown setting 'loadSecond' (did you mean 'loadSeconds'?)"},
        {"loadSeconds", "--setting loadSeconds: expected KEY=VALUE"},
    };
    for (const auto& b : bad) {
        ran = host_test::run_steppe({"--content", content, "run", script, "--setting", b.option});
        EXPECT_EQ(ran.status, 2) << b.option;
        EXPECT_NE(ran.err.find(b.message), std::string::npos) << ran.err;
    }
}

// The proof scene plays the runtime end to end: a click that schedules a delayed call, objects
// made from a template, a routine and a trigger.
TEST(ProofScript, TheRuntimeEndToEnd) {
    const fs::path proof = steppe_test::repo_content() / "proof";
    const fs::path script = steppe_test::repo_content() / "scripts" / "proof_runtime.steppe";
    const host_test::Ran ran = host_test::run_steppe({"--content", proof.string(), "run", script.string()});
    EXPECT_EQ(ran.status, 0) << ran.out << ran.err;
    EXPECT_EQ(ran.err, "");
}

}  // namespace
