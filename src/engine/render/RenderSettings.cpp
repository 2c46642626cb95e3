// The settings live in a map keyed by the runtime's address. The Runtime knows nothing of them,
// so nothing tells the map that a runtime died; instead the map is a RunValue, emptied whenever
// a new Runtime is made, which is the only moment an address can be taken by a new runtime.
#include "engine/render/RenderSettings.hpp"

#include <algorithm>
#include <unordered_map>

#include "engine/RunValue.hpp"

namespace engine {

namespace {

using SettingsByRuntime = std::unordered_map<const Runtime*, RenderSettings>;

RunValue<SettingsByRuntime>& settings_by_runtime() {
    static RunValue<SettingsByRuntime> settings;
    return settings;
}

}  // namespace

bool RenderSettings::has_shader(std::string_view name) const {
    return std::find(shaders.begin(), shaders.end(), name) != shaders.end();
}

RenderSettings& render_settings(Runtime& runtime) { return settings_by_runtime().get()[&runtime]; }

}  // namespace engine
