/*
 * Gives a world object's marker its position and label, and lists the markers now on. Nothing is
 * cached, so each call reflects the scene at that moment.
 */
#include "platform/MapMarker.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace platform {

glm::vec3 MapMarker::world_position() const { return transform().position(); }

const std::string& MapMarker::map_label() const { return label.empty() ? name() : label; }

std::vector<MapMarker*> MapMarker::shown_markers(const engine::Runtime& runtime) {
    std::vector<MapMarker*> out = runtime.find_objects_of_type<MapMarker>();
    // Filters on shown() and keeps the order of the rest. The list holds plain pointers, so use it
    // at once rather than storing it.
    std::erase_if(out, [](const MapMarker* m) { return !m->shown(); });
    return out;
}

}  // namespace platform

using platform::MapMarker;
STEPPE_COMPONENT(MapMarker)
    .field("label", &MapMarker::label)
    .view("shown", &MapMarker::shown)
    .view("position", &MapMarker::world_position)
    .op("Show", &MapMarker::show)
    .op("Hide", &MapMarker::hide)
    .op("SetShown", &MapMarker::set_shown);
