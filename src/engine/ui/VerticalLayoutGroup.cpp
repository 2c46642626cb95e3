/*
 * Registers the two layout distances by name; it computes no layout itself.
 */
#include "engine/ui/VerticalLayoutGroup.hpp"

#include "engine/Registry.hpp"

namespace engine {

STEPPE_COMPONENT(VerticalLayoutGroup)
    .field("spacing", &VerticalLayoutGroup::spacing)
    .field("padding", &VerticalLayoutGroup::padding);

}  // namespace engine
