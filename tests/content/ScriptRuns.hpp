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
        const host_test::Ran ran = host_test::run_steppe({"run", "--content", steppe_test::repo_content().string(),
                                                          "--save", (dir / "save.db").string(), "--scene", s.scene,
                                                          script});
        EXPECT_EQ(ran.status, 0) << "--- stdout ---\n" << ran.out << "--- stderr ---\n" << ran.err;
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

// Whether `event` holds a binding to `target` running `op` (the binding text ends ".op").
inline bool binds(const engine::SceneEvent& event, const engine::Component* target, const std::string& op) {
    for (const engine::SceneEvent::Binding& b : event.bindings())
        if (target && b.target.get() == target && b.text.ends_with("." + op)) return true;
    return false;
}

}  // namespace content_test
