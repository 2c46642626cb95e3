/*
 * Registers the scroll directions and offset by name; there is no scrolling logic here.
 */
#include "engine/ui/ScrollRect.hpp"

#include "engine/Registry.hpp"

namespace engine {

STEPPE_COMPONENT(ScrollRect)
    .field("horizontal", &ScrollRect::horizontal)
    .field("vertical", &ScrollRect::vertical)
    .field("scroll", &ScrollRect::scroll);

}  // namespace engine
