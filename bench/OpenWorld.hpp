// The shipped "OpenWorld" scene in a runtime of its own, for the benchmarks that measure it.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/Runtime.hpp"
#include "engine/scene/SceneManager.hpp"

namespace bench {

// A runtime's options on the repository's shipped content.
inline engine::RuntimeOptions shipped_content() {
    engine::RuntimeOptions options;
    options.content_dir = std::filesystem::path(STEPPE_SOURCE_DIR) / "content";
    return options;
}

// A runtime on the repository's content with "OpenWorld" loaded; nullptr when it does not load.
inline std::unique_ptr<engine::Runtime> open_world() {
    auto rt = std::make_unique<engine::Runtime>(shipped_content());
    if (!rt->scenes().load_now("OpenWorld")) return nullptr;
    return rt;
}

}  // namespace bench
