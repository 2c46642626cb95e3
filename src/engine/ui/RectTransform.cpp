/*
 * Converts between the stored position and size and the derived edge offsets, which are never
 * stored themselves.
 */
#include "engine/ui/RectTransform.hpp"

#include "engine/Registry.hpp"

namespace engine {

glm::vec2 RectTransform::offset_min() const { return anchored_position - size_delta * pivot; }

glm::vec2 RectTransform::offset_max() const { return anchored_position + size_delta * (glm::vec2(1.0f) - pivot); }

void RectTransform::set_offset_min(const glm::vec2& offset) {
    const glm::vec2 change = offset - offset_min();
    // Size and position change together so that offset_max stays put. With size 100, pivot 0.5 and
    // position 0, moving the lower edge from -50 to -30 gives size 80 and position 10, and the
    // upper edge is still 10 + 40 = 50.
    size_delta -= change;
    anchored_position += change * (glm::vec2(1.0f) - pivot);
}

void RectTransform::set_offset_max(const glm::vec2& offset) {
    const glm::vec2 change = offset - offset_max();
    size_delta += change;
    anchored_position += change * pivot;
}

void RectTransform::stretch_to_parent() {
    anchor_min = glm::vec2(0.0f);
    anchor_max = glm::vec2(1.0f);
    // Whatever the pivot, the two calls together leave size_delta and anchored_position at 0.
    set_offset_min(glm::vec2(0.0f));
    set_offset_max(glm::vec2(0.0f));
}

STEPPE_COMPONENT(RectTransform)
    .field("anchoredPosition", &RectTransform::anchored_position)
    .field("sizeDelta", &RectTransform::size_delta)
    .field("pivot", &RectTransform::pivot)
    .field("anchorMin", &RectTransform::anchor_min)
    .field("anchorMax", &RectTransform::anchor_max)
    .op("StretchToParent", &RectTransform::stretch_to_parent);

}  // namespace engine
