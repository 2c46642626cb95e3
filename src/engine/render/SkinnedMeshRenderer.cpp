/*
 * Looks up blend shapes by name and keeps their weights in a list that grows on demand. The names
 * decide which indices exist; the weights may lag behind them.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include <algorithm>

#include "engine/Registry.hpp"

namespace engine {

int SkinnedMeshRenderer::blend_shape_index(std::string_view name) const {
    const auto it = std::find(blend_shape_names.begin(), blend_shape_names.end(), name);
    // With duplicate names the first one wins.
    return it == blend_shape_names.end() ? -1 : static_cast<int>(it - blend_shape_names.begin());
}

float SkinnedMeshRenderer::get_blend_shape_weight(int index) const {
    if (index < 0 || index >= blend_shape_count()) return 0.0f;
    const auto i = static_cast<std::size_t>(index);
    // A valid shape whose weight was never stored reads 0.
    return i < weights_.size() ? weights_[i] : 0.0f;
}

void SkinnedMeshRenderer::set_blend_shape_weight(int index, float weight) {
    if (index < 0 || index >= blend_shape_count()) return;
    const auto i = static_cast<std::size_t>(index);
    // Grows just far enough: setting index 3 first makes four entries, the earlier three at 0.
    if (weights_.size() <= i) weights_.resize(i + 1, 0.0f);
    weights_[i] = weight;
}

[[maybe_unused]] static const bool base_declared = (Renderer::declare_type(), true);

STEPPE_COMPONENT(SkinnedMeshRenderer)
    .base<Renderer>()
    .field("mesh", &SkinnedMeshRenderer::mesh)
    .field("blendShapeNames", &SkinnedMeshRenderer::blend_shape_names);

}  // namespace engine
