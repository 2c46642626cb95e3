/*
 * Tests what can be asked of the physics between steps: ray casts, sphere overlaps, the optional
 * record of casts, and layer masks. A table of single shapes fixes the exact distance, point and
 * normal of a hit. A fixture then sets a row of colliders along the x axis, on different layers,
 * and the queries must pick from it by mask, trigger flag and reach. Queries work on the present
 * poses, while the ray record is tied to the frame in which the casts were made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"

using namespace engine;
using steppe_test::box_at;
using steppe_test::capsule_at;
using steppe_test::PhysicsFixture;
using steppe_test::ShapeSpec;
using steppe_test::sphere_at;
using steppe_test::turn;

namespace {

// Compares each component by itself, so a failure names the axis that is off.
void expect_hit_vec_near(const glm::vec3& got, const glm::vec3& want, float tolerance) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Each row casts one ray at one shape, through the physics and through the collider itself. A ray
// that starts inside a shape counts as a miss, and a hit exactly at the maximum distance counts as
// a hit.
TEST(PhysicsRaycast, EachShapeAgainstATableOfRays) {
    const glm::vec3 o(0.0f), z(0, 0, 1);
    const float inf = Physics::infinity;
    // The distance and normal are read only for rows that hit; misses leave them at zero.
    struct Case {
        const char* name;
        ShapeSpec shape;
        glm::vec3 origin, direction;
        float max_distance;
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    // For the grazing ray, the sphere of radius 0.5 is 0.3 off the line, so half the chord is
    // √(0.25 - 0.09) = 0.4. The hit lies at 5 - 0.4 = 4.6 and the normal is (-0.3, 0, -0.4) / 0.5.
    // The box turned by 30° is met at 1 / cos 30° ≈ 1.155 before its centre, and the stretched one
    // reaches 4 / 2 = 2 toward the ray. The capsule scaled by (2, 1, 2) has radius 1 and height 2,
    // which leaves no straight part.
    const std::vector<Case> cases = {
        {"sphere ahead", sphere_at({0, 0, 5}), o, z, inf, true, 4.5f, {0, 0, -1}},
        {"sphere scaled by its largest axis",
         sphere_at({0, 0, 5}).scaled({1, 2, 1}),
         o,
         z,
         inf,
         true,
         4.0f,
         {0, 0, -1}},
        {"sphere passed beside", sphere_at({0.6f, 0, 5}), o, z, inf, false, 0, {}},
        {"sphere from inside", sphere_at({0, 0, 0.2f}), o, z, inf, false, 0, {}},
        {"sphere behind", sphere_at({0, 0, -5}), o, z, inf, false, 0, {}},
        {"sphere just out of reach", sphere_at({0, 0, 5}), o, z, 4.4f, false, 0, {}},
        {"sphere at the reach", sphere_at({0, 0, 5}), o, z, 4.5f, true, 4.5f, {0, 0, -1}},
        {"sphere, direction not unit", sphere_at({0, 0, 5}), o, {0, 0, 10}, inf, true, 4.5f, {0, 0, -1}},
        {"sphere, grazing off axis", sphere_at({0.3f, 0, 5}), o, z, inf, true, 4.6f, {-0.6f, 0, -0.8f}},
        {"box face", box_at({0, 0, 5}, glm::vec3(2)), o, z, inf, true, 4.0f, {0, 0, -1}},
        {"box turned and stretched",
         box_at({0, 0, 5}).turned(turn(90, {0, 1, 0})).scaled({4, 1, 1}),
         o,
         z,
         inf,
         true,
         3.0f,
         {0, 0, -1}},
        {"box turned 30 degrees",
         box_at({0, 0, 5}, glm::vec3(2)).turned(turn(30, {0, 1, 0})),
         o,
         z,
         inf,
         true,
         5.0f - 1.0f / std::cos(glm::radians(30.0f)),
         {-0.5f, 0, -0.8660254f}},
        {"box beside, ray parallel to its faces", box_at({1.5f, 0, 5}, glm::vec3(2)), o, z, inf, false, 0, {}},
        {"box from inside", box_at({0, 0, 0.5f}, glm::vec3(2)), o, z, inf, false, 0, {}},
        {"box from above", box_at({0, 0, 0}, {2, 1, 2}), {0.5f, 3, 0.5f}, {0, -1, 0}, inf, true, 2.5f, {0, 1, 0}},
        {"capsule side", capsule_at({0, 0, 5}), o, z, inf, true, 4.5f, {0, 0, -1}},
        {"capsule cap from above", capsule_at({0, 0, 5}), {0, 10, 5}, {0, -1, 0}, inf, true, 9.0f, {0, 1, 0}},
        {"capsule along x, off-centre end cap",
         capsule_at({0, 0, 5}, 0),
         {0.8f, 0, 0},
         z,
         inf,
         true,
         4.6f,
         {0.6f, 0, -0.8f}},
        {"capsule along z, down its axis", capsule_at({0, 0, 5}, 2), o, z, inf, true, 4.0f, {0, 0, -1}},
        {"capsule laid down by rotation",
         capsule_at({0, 0, 5}).turned(turn(90, {0, 0, 1})),
         {0.3f, 5, 5},
         {0, -1, 0},
         inf,
         true,
         4.5f,
         {0, 1, 0}},
        {"capsule scaled into a sphere", capsule_at({0, 0, 5}).scaled({2, 1, 2}), o, z, inf, true, 4.0f, {0, 0, -1}},
        {"capsule passed beside", capsule_at({1.1f, 0, 5}), o, z, inf, false, 0, {}},
        {"capsule from inside", capsule_at({0, 0.8f, 0.2f}), o, z, inf, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        steppe_test::TestWorld w;
        Collider* collider = steppe_test::build(w.rt, c.shape, "Target");
        RaycastHit hit;
        // No real hit has a negative distance, so this value shows whether a miss wrote to the
        // result.
        hit.distance = -1;
        // All layers are let through, so only the geometry decides.
        const bool hits = w.rt.system<Physics>().raycast(c.origin, c.direction, hit, c.max_distance, Layers::all);
        ASSERT_EQ(hits, c.hits);
        if (!hits) {
            EXPECT_EQ(hit.distance, -1);  // untouched on a miss
            continue;
        }
        EXPECT_EQ(hit.collider, collider);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        expect_hit_vec_near(hit.normal, c.normal, 1e-4f);
        // Distances are in world units even when the given direction is not of unit length, as in
        // the row with (0, 0, 10); hence the normalising here.
        expect_hit_vec_near(hit.point, c.origin + glm::normalize(c.direction) * c.distance, 1e-4f);
        RaycastHit direct;  // the collider's own ray cast agrees
        ASSERT_TRUE(collider->raycast(Ray{c.origin, c.direction}, direct, c.max_distance));
        EXPECT_NEAR(direct.distance, hit.distance, 1e-6f);
    }
}

// Along +x from the origin a ray meets Mist at 0.75, Crate at 1.5, Orc at 3.5 and Ghost at 5.5.
// Hidden, at 3, is disabled and must not turn up. The expected names and distances in the tests
// below rest on this layout.
class PhysicsRaycastLayers : public PhysicsFixture {
protected:
    void SetUp() override {
        auto* mist = shape<BoxCollider>("Mist", {1, 0, 0}, true);
        mist->size = glm::vec3(0.5f);
        mist->game_object().set_layer(Layers::triggers);
        shape<BoxCollider>("Crate", {2, 0, 0});
        shape<BoxCollider>("Hidden", {3, 0, 0})->set_enabled(false);
        shape<SphereCollider>("Orc", {4, 0, 0})->game_object().set_layer(Layers::enemy);
        shape<CapsuleCollider>("Ghost", {6, 0, 0})->game_object().set_layer(Layers::ignore_raycast);
    }
    // Casts from the origin along +x and turns the result into a name, with "none" for a miss, so
    // that the tables can compare plain text.
    std::string first_hit(std::uint32_t mask, bool triggers, float max_distance = Physics::infinity) {
        RaycastHit hit;
        if (!physics().raycast({0, 0, 0}, {1, 0, 0}, hit, max_distance, mask, triggers)) return "none";
        return hit.collider->name();
    }
    // Sorted by name, so the checks do not depend on the order in which an overlap query returns
    // its colliders.
    static std::vector<std::string> names(std::vector<Collider*> colliders) {
        std::vector<std::string> out;
        for (Collider* c : colliders) out.push_back(c->name());
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(PhysicsRaycastLayers, MaskAndTriggerFlagChooseTheNearestHit) {
    struct Case {
        const char* name;
        std::uint32_t mask;
        bool triggers;
        float max_distance;
        std::string expected;
    };
    // In the last row Mist is within reach but is a trigger and left out, and the near face of
    // Crate at 1.5 lies just beyond 1.4. Where the mask admits both Orc and Ghost, Orc wins at 3.5
    // against 5.5.
    const std::vector<Case> cases = {
        {"default mask sees triggers", Layers::default_raycast, true, Physics::infinity, "Mist"},
        {"default mask without triggers", Layers::default_raycast, false, Physics::infinity, "Crate"},
        {"one layer", Layers::mask({"Enemy"}), true, Physics::infinity, "Orc"},
        {"two layers, nearest wins", Layers::mask({"Ignore Raycast", "Enemy"}), true, Physics::infinity, "Orc"},
        {"ignored by default, not when asked", Layers::mask({"Ignore Raycast"}), true, Physics::infinity, "Ghost"},
        {"a layer nobody is on", Layers::mask({"Water"}), true, Physics::infinity, "none"},
        {"empty mask", 0u, true, Physics::infinity, "none"},
        {"short reach", Layers::all, false, 1.4f, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_hit(c.mask, c.triggers, c.max_distance), c.expected);
    }
    RaycastHit hit;
    // The overload taking a Ray must give the same answer as the one taking origin and direction.
    ASSERT_TRUE(physics().raycast(Ray{{0, 0, 0}, {1, 0, 0}}, hit, Physics::infinity, Layers::default_raycast, false));
    expect_hit_vec_near(hit.point, {1.5f, 0, 0}, 1e-6f);
    expect_hit_vec_near(hit.normal, {-1, 0, 0}, 1e-6f);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, hit));  // no direction, no hit
}

TEST_F(PhysicsRaycastLayers, RaycastAllListsHitsNearestFirst) {
    std::vector<std::string> order;
    std::vector<float> distances;
    for (const RaycastHit& h : physics().raycast_all({0, 0, 0}, {1, 0, 0}, Physics::infinity, Layers::all)) {
        order.push_back(h.collider->name());
        distances.push_back(h.distance);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Mist", "Crate", "Orc", "Ghost"}));  // Hidden is disabled
    ASSERT_EQ(distances.size(), 4u);
    EXPECT_NEAR(distances[0], 0.75f, 1e-6f);
    EXPECT_NEAR(distances[3], 5.5f, 1e-6f);
    EXPECT_EQ(physics().raycast_all({0, 0, 0}, {1, 0, 0}).size(), 3u);  // default mask skips Ghost
    // A reach of 3 takes in Mist at 0.75 and Crate at 1.5 but stops short of Orc at 3.5.
    EXPECT_EQ(physics().raycast_all({0, 0, 0}, {1, 0, 0}, 3.0f).size(), 2u);
}

TEST_F(PhysicsRaycastLayers, OverlapSphereFindsShapesNotBounds) {
    // The right face of Mist is at 1.25, which is 0.75 from the probe's centre and out of reach of
    // 0.6.
    EXPECT_EQ(names(physics().overlap_sphere({2, 0, 0}, 0.6f)), (std::vector<std::string>{"Crate"}));
    // Orc's surface is 1.5 away and now within reach; Ghost's, 3.5 away, is not.
    EXPECT_EQ(names(physics().overlap_sphere({2, 0, 0}, 1.6f)), (std::vector<std::string>{"Crate", "Mist", "Orc"}));
    EXPECT_EQ(names(physics().overlap_sphere({2, 0, 0}, 1.6f, Layers::all, false)),
              (std::vector<std::string>{"Crate", "Orc"}));
    EXPECT_EQ(names(physics().overlap_sphere({2, 0, 0}, 1.6f, Layers::mask({"Enemy"}))),
              (std::vector<std::string>{"Orc"}));
    // The ghost capsule's bounds hold this probe; its rounded top does not reach it.
    EXPECT_TRUE(physics().overlap_sphere({5.55f, 0.95f, 0}, 0.1f).empty());
    // The probe is about 0.636 from the upper end of the capsule's segment at (6, 0.5), so 0.136
    // from its surface: a radius of 0.1 falls short and 0.2 reaches it.
    EXPECT_EQ(names(physics().overlap_sphere({5.55f, 0.95f, 0}, 0.2f)), (std::vector<std::string>{"Ghost"}));
    // A negative radius finds nothing, even with the centre inside Crate.
    EXPECT_TRUE(physics().overlap_sphere({2, 0, 0}, -1.0f).empty());
}

TEST_F(PhysicsRaycastLayers, QueriesSeeTheCurrentPoseWithoutAStep) {
    // The step comes first so that the physics has already worked with the old pose; the query
    // must not answer from it.
    physics_steps();
    Collider* crate = world.rt.find("Crate")->get_component<Collider>();
    crate->transform().set_position({2, 5, 0});  // moved since the last step
    EXPECT_EQ(first_hit(Layers::all, false), "Orc");
}

// The opt-in record of ray casts: nothing while off; while on, the casts of the latest frame that
// cast any, each with where it stopped.
TEST_F(PhysicsRaycastLayers, TheRayRecordKeepsTheLatestFramesCastsOnlyWhileOn) {
    physics_steps();
    EXPECT_EQ(first_hit(Layers::all, false), "Crate");
    EXPECT_TRUE(physics().recorded_rays().empty()) << "the record is off by default";
    physics().record_rays(true);
    EXPECT_EQ(first_hit(Layers::all, false), "Crate");
    EXPECT_EQ(first_hit(Layers::all, false, 1.0f), "none");
    // Nothing stands along +z, so this is a miss without a limit. A call that lists all hits still
    // adds a single record.
    physics().raycast_all({0, 0, 0}, {0, 0, 1}, Physics::infinity, Layers::all);
    ASSERT_EQ(physics().recorded_rays().size(), 3u);
    EXPECT_EQ(physics().recorded_frame(), world.rt.frame_count());
    // This refers into the record itself, so it is read before any later cast can replace the
    // contents.
    const Physics::RayRecord& hit = physics().recorded_rays()[0];
    EXPECT_TRUE(hit.hit);
    expect_hit_vec_near(hit.end, {1.5f, 0, 0}, 1e-4f);  // the crate's near face
    EXPECT_FALSE(physics().recorded_rays()[1].hit);
    // A miss with a limit ends at that limit, here 1 along x.
    expect_hit_vec_near(physics().recorded_rays()[1].end, {1, 0, 0}, 1e-4f);
    // An unlimited miss has no end point of its own, so it is drawn out to a fixed reach instead
    // of infinity.
    expect_hit_vec_near(physics().recorded_rays()[2].end, {0, 0, Physics::record_reach}, 1e-2f);
    physics_steps();
    EXPECT_EQ(physics().recorded_rays().size(), 3u) << "a frame without casts keeps the last ones";
    first_hit(Layers::all, false);
    EXPECT_EQ(physics().recorded_rays().size(), 1u) << "a new frame's first cast drops the older ones";
    physics().record_rays(false);
    // Cast once more after switching off: the list must have lost the earlier ray and must not
    // gain this one.
    first_hit(Layers::all, false);
    EXPECT_TRUE(physics().recorded_rays().empty());
}

TEST(PhysicsLayers, NamesAndMasks) {
    const std::vector<std::pair<int, std::string>> named = {
        {0, "Default"},  {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"},   {5, "UI"},
        {8, "Triggers"}, {9, "Player"},        {10, "Enemy"},         {11, "Ground"}, {13, "AccessibleVolume"}};
    // Looks up each pair in both directions, so the two functions cannot drift apart.
    for (const auto& [layer, name] : named) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Layers::name_to_layer(name), layer);
        EXPECT_EQ(Layers::layer_to_name(layer), name);
    }
    // The last two values lie outside the 32 layers a mask can hold and must be answered like any
    // layer without a name.
    for (int unnamed : {3, 6, 7, 12, 31, -1, 32}) EXPECT_EQ(Layers::layer_to_name(unnamed), "") << unnamed;
    // Names are matched by exact case: "default" is not "Default".
    for (const char* unknown : {"", "default", "Nope"}) EXPECT_EQ(Layers::name_to_layer(unknown), -1) << unknown;
    EXPECT_EQ(Layers::mask({"Player", "Enemy"}), (1u << 9) | (1u << 10));
    // An unknown name adds no bit. Its layer number is -1, which must not be used as a shift.
    EXPECT_EQ(Layers::mask({"Player", "Nope"}), 1u << 9);
    EXPECT_EQ(Layers::mask({}), 0u);
    // Together these two checks say that the default mask is every layer except the one ignored by
    // ray casts.
    EXPECT_EQ(Layers::default_raycast & Layers::bit(Layers::ignore_raycast), 0u);
    EXPECT_EQ(Layers::default_raycast | Layers::bit(Layers::ignore_raycast), Layers::all);
}

}  // namespace
