// MeshRenderer: draws a mesh with the renderer's materials. See Renderer.
#pragma once

#include "engine/Assets.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class MeshRenderer : public Renderer {
public:
    Mesh mesh;  // the shape drawn; none by default
};

}  // namespace engine
