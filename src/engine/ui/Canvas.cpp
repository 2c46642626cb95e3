/*
 * Registers Canvas so that scene data can set its sort order.
 */
#include "engine/ui/Canvas.hpp"

#include "engine/Registry.hpp"

namespace engine {

STEPPE_COMPONENT(Canvas).field("sortOrder", &Canvas::sort_order);

}  // namespace engine
