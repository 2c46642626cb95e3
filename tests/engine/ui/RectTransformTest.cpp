/*
 * Checks the arithmetic that links a RectTransform's pivot, position and size to its two corner
 * offsets, first by moving one corner at a time and then by stretching over the parent.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using steppe_test::TestWorld;

namespace {

void expect_vec(const glm::vec2& actual, const glm::vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(UiRectTransform, EdgeOffsetsMoveOneEdgeAndKeepTheOther) {
    TestWorld world;
    auto* rect = world.make_with<RectTransform>("Panel");
    // offset_min is the position minus pivot times size: (30 - 0 * 200, 40 - 1 * 100) = (30, -60).
    // Adding the size gives offset_max, (230, 40).
    rect->pivot = {0.0f, 1.0f};
    rect->anchored_position = {30.0f, 40.0f};
    rect->size_delta = {200.0f, 100.0f};
    expect_vec(rect->offset_min(), {30.0f, -60.0f});
    expect_vec(rect->offset_max(), {230.0f, 40.0f});

    // Keeping the other corner means the size must grow to 220 by 120, and the position must
    // follow the pivot.
    rect->set_offset_min({10.0f, -80.0f});
    expect_vec(rect->offset_min(), {10.0f, -80.0f});
    expect_vec(rect->offset_max(), {230.0f, 40.0f});
    rect->set_offset_max({250.0f, 0.0f});
    expect_vec(rect->offset_min(), {10.0f, -80.0f});
    expect_vec(rect->offset_max(), {250.0f, 0.0f});
}

TEST(UiRectTransform, StretchToParentCoversItWhateverThePivot) {
    TestWorld world;
    auto* rect = world.make_with<RectTransform>("Layout");
    // Uneven starting values, so that a leftover position or size would show in the zero offsets
    // expected below.
    rect->pivot = {0.25f, 0.8f};
    rect->anchored_position = {-13.0f, 7.0f};
    rect->size_delta = {64.0f, 32.0f};
    rect->stretch_to_parent();
    expect_vec(rect->anchor_min, {0.0f, 0.0f});
    expect_vec(rect->anchor_max, {1.0f, 1.0f});
    expect_vec(rect->offset_min(), {0.0f, 0.0f});
    expect_vec(rect->offset_max(), {0.0f, 0.0f});
    expect_vec(rect->size_delta, {0.0f, 0.0f});
}

}  // namespace
