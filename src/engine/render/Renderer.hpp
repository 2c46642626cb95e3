// Renderer: the base of the components that draw an object (MeshRenderer, SkinnedMeshRenderer,
// SpriteRenderer). Headless: nothing is drawn; materials, colour and bounds are kept for the game.
//
// Rules:
// - `materials` names the shared materials, slot by slot, as scene data lists them. Code that
//   changes a material's values asks instance_material(i): the renderer's own copy of slot i,
//   made on first use and named "<name> (Instance)", so other renderers of the same material are
//   untouched. Putting a different material in slot i drops that copy (the next call makes a
//   new one); a copy lives as long as the renderer.
// - bounds() is the world-space box around the drawn shape: the local box (bounds_center,
//   bounds_size) carried through the object's transform, and grown to stay axis-aligned when
//   the object is turned.
// - A disabled renderer draws nothing; its values are kept.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Assets.hpp"
#include "engine/Color.hpp"
#include "engine/Component.hpp"
#include "engine/physics/Shapes.hpp"
#include "engine/render/Material.hpp"

namespace engine {

template <class T> class RecordFields;

class Renderer : public Component {
public:
    ~Renderer() override = 0;  // abstract: only the concrete renderers are made

    std::vector<MaterialAsset> materials;  // shared materials by slot; may be empty
    Color color;                           // tint over the materials; white by default
    glm::vec3 bounds_center{0.0f};         // centre of the drawn shape, object's local space
    glm::vec3 bounds_size{1.0f};           // size of the drawn shape, object's local space

    MaterialAsset material() const;                    // slot 0; none when there are no slots
    const std::string& material_name() const;          // slot 0's name; "" when none
    void set_material(const MaterialAsset& material);  // into slot 0 (made when there are none)
    // This renderer's own copy of slot `index`; null when there is no such slot. The pointer is
    // valid until that slot's material changes or the renderer is freed: keep the renderer and
    // the index, not the pointer, past the current call.
    MaterialState* instance_material(std::size_t index = 0);
    Bounds bounds() const;  // world space (engine::Bounds, as the colliders' boxes)

    // Registers Renderer with the registry once (see Graphic::declare_type).
    static void declare_type();

private:
    struct Copy {
        std::string source;  // the material name the copy was made from
        MaterialState state;
    };
    std::vector<std::unique_ptr<Copy>> copies_;  // by slot; empty until asked for
};

// One material slot of one renderer, kept past the current call: the renderer by handle and the
// slot by index. get() is that renderer's own copy of the slot (Renderer::instance_material),
// null when the renderer is gone or has no such slot. Scene data: {"renderer": PATH#Type, "slot": N}.
struct MaterialSlot {
    Ref<Renderer> renderer;
    int slot = -1;

    MaterialState* get() const;
    explicit operator bool() const { return get() != nullptr; }
    static void fields(RecordFields<MaterialSlot>& f);
};

}  // namespace engine
