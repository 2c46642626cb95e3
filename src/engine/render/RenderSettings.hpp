// RenderSettings: the scene-wide drawing state of a runtime: the sky material, the ambient
// light, and the shaders the build carries.
//
// Rules:
// - render_settings(rt) is the one RenderSettings of runtime `rt`, made with the defaults below
//   on first use. Two runtimes alive at once have their own.
// - Like every program-wide value (see RunValue), the store starts over whenever a new Runtime
//   is made: a runtime made later, even at the same address, never sees an earlier one's sky.
//   A runtime still alive at that moment also goes back to the defaults.
// - A scene change keeps the settings; code that owns the sky sets it again when it starts.
// - Headless: nothing is drawn; the values are kept for the game and tests to read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Color.hpp"
#include "engine/render/Material.hpp"

namespace engine {

class Runtime;

struct RenderSettings {
    MaterialState skybox;                                                     // the sky material; an empty name: no sky
    Color ambient{0.2f, 0.2f, 0.2f, 1.0f};                                    // the ambient light's colour
    std::vector<std::string> shaders{"Standard", "Unlit", "Skybox/Cubemap"};  // shaders available

    bool has_shader(std::string_view name) const;  // exact, case-sensitive names
};

RenderSettings& render_settings(Runtime& runtime);

}  // namespace engine
