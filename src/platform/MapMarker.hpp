// MapMarker: the minimap's marker of a world object. Only what the game needs of the minimap:
// a marker that starts switched off in scene data and is switched on by the game. While on, it
// reports the world position of its object, which is what a map would draw.
#pragma once

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace platform {

class MapMarker : public engine::Component {
public:
    bool shown() const { return is_active_and_enabled(); }  // on: enabled and its object active
    void show() { set_enabled(true); }
    void hide() { set_enabled(false); }
    glm::vec3 world_position() const;
};

}  // namespace platform
