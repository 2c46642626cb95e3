/*
 * Keeps a material's named colours and texture names in two separate maps, so one property name
 * can hold both. Reads fall back to a default without adding an entry.
 */
#include "engine/render/Material.hpp"

namespace engine {

bool MaterialState::has_color(std::string_view property) const { return colors_.find(property) != colors_.end(); }

Color MaterialState::get_color(std::string_view property) const {
    const auto it = colors_.find(property);
    return it == colors_.end() ? Color::white() : it->second;
}

void MaterialState::set_color(std::string_view property, const Color& value) {
    colors_.insert_or_assign(std::string(property), value);
}

bool MaterialState::has_texture(std::string_view property) const { return textures_.find(property) != textures_.end(); }

const std::string& MaterialState::get_texture(std::string_view property) const {
    // The result is a reference, so the fallback must outlive the call; a local string would
    // dangle.
    static const std::string none;
    const auto it = textures_.find(property);
    return it == textures_.end() ? none : it->second;
}

void MaterialState::set_texture(std::string_view property, std::string texture_name) {
    textures_.insert_or_assign(std::string(property), std::move(texture_name));
}

}  // namespace engine
