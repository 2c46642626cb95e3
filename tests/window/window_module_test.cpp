// The program loads the window module only when a window opens, and the module then runs on the
// program's own runtime and host: asked for a window on a display that is not there, the answer
// comes from inside the module (SDL's), not from a failed load.
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/HostTestSupport.hpp"

namespace window_module_test {

TEST(WindowModule, LoadsWhenAWindowIsAskedForAndRunsOnTheProgram) {
    host_test::Scratch scratch;
    const std::string saved_display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string saved_wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    ::setenv("DISPLAY", ":no-such-display", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    // Under the leak checker: SDL's display probe leaves a buffer of the system's D-Bus library
    // behind, which is none of ours.
    const std::string saved_lsan = std::getenv("LSAN_OPTIONS") ? std::getenv("LSAN_OPTIONS") : "";
    const auto suppressions = scratch.write("lsan.supp", "leak:libdbus-1.so\n");
    ::setenv("LSAN_OPTIONS", ("suppressions=" + suppressions.string()).c_str(), 1);
    const host_test::Ran r = host_test::run_steppe(
        {"play", "--window", "--content", scratch.content.string(), "--save", (scratch.dir / "save.db").string()});
    if (saved_display.empty()) ::unsetenv("DISPLAY");
    else ::setenv("DISPLAY", saved_display.c_str(), 1);
    if (!saved_wayland.empty()) ::setenv("WAYLAND_DISPLAY", saved_wayland.c_str(), 1);
    if (saved_lsan.empty()) ::unsetenv("LSAN_OPTIONS");
    else ::setenv("LSAN_OPTIONS", saved_lsan.c_str(), 1);

    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_TRUE(host_test::contains(r.err, "steppe: --window: no window: SDL")) << r.err;
    EXPECT_FALSE(host_test::contains(r.err, "window module")) << r.err;
}

}  // namespace window_module_test
