/*
 * Builds a cube map sky material on demand and hands it to the render settings at the start.
 */
#include "game/visual/SkyboxReplacer.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/render/RenderSettings.hpp"

namespace {
constexpr const char* cube_shader = "Skybox/Cubemap";
}

engine::MaterialState* SkyboxReplacer::skyboxMaterial() {
    // The pointer leads into the optional member, so it is valid only while this component keeps
    // that material.
    if (_skyboxMaterial) return &*_skyboxMaterial;
    if (!engine::render_settings(runtime()).has_shader(cube_shader)) {
        log_error(std::string("Couldn't find ") + cube_shader + " shader");
        return nullptr;
    }
    engine::MaterialState material;
    material.name = "Skybox";
    material.shader = cube_shader;
    _skyboxMaterial = std::move(material);
    // Kept in step by hand, because the registered field is this string and not the material.
    material_name = _skyboxMaterial->name;
    return &*_skyboxMaterial;
}

void SkyboxReplacer::start() {
    if (!skyCube) return;
    engine::MaterialState* material = skyboxMaterial();
    if (!material) return;
    // The texture must be set before the assignment below, which passes the material on as it
    // stands.
    material->set_texture("_Tex", skyCube.name);
    engine::render_settings(runtime()).skybox = *material;
}

STEPPE_COMPONENT(SkyboxReplacer)
    .field("skyCube", &SkyboxReplacer::skyCube)
    .field("_skyboxMaterial", &SkyboxReplacer::material_name);
