/*
 * Exercises renderers in three areas: material slots, world bounds and registry entries. A
 * renderer names its materials by slot, and instance_material gives a private copy of one, which
 * lasts until the slot gets a new material. Bounds are worked out from a local box and the
 * object's transform, and the registry entries are checked for inherited fields as well as their
 * own.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/Registry.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

// Allows a small error, since rotated boxes go through sines and cosines and do not come out
// exact.
void expect_vec(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(RenderMaterials, InstanceCopiesBelongToOneRendererAndFollowTheirSlot) {
    TestWorld world;
    auto* torch = world.make_with<MeshRenderer>("Torch");
    auto* other = world.make_with<MeshRenderer>("OtherTorch");
    torch->materials = {{"mat_torch_01"}, {"mat_metal"}};
    other->materials = {{"mat_torch_01"}};
    EXPECT_EQ(torch->material_name(), "mat_torch_01");

    MaterialState* head = torch->instance_material(0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->name, "mat_torch_01 (Instance)");
    head->set_color("_EmissionColor", Color{2.5f, 2.5f, 2.5f, 2.5f});
    EXPECT_EQ(torch->instance_material(0), head);  // the same copy on every call
    EXPECT_EQ(torch->instance_material(0)->get_color("_EmissionColor"), (Color{2.5f, 2.5f, 2.5f, 2.5f}));
    // The other torch uses the same material name but gets its own copy, so the colour set on the
    // first must not appear here.
    EXPECT_FALSE(other->instance_material(0)->has_color("_EmissionColor"));
    EXPECT_EQ(torch->instance_material(1)->name, "mat_metal (Instance)");
    EXPECT_EQ(torch->instance_material(2), nullptr);

    // From here on head refers to the dropped copy and must not be used; the new one has to be
    // fetched again.
    torch->set_material({"mat_cloth"});  // a new material in slot 0 drops its copy
    MaterialState* cloth = torch->instance_material(0);
    EXPECT_EQ(cloth->name, "mat_cloth (Instance)");
    EXPECT_FALSE(cloth->has_color("_EmissionColor"));
    // An unset colour reads as white, so only has_color can tell it from one that was set to
    // white.
    EXPECT_EQ(cloth->get_color("_EmissionColor"), Color::white());
}

TEST(RenderMaterials, SetMaterialOnARendererWithoutSlotsMakesOne) {
    TestWorld world;
    auto* sprite = world.make_with<SpriteRenderer>("Marker");
    EXPECT_EQ(sprite->material_name(), "");
    EXPECT_EQ(sprite->instance_material(0), nullptr);
    sprite->set_material({"mat_marker"});
    EXPECT_EQ(sprite->materials.size(), 1u);
    EXPECT_EQ(sprite->material_name(), "mat_marker");
}

TEST(RenderBounds, LocalBoxCarriedThroughTheTransform) {
    struct Case {
        const char* name;
        glm::vec3 position, scale, euler;  // degrees about x, y, z
        glm::vec3 local_center, local_size;
        glm::vec3 center, size;
    };
    // In the second case the centre's y is 0.5 * 2 + 2 = 3 and the size doubles. A quarter turn
    // about y swaps the x and z sizes. An eighth turn widens a 2 by 2 base to 2 * cos 45 + 2 * sin
    // 45, about 2.828, because the result stays aligned with the world axes.
    const std::vector<Case> cases = {
        {"at rest", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
        {"moved and scaled", {1, 2, 3}, {2, 2, 2}, {0, 0, 0}, {0, 0.5f, 0}, {1, 2, 1}, {1, 3, 3}, {2, 4, 2}},
        {"turned a quarter about y", {0, 0, 0}, {1, 1, 1}, {0, 90, 0}, {0, 0, 0}, {2, 4, 6}, {0, 0, 0}, {6, 4, 2}},
        {"turned an eighth about y",
         {0, 0, 0},
         {1, 1, 1},
         {0, 45, 0},
         {0, 0, 0},
         {2, 1, 2},
         {0, 0, 0},
         {2.8284271f, 1, 2.8284271f}},
        {"negative scale mirrors, size stays positive",
         {0, 0, 0},
         {-1, 1, 1},
         {0, 0, 0},
         {1, 0, 0},
         {2, 2, 2},
         {-1, 0, 0},
         {2, 2, 2}},
    };
    TestWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* flame = world.make_with<MeshRenderer>("fx_fire");
        Transform& t = flame->transform();
        t.set_local_position(c.position);
        t.set_local_scale(c.scale);
        t.set_local_euler_angles(c.euler);
        flame->bounds_center = c.local_center;
        flame->bounds_size = c.local_size;
        const Bounds b = flame->bounds();
        expect_vec(b.center(), c.center);
        expect_vec(b.size(), c.size);
    }
}

TEST(RenderRegistration, RenderComponentsAreDeclaredWithTheirBase) {
    struct Declared {
        const char* type;
        // Whether the type has a create function. Renderer has none: it is registered as a base
        // that supplies fields to the others and cannot be made by itself.
        bool makeable;
        std::vector<const char*> fields;  // its own and its base's
    };
    const std::vector<Declared> types = {
        {"Light", true, {"color", "intensity", "range"}},
        {"Renderer", false, {"materials", "color", "boundsCenter", "boundsSize"}},
        {"MeshRenderer", true, {"mesh", "materials", "color"}},
        {"SkinnedMeshRenderer", true, {"mesh", "blendShapeNames", "materials", "boundsSize"}},
        {"SpriteRenderer", true, {"sprite", "color"}},
    };
    for (const Declared& d : types) {
        SCOPED_TRACE(d.type);
        const TypeInfo* type = Registry::instance().find(d.type);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(static_cast<bool>(type->create), d.makeable);
        for (const char* field : d.fields) EXPECT_NE(type->field(field), nullptr) << field;
    }
}

}  // namespace
