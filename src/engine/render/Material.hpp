// MaterialState: the values of one material, as the headless runtime keeps them.
//
// Scene data names materials (MaterialAsset, a name only); a MaterialState is what code changes
// at run time: a renderer's own copy of one of its materials (Renderer::instance_material), or a
// material made by code (a sky). Nothing is drawn: the values are kept for the game to read back.
// Named properties are case-sensitive ("_EmissionColor", "_Tex"); a property never set reads as
// its default (white for a colour, "" for a texture).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Assets.hpp"
#include "engine/Color.hpp"

namespace engine {

// A texture named in scene data (a cube map for a sky, say); the name is the whole asset.
struct TextureKind {};
using Texture = Asset<TextureKind>;

struct MaterialState {
    std::string name;                 // "mat_torch_01", a renderer's copy "mat_torch_01 (Instance)"; "" = none
    std::string shader = "Standard";  // the shader it draws with
    Color color;                      // the main colour; white by default

    explicit operator bool() const { return !name.empty(); }

    bool has_color(std::string_view property) const;
    Color get_color(std::string_view property) const;  // white when never set
    void set_color(std::string_view property, const Color& value);
    bool has_texture(std::string_view property) const;
    const std::string& get_texture(std::string_view property) const;  // a texture's name; "" when never set
    void set_texture(std::string_view property, std::string texture_name);

    bool operator==(const MaterialState&) const = default;

private:
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, std::string, std::less<>> textures_;
};

}  // namespace engine
