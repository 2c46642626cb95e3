// src/game/visual/SkyboxReplacer.hpp — replaces the scene's sky by a cube map.
//
// skyboxMaterial(): on first use, when the build carries the shader "Skybox/Cubemap", makes a
// material with it named "Skybox" and keeps it as _skyboxMaterial; when the shader is missing it
// logs the error "Couldn't find Skybox/Cubemap shader" (at every call while none was made) and
// gives none. start: with skyCube set and a material, the material's texture "_Tex" becomes
// skyCube and the material becomes the runtime's sky (RenderSettings::skybox).
// Scene data and the host see `_skyboxMaterial` as the kept material's name ("" while none).
#pragma once

#include <optional>
#include <string>

#include "engine/Component.hpp"
#include "engine/render/Material.hpp"

class SkyboxReplacer : public engine::Component {
public:
    engine::Texture skyCube;                               // the cube map; none: the sky stays
    std::optional<engine::MaterialState> _skyboxMaterial;  // made on first use

    std::string material_name;  // the kept material's name, registered as "_skyboxMaterial"

    engine::MaterialState* skyboxMaterial();  // null when the shader is missing

protected:
    void start() override;
};
