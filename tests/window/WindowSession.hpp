// A headless window on a host over the repository's content, with a recorder of what the host
// sees from the window: the command lines it ran and the frames it stepped.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Png.hpp"
#include "host/Host.hpp"
#include "support/TestWorld.hpp"
#include "window/GameWindow.hpp"

namespace window_support {

// What a recording would see: every outside command's line, and the frames.
struct Seen : steppe::host::FrameObserver {
    std::vector<std::string> lines;
    int frames = 0;
    void command_ran(steppe::host::Host&, const steppe::host::Command& command) override {
        lines.push_back(command.text);
    }
    void before_frame(steppe::host::Host&) override { ++frames; }
    void after_frame(steppe::host::Host&) override {}
};

struct Session {
    std::ostringstream out, err;
    steppe::host::Output output{out, err, false};
    Seen seen;
    steppe::host::Host host;
    steppe::window::GameWindow window;

    explicit Session(const std::string& scene, steppe::window::WindowOptions options = {})
        : host(host_options(scene, &seen), output), window(host, with_headless(options)) {}

    static steppe::host::HostOptions host_options(const std::string& scene, Seen* seen) {
        steppe::host::HostOptions o;
        o.content_dir = steppe_test::repo_content();
        o.scene = scene;
        o.observer = seen;
        return o;
    }
    static steppe::window::WindowOptions with_headless(steppe::window::WindowOptions o) {
        o.headless = true;
        return o;
    }
    engine::Runtime& rt() { return host.runtime(); }

    const steppe::window::UiItem* item(const std::string& path) const {
        for (const steppe::window::UiItem& i : window.layout().items)
            if (i.object->path() == path) return &i;
        return nullptr;
    }
    void click(glm::vec2 at) {
        steppe::window::FrameInput in;
        in.pointer = at;
        in.pointer_pressed = true;
        in.pointer_released = true;
        window.frame(in);
    }
    // The lines seen since the last call.
    std::vector<std::string> take_lines() { return std::exchange(seen.lines, {}); }
    // Keeps the frame as a picture in the test's output folder, for a person to look at.
    void keep(const std::string& name) {
        const std::filesystem::path dir = std::filesystem::path(STEPPE_TEST_BINARY_DIR) / "window";
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(engine::write_png(window.pixels(), dir / (name + ".png"), error)) << error;
    }
};

inline glm::vec2 centre(const steppe::window::UiItem& item) { return item.rect.min + item.rect.size * 0.5f; }

inline std::uint32_t rgb(std::uint32_t rgba) { return rgba | 0xFFu; }

}  // namespace window_support
