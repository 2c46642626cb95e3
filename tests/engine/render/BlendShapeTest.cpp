/*
 * Sets blend shape weights on a SkinnedMeshRenderer by index and reads them back. The list of
 * shape names decides which indices exist: a write outside it is ignored and a read outside it
 * gives 0, and on a mesh without shapes neither logs an error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/SkinnedMeshRenderer.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

TEST(RenderBlendShapes, WeightsByIndexWithOutOfRangeIgnored) {
    TestWorld world;
    auto* face = world.make_with<SkinnedMeshRenderer>("Face");
    face->blend_shape_names = {"Blink", "HairA", "HairB"};

    struct Set {
        int index;
        float weight;
    };
    // Index 2 is set twice and must end at the later 140, which also shows that weights are not
    // capped at 100. Index 3 is one past the last name.
    for (const Set& s : std::vector<Set>{{0, 100.0f}, {2, 35.5f}, {3, 50.0f}, {-1, 20.0f}, {2, 140.0f}})
        face->set_blend_shape_weight(s.index, s.weight);

    struct Read {
        int index;
        float weight;
    };
    const std::vector<Read> reads = {{0, 100.0f}, {1, 0.0f}, {2, 140.0f}, {3, 0.0f}, {-1, 0.0f}, {99, 0.0f}};
    for (const Read& r : reads) {
        SCOPED_TRACE(r.index);
        EXPECT_FLOAT_EQ(face->get_blend_shape_weight(r.index), r.weight);
    }
    EXPECT_EQ(face->blend_shape_count(), 3);
    EXPECT_EQ(face->blend_shape_index("HairB"), 2);
    EXPECT_EQ(face->blend_shape_index("Nose"), -1);
}

TEST(RenderBlendShapes, AMeshWithoutShapesIgnoresEveryWeight) {
    TestWorld world;
    auto* body = world.make_with<SkinnedMeshRenderer>("Body");
    body->set_blend_shape_weight(0, 100.0f);
    EXPECT_EQ(body->blend_shape_count(), 0);
    EXPECT_FLOAT_EQ(body->get_blend_shape_weight(0), 0.0f);

    body->blend_shape_names = {"Breathe"};  // a mesh with a shape given later starts at 0
    EXPECT_FLOAT_EQ(body->get_blend_shape_weight(0), 0.0f);
    EXPECT_EQ(world.errors(), 0u);
}

}  // namespace
