/*
 * Registers MeshRenderer with its mesh field, after making sure Renderer itself is declared.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/Registry.hpp"

namespace engine {

[[maybe_unused]] static const bool base_declared = (Renderer::declare_type(), true);

STEPPE_COMPONENT(MeshRenderer).base<Renderer>().field("mesh", &MeshRenderer::mesh);

}  // namespace engine
