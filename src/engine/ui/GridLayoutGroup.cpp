/*
 * Works out how many cells fit in a row and registers the layout fields.
 */
#include "engine/ui/GridLayoutGroup.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Registry.hpp"

namespace engine {

int GridLayoutGroup::columns(float width) const {
    const float step = cell_size.x + spacing.x;
    if (step <= 0.0f) return 1;
    // n cells have only n - 1 gaps, so one spacing is added back: with the defaults, width 332
    // gives (332 - 16 + 8) / 108 = 3.
    return std::max(1, static_cast<int>(std::floor((width - 2.0f * padding + spacing.x) / step)));
}

STEPPE_COMPONENT(GridLayoutGroup)
    .field("cellSize", &GridLayoutGroup::cell_size)
    .field("spacing", &GridLayoutGroup::spacing)
    .field("padding", &GridLayoutGroup::padding);

}  // namespace engine
