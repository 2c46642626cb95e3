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
        if (name.starts_with("flow_") && entry.path().extension() == ".steppe") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class FlowScripts : public ::testing::TestWithParam<std::string> {};

TEST_P(FlowScripts, EveryExpectHolds) {
    const fs::path script = steppe_test::repo_content() / "scripts" / (GetParam() + ".steppe");
    const host_test::Ran ran = host_test::run_steppe({"--content", steppe_test::repo_content().string(), "run", script.string()});
    EXPECT_EQ(ran.status, 0) << script.string() << " printed:\n" << ran.out << ran.err;
}

INSTANTIATE_TEST_SUITE_P(Flow, FlowScripts, ::testing::ValuesIn(flow_scripts()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FlowScripts);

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
