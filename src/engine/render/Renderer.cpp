/*
 * Holds what the concrete renderers share: access to material slots, private material copies and
 * the world-space box. Shared materials are only names, so a copy is tied to its slot by the name
 * it was made from. MaterialSlot reaches the same copies later through a handle and an index.
 */
#include "engine/render/Renderer.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"

namespace engine {

// A pure virtual destructor still needs a body, since every derived destructor calls it.
Renderer::~Renderer() = default;

MaterialAsset Renderer::material() const { return materials.empty() ? MaterialAsset{} : materials.front(); }

const std::string& Renderer::material_name() const {
    static const std::string none;
    return materials.empty() ? none : materials.front().name;
}

void Renderer::set_material(const MaterialAsset& material) {
    if (materials.empty()) materials.push_back(material);
    else materials.front() = material;
}

MaterialState* Renderer::instance_material(std::size_t index) {
    if (index >= materials.size()) return nullptr;
    // Only ever grows. The copies sit behind unique_ptr, so growing the vector leaves pointers to
    // other slots' copies valid.
    if (copies_.size() < materials.size()) copies_.resize(materials.size());
    std::unique_ptr<Copy>& copy = copies_[index];
    const std::string& source = materials[index].name;
    // Compared by name: assigning a material of the same name keeps the copy and its changed
    // values.
    if (!copy || copy->source != source) {
        copy = std::make_unique<Copy>();
        copy->source = source;
        copy->state.name = source.empty() ? std::string() : source + " (Instance)";
    }
    return &copy->state;
}

Bounds Renderer::bounds() const {
    const Transform& t = transform();
    // The absolute value keeps the half size positive under a mirrored (negative) scale.
    const glm::vec3 half = glm::abs(bounds_size * t.lossy_scale()) * 0.5f;
    const glm::mat3 turn = glm::mat3_cast(t.rotation());
    glm::vec3 world_half(0.0f);
    // Column `axis` is where that local axis points in the world; summing absolute shares gives
    // the enclosing box. Half sizes (2, 0.5, 1) turned 45 degrees about Y give x = 0.707 * 2 +
    // 0.707 * 1 = 2.12.
    for (int axis = 0; axis < 3; ++axis) world_half += glm::abs(turn[axis]) * half[axis];
    const glm::vec3 center = t.transform_point(bounds_center);
    return Bounds{center - world_half, center + world_half};
}

MaterialState* MaterialSlot::get() const {
    Renderer* r = renderer.get();
    // The default slot of -1 gives null, as does a renderer that is gone.
    return r && slot >= 0 ? r->instance_material(static_cast<std::size_t>(slot)) : nullptr;
}

void MaterialSlot::fields(RecordFields<MaterialSlot>& f) {
    f.field("renderer", &MaterialSlot::renderer).field("slot", &MaterialSlot::slot);
}

void Renderer::declare_type() {
    STEPPE_COMPONENT(Renderer)
        .field("materials", &Renderer::materials)
        .field("color", &Renderer::color)
        .field("boundsCenter", &Renderer::bounds_center)
        .field("boundsSize", &Renderer::bounds_size);
}

[[maybe_unused]] static const bool renderer_declared = (Renderer::declare_type(), true);

}  // namespace engine
