/*
 * Registers SpriteRenderer with its sprite field, after making sure Renderer itself is declared.
 */
#include "engine/render/SpriteRenderer.hpp"

#include "engine/Registry.hpp"

namespace engine {

[[maybe_unused]] static const bool base_declared = (Renderer::declare_type(), true);

STEPPE_COMPONENT(SpriteRenderer).base<Renderer>().field("sprite", &SpriteRenderer::sprite);

}  // namespace engine
