// A test world on the game's own content, started in a scene and stepped once so the scene's
// components have started.
#pragma once

#include <string>

#include "engine/scene/SceneManager.hpp"
#include "game/flow/LoadingScreen.hpp"
#include "support/TestWorld.hpp"

namespace steppe_test {

// Runtime options on the repo's content, every other option at its default.
inline engine::RuntimeOptions game_content() {
    engine::RuntimeOptions options;
    options.content_dir = repo_content();
    return options;
}

struct FlowWorld {
    explicit FlowWorld(const std::string& start = "OpenWorld") {
        EXPECT_TRUE(w.rt.scenes().load_now(start)) << start;
        w.frames(1);
    }
    LoadingScreen* screen() const { return LoadingScreen::instance.get().get(); }
    const std::string& scene() { return w.rt.scenes().active_scene(); }
    double now() const { return w.rt.real_time(); }
    // Steps frames until the active scene is no longer `from` or `limit` seconds have passed;
    // returns the seconds stepped, or -1 when the scene never changed.
    double until_scene_leaves(const std::string& from, double limit) {
        const double start = now();
        while (now() - start < limit) {
            w.frames(1);
            if (scene() != from) return now() - start;
        }
        return -1;
    }

    TestWorld w{game_content()};
};

}  // namespace steppe_test
