// SpriteRenderer: draws a sprite in the world, tinted by the renderer's colour. See Renderer.
#pragma once

#include "engine/Assets.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    Sprite sprite;  // the picture drawn; none by default
};

}  // namespace engine
