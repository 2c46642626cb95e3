// MapMarker: the minimap's marker of a world object. Only what the game needs of the minimap:
// markers that are switched on and off, and the world position each one shows.
//
// Rules:
// - A marker is on (shown) while it is enabled and its object active in the hierarchy: hiding
//   its object hides it, and switching it off (hide(), or disabling the component) hides it
//   whatever the object does. Scene data writes `"enabled": false` for a marker the game
//   switches on later (an EventForAll enables it, a capture zone shows its object).
// - While on, it shows the world position of its object, read afresh each time: it follows the
//   object as it moves. `label` names it on the map; empty: the object's name.
// - shown_markers() lists the markers that are on, in scene order: what the player's map shows
//   now (the host's `map` command prints it).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.hpp"

namespace engine {
class Runtime;
}

namespace platform {

class MapMarker : public engine::Component {
public:
    std::string label;  // shown on the map; empty: the object's name

    bool shown() const { return is_active_and_enabled(); }  // on: enabled and its object active
    void show() { set_enabled(true); }
    void hide() { set_enabled(false); }
    void set_shown(bool on) { set_enabled(on); }
    glm::vec3 world_position() const;
    const std::string& map_label() const;  // `label`, or the object's name when it is empty

    // The markers that are on, in scene (creation) order.
    static std::vector<MapMarker*> shown_markers(const engine::Runtime& runtime);
};

}  // namespace platform
