// SkinnedMeshRenderer: draws a mesh bent by bones and blend shapes (morph targets). See Renderer.
//
// Blend shapes are the mesh's, listed by name in blend_shape_names; index i is the i-th name.
// Weights run from 0 (shape off) to 100 (shape fully on) by convention and are not clamped.
// Every weight starts at 0. An index outside 0..blend_shape_count()-1 is ignored by
// set_blend_shape_weight and reads 0 from get_blend_shape_weight, as for a mesh without it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    Mesh mesh;                                   // the shape drawn; none by default
    std::vector<std::string> blend_shape_names;  // the mesh's blend shapes, by index; may be empty

    int blend_shape_count() const { return static_cast<int>(blend_shape_names.size()); }
    int blend_shape_index(std::string_view name) const;    // -1 when the mesh has no such shape
    float get_blend_shape_weight(int index) const;         // 0 when out of range
    void set_blend_shape_weight(int index, float weight);  // out of range: ignored

private:
    std::vector<float> weights_;  // by index; shorter than the shape list until weights are set
};

}  // namespace engine
