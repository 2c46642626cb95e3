// Playing content scripts from the content tests: each script is run by the steppe binary on the
// repo's content, on a fresh save, from the start scene its table names, and passes when the run
// exits 0; and every script of a prefix must be in its table, or it would never run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/SceneEvent.hpp"
#include "engine/storage/StorageTestSupport.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace content_test {

struct ScriptRun {
    const char* file;   // under content/scripts/
    const char* scene;  // the start scene
};

inline void expect_scripts_pass(const std::vector<ScriptRun>& scripts) {
    for (const ScriptRun& s : scripts) {
        SCOPED_TRACE(s.file);
        storage_test::TempDir dir;
        const std::string script = (steppe_test::repo_content() / "scripts" / s.file).string();
        const host_test::Ran ran =
            host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(), "--save",
                                   (dir / "save.db").string(), "--scene", s.scene, script});
        EXPECT_EQ(ran.status, 0) << "--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
    }
}

// Scripts that share one save: each runs in a process of its own, one after another, so a later
// script sees what the earlier ones saved as the next start of the game would; a chain stops at
// its first failing script (the next relies on its save).
struct ScriptChain {
    const char* name;
    std::vector<ScriptRun> steps;
};

inline void expect_chains_pass(const std::vector<ScriptChain>& chains) {
    for (const ScriptChain& c : chains) {
        SCOPED_TRACE(c.name);
        storage_test::TempDir dir;
        const std::string save = (dir / "save.db").string();
        for (const ScriptRun& step : c.steps) {
            const std::string script = (steppe_test::repo_content() / "scripts" / step.file).string();
            const host_test::Ran ran = host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(),
                                                              "--save", save, "--scene", step.scene, script});
            EXPECT_EQ(ran.status, 0) << step.file << "\n--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
            if (ran.status != 0) break;
        }
    }
}

inline void expect_every_script_listed(const std::vector<ScriptRun>& scripts, std::string_view prefix) {
    std::set<std::string> listed;
    for (const ScriptRun& s : scripts) listed.insert(s.file);
    for (const std::filesystem::directory_entry& entry :
         std::filesystem::directory_iterator(steppe_test::repo_content() / "scripts")) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || entry.path().extension() != ".steppe") continue;
        EXPECT_TRUE(listed.contains(name)) << name << " is not played by this test";
    }
}

inline void expect_every_script_listed(const std::vector<ScriptChain>& chains, std::string_view prefix) {
    std::vector<ScriptRun> all;
    for (const ScriptChain& c : chains) all.insert(all.end(), c.steps.begin(), c.steps.end());
    expect_every_script_listed(all, prefix);
}

// Whether `event` holds a binding to `target` running `op` (the binding text ends ".op").
inline bool binds(const engine::SceneEvent& event, const engine::Component* target, const std::string& op) {
    for (const engine::SceneEvent::Binding& b : event.bindings())
        if (target && b.target.get() == target && b.text.ends_with("." + op)) return true;
    return false;
}

}  // namespace content_test
