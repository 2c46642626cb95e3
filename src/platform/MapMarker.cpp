#include "platform/MapMarker.hpp"

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

namespace platform {

glm::vec3 MapMarker::world_position() const { return transform().position(); }

}  // namespace platform

using platform::MapMarker;
STEPPE_COMPONENT(MapMarker).op("Show", &MapMarker::show).op("Hide", &MapMarker::hide);
