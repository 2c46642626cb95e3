/*
 * Registers Light under the field names color, intensity and range.
 */
#include "engine/render/Light.hpp"

#include "engine/Registry.hpp"

namespace engine {

STEPPE_COMPONENT(Light)
    .field("color", &Light::color)
    .field("intensity", &Light::intensity)
    .field("range", &Light::range);

}  // namespace engine
