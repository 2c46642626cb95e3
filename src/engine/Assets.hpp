// Asset references: sprites, sounds, materials and templates are named, not loaded.
//
// The headless runtime has no pixels or samples; an asset is its name (and, for a clip, a
// length). Scene data writes them as strings; an empty name is "none".
#pragma once

#include <string>

namespace engine {

template <class Kind> struct Asset {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Asset&) const = default;
};

struct SpriteKind {};
struct MaterialKind {};
struct TemplateKind {};
struct MeshKind {};
using Sprite = Asset<SpriteKind>;
using MaterialAsset = Asset<MaterialKind>;
using TemplateAsset = Asset<TemplateKind>;  // a loadable template, content/templates/NAME.json
using Mesh = Asset<MeshKind>;

// A sound clip. Scene data gives a name, or {"name": ..., "length": seconds}.
struct AudioClip {
    std::string name;
    float length = 1.0f;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

}  // namespace engine
