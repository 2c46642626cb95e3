/*
 * Tests which colliders touch, first shape against shape and then across a whole scene. The narrow
 * phase tests run hand-computed pairs through the colliders, then compare the plain yes-or-no
 * overlap with the one that also fills a contact, over thousands of random pairs. The broad phase
 * tests step a crowded world and compare the pairs it keeps and reports with a known count or with
 * a brute-force search. Random scenes come from fixed seeds, and each such test also demands
 * enough touching pairs that it cannot pass on an empty scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsSpy.hpp"

using namespace engine;
using steppe_test::box_at;
using steppe_test::capsule_at;
using steppe_test::PhysicsSpy;
using steppe_test::ShapeSpec;
using steppe_test::sphere_at;
using steppe_test::turn;

namespace {

// Each row is built in a world and tested in both argument orders; touching rows must also yield a
// sound contact. Most rows come in twos, one just inside and one just outside the touching
// distance, so a small error in a formula flips one of them.
TEST(PhysicsNarrowPhase, OverlapTablePerShapePair) {
    const glm::vec3 origin(0.0f);
    // Two unit-half-extent boxes whose only separating axes are edge × edge axes, and whose
    // bounds overlap: a face-axes-only test would call them touching.
    const glm::vec3 edge_dir(std::cos(glm::radians(30.0f)), std::sin(glm::radians(30.0f)), 0.0f);
    // Relative to edge_dir at 30°, this box is turned by 45° about z, so one of its z-parallel
    // edges points along edge_dir at a distance of √2 ≈ 1.414 from the centre.
    const ShapeSpec edge_a = box_at(origin, glm::vec3(2)).turned(turn(75, {0, 0, 1}));
    auto edge_b = [&](float distance) {
        // The right-hand turn applies first: 45° about y brings an edge out to √2 along x, then
        // 30° about z swings it onto edge_dir. Both boxes together reach 2.828 along that line, so
        // centres 2.7 apart overlap and centres 3.0 apart do not.
        return box_at(edge_dir * distance, glm::vec3(2)).turned(turn(30, {0, 0, 1}) * turn(45, {0, 1, 0}));
    };
    struct Case {
        const char* name;
        ShapeSpec a, b;
        bool overlap;
    };
    // The rows follow from a sphere radius of 0.5, a box side of 1 and a capsule of radius 0.5 and
    // height 2 unless given. A capsule's segment then ends 0.5 from its centre: a sphere at (0.9,
    // 0.9) is √(0.81 + 0.16) ≈ 0.985 from that end and touches, while at (0.95, 0.95) it is 1.051
    // away and does not. A sphere at (1.4, 1.4) is 0.566 from the corner of a box of side 2, more
    // than its radius, although their bounds overlap.
    const std::vector<Case> cases = {
        {"spheres overlapping", sphere_at(origin), sphere_at({0.99f, 0, 0}), true},
        {"spheres apart", sphere_at(origin), sphere_at({1.01f, 0, 0}), false},
        {"sphere scaled by its largest axis", sphere_at(origin).scaled({0.5f, 2, 1}), sphere_at({1.45f, 0, 0}), true},

        {"sphere at a box face", sphere_at({1.45f, 0, 0}), box_at(origin, glm::vec3(2)), true},
        {"sphere off a box face", sphere_at({1.55f, 0, 0}), box_at(origin, glm::vec3(2)), false},
        {"sphere at a box corner", sphere_at({1.3f, 1.3f, 0}), box_at(origin, glm::vec3(2)), true},
        {"sphere off a box corner, bounds overlapping", sphere_at({1.4f, 1.4f, 0}), box_at(origin, glm::vec3(2)),
         false},
        {"small sphere inside a box", sphere_at({0.2f, 0, 0}, 0.1f), box_at(origin, glm::vec3(2)), true},
        {"sphere at a turned box's corner", sphere_at({1.8f, 0, 0}),
         box_at(origin, glm::vec3(2)).turned(turn(45, {0, 0, 1})), true},
        {"sphere off a turned box's corner", sphere_at({2.0f, 0, 0}),
         box_at(origin, glm::vec3(2)).turned(turn(45, {0, 0, 1})), false},

        {"boxes face to face", box_at(origin), box_at({0.99f, 0, 0}), true},
        {"boxes apart", box_at(origin), box_at({1.01f, 0, 0}), false},
        {"turned box's corner in a face", box_at(origin), box_at({1.2f, 0, 0}).turned(turn(45, {0, 0, 1})), true},
        {"turned box's corner short of a face", box_at(origin), box_at({1.25f, 0, 0}).turned(turn(45, {0, 0, 1})),
         false},
        {"edges crossing", edge_a, edge_b(2.7f), true},
        {"edges just apart", edge_a, edge_b(3.0f), false},
        {"stretched box reaches", box_at(origin).scaled({3, 1, 1}), box_at({1.9f, 0, 0}), true},

        {"sphere above a capsule", capsule_at(origin), sphere_at({0, 1.4f, 0}), true},
        {"sphere beyond a capsule's cap", capsule_at(origin), sphere_at({0, 1.6f, 0}), false},
        {"sphere at a capsule's shoulder", capsule_at(origin), sphere_at({0.9f, 0.9f, 0}), true},
        {"sphere off a capsule's shoulder", capsule_at(origin), sphere_at({0.95f, 0.95f, 0}), false},

        {"parallel capsules touching", capsule_at(origin), capsule_at({0.99f, 0, 0}), true},
        {"parallel capsules apart", capsule_at(origin), capsule_at({1.01f, 0, 0}), false},
        {"crossed capsules touching", capsule_at(origin, 0), capsule_at({0, 0.99f, 0}, 2), true},
        {"crossed capsules apart", capsule_at(origin, 0), capsule_at({0, 1.01f, 0}, 2), false},
        {"capsules end to end", capsule_at(origin), capsule_at({0, 1.99f, 0}), true},
        {"capsules end to end apart", capsule_at(origin), capsule_at({0, 2.01f, 0}), false},

        {"capsule cap at a box face", capsule_at({1.95f, 0, 0}, 0), box_at(origin, glm::vec3(2)), true},
        {"capsule cap off a box face", capsule_at({2.05f, 0, 0}, 0), box_at(origin, glm::vec3(2)), false},
        {"capsule side at a box corner", capsule_at({1.3f, 1.3f, 0}).turned(turn(45, {0, 0, 1})),
         box_at(origin, glm::vec3(2)), true},
        {"capsule side off a box corner, bounds overlapping", capsule_at({1.6f, 1.6f, 0}).turned(turn(45, {0, 0, 1})),
         box_at(origin, glm::vec3(2)), false},
        {"long capsule through a box", capsule_at(origin, 2, 0.1f, 10), box_at(origin, glm::vec3(2)), true},
        {"long capsule along a box edge", capsule_at({1.3f, 1.3f, 0}, 2, 0.5f, 10), box_at(origin, glm::vec3(2)), true},
        {"long capsule past a box edge", capsule_at({1.4f, 1.4f, 0}, 2, 0.5f, 10), box_at(origin, glm::vec3(2)), false},
        {"capsule at a turned box's corner", capsule_at({1.8f, 0, 0}),
         box_at(origin, glm::vec3(2)).turned(turn(45, {0, 1, 0})), true},
        {"capsule off a turned box's corner", capsule_at({2.0f, 0, 0}),
         box_at(origin, glm::vec3(2)).turned(turn(45, {0, 1, 0})), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A world for each row keeps the shapes of earlier rows out of it.
        steppe_test::TestWorld w;
        Collider* a = steppe_test::build(w.rt, c.a, "A");
        Collider* b = steppe_test::build(w.rt, c.b, "B");
        // Asked both ways round because the shape pair may be handled by a different order of
        // arguments; the answer must not depend on it.
        EXPECT_EQ(a->overlaps(*b), c.overlap);
        EXPECT_EQ(b->overlaps(*a), c.overlap);
        if (!c.overlap) continue;
        geom::Contact contact;  // a contact's normal leads from the second shape toward the first
        ASSERT_TRUE(geom::overlap(a->world_shape(), b->world_shape(), &contact));
        EXPECT_NEAR(glm::length(contact.normal), 1.0f, 1e-4f);
        // The tolerance matters where the centres coincide, as with the long capsule through the
        // box: the difference is then zero and no direction is preferred.
        EXPECT_GE(glm::dot(contact.normal, a->bounds().center() - b->bounds().center()), -1e-4f);
    }
}

// Whether a capsule touches a box is decided exactly from the distance alone; where they touch is
// found by a search along the segment. Over many random turned pairs both agree, but for pairs
// whose gap is within a hair of nothing.
TEST(PhysicsNarrowPhase, ACapsuleTouchesABoxExactlyWhenItsContactIsFound) {
    // The fixed seed makes a failing pair number refer to the same pair when the same build runs
    // again.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f), unit(-1.0f, 1.0f), size(0.1f, 2.0f);
    int touching = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        geom::Box box;
        box.center = {coord(rng), coord(rng), coord(rng)};
        // Four random parts make a random rotation once normalised. The small addition to w moves
        // an all-zero draw off zero, which could not be normalised.
        box.axes = glm::mat3_cast(
            glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)) + glm::quat(1e-3f, 0, 0, 0)));
        box.half = {size(rng), size(rng), size(rng)};
        // A capsule is given by the two ends of its segment and a radius, so its length and
        // direction are random too.
        const geom::Capsule capsule{
            {coord(rng), coord(rng), coord(rng)}, {coord(rng), coord(rng), coord(rng)}, size(rng)};
        geom::Contact contact;
        // Leaving out the contact asks only for yes or no; passing one asks for the place as well.
        // These are the two answers being compared.
        const bool touches = geom::overlap(capsule, box);
        const bool found = geom::overlap(capsule, box, &contact);
        if (touches != found) {
            // Only a gap of a hair may part them: the capsule shrunk or grown by it agrees.
            geom::Capsule thinner = capsule, thicker = capsule;
            // The radius is at least 0.1, so it stays positive after shrinking. If the grown
            // capsule is found and the shrunk one is not, the surfaces were within about 1e-4 of
            // just touching, and the disagreement is rounding.
            thinner.radius -= 1e-4f;
            thicker.radius += 1e-4f;
            EXPECT_TRUE(geom::overlap(thicker, box, &contact)) << "pair " << i;
            EXPECT_FALSE(geom::overlap(thinner, box, &contact)) << "pair " << i;
        }
        (touches ? touching : apart) += 1;
    }
    // At least a tenth of the 4000 pairs must fall on each side; otherwise agreement could come
    // from pairs that are nearly all far apart or all deep inside each other.
    EXPECT_GT(touching, 400);
    EXPECT_GT(apart, 400);
}

// Two boxes' touch is tested without a contact on unnormalised axes; over many random turned
// pairs it agrees with the test that finds their contact, but for gaps within a hair of nothing.
TEST(PhysicsNarrowPhase, TwoBoxesTouchExactlyWhenTheirContactIsFound) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> coord(-2.5f, 2.5f), unit(-1.0f, 1.0f), size(0.1f, 1.5f);
    // Draws from the shared generator, so each call advances the sequence and gives a different
    // box.
    auto random_box = [&] {
        geom::Box box;
        box.center = {coord(rng), coord(rng), coord(rng)};
        box.axes = glm::mat3_cast(
            glm::normalize(glm::quat(unit(rng), unit(rng), unit(rng), unit(rng)) + glm::quat(1e-3f, 0, 0, 0)));
        box.half = {size(rng), size(rng), size(rng)};
        return box;
    };
    int touching = 0, apart = 0;
    for (int i = 0; i < 4000; ++i) {
        const geom::Box a = random_box(), b = random_box();
        geom::Contact contact;
        const bool touches = geom::overlap(a, b);
        if (touches != geom::overlap(a, b, &contact)) {
            // Changing one box is enough to move the gap across zero. The half extents start at
            // 0.1 or more, so the smaller box keeps a positive size.
            geom::Box smaller = a, larger = a;
            smaller.half -= glm::vec3(1e-4f);
            larger.half += glm::vec3(1e-4f);
            EXPECT_TRUE(geom::overlap(larger, b, &contact)) << "pair " << i;
            EXPECT_FALSE(geom::overlap(smaller, b, &contact)) << "pair " << i;
        }
        (touches ? touching : apart) += 1;
    }
    EXPECT_GT(touching, 400);
    EXPECT_GT(apart, 400);
}

// A crowd of triggers on one spot: thousands of pairs, kept in id order from step to step, so
// the second step reports every pair as staying and none as entering or leaving.
TEST(PhysicsBroadPhase, ThousandsOfPairsStayInIdOrderFromStepToStep) {
    steppe_test::TestWorld w;
    std::vector<std::string> events;
    constexpr int count = 70;  // 2,415 pairs
    for (int i = 0; i < count; ++i) {
        // The shifts stay between -0.052 and 0.06, so no two centres are further apart than about
        // 0.16, well under the sphere diameter of 1. Every pair therefore overlaps, while the
        // positions still differ a little.
        const float shift = static_cast<float>(i % 7) * 0.01f - static_cast<float>(i % 5) * 0.013f;
        Collider* c = steppe_test::build(w.rt, sphere_at({shift, 0, -shift}), "T" + std::to_string(i));
        c->is_trigger = true;
        c->game_object().add_component<PhysicsSpy>()->out = &events;
    }
    Physics& physics = w.rt.system<Physics>();
    physics.step(Runtime::fixed_delta);
    ASSERT_EQ(physics.contact_count(), std::size_t(count * (count - 1) / 2));
    // The first step reports the pairs as entering; those events must go before the second step is
    // judged.
    events.clear();
    physics.step(Runtime::fixed_delta);
    EXPECT_EQ(physics.contact_count(), std::size_t(count * (count - 1) / 2));
    std::size_t stays = 0;
    for (const std::string& e : events) stays += e.find(":stay:") != std::string::npos;
    EXPECT_EQ(stays, events.size()) << "only stays";
    // Both colliders of a pair carry a spy and each is told, so 2,415 pairs give 70 × 69 = 4,830
    // events.
    EXPECT_EQ(stays, std::size_t(count * (count - 1)));
    std::uint64_t lo = 0, hi = 0;
    bool first = true, ordered = true;
    physics.for_each_contact([&](std::uint64_t a, std::uint64_t b, bool) {
        // Pairs must rise by first id, then by second: (1, 2), (1, 3), (2, 3). The comparison is
        // strict, so a pair listed twice fails as well; the first pair has nothing before it to
        // compare with.
        ordered = ordered && (first || a > lo || (a == lo && b > hi));
        lo = a, hi = b, first = false;
    });
    EXPECT_TRUE(ordered);
}

// The sweep must find exactly the pairs an all-pairs test finds, while things move, turn and
// switch off between steps.
TEST(PhysicsBroadPhase, SweepFindsTheSamePairsAsAllPairs) {
    steppe_test::TestWorld w;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-6.0f, 6.0f), extent(0.3f, 1.6f), angle(0.0f, 360.0f),
        unit(-1.0f, 1.0f);
    // The pairs currently touching according to the callbacks alone: enter adds one and exit
    // removes it. It lives across all rounds, so a missed or repeated event shows up in a later
    // comparison too.
    std::set<std::pair<std::string, std::string>> reported;
    std::vector<Collider*> colliders;
    auto random_turn = [&] {
        glm::vec3 axis(unit(rng), unit(rng), unit(rng));
        // A very short axis gives a poor direction when normalised, so it is replaced by the y
        // axis.
        if (glm::length(axis) < 0.1f) axis = {0, 1, 0};
        return turn(angle(rng), axis);
    };
    for (int i = 0; i < 300; ++i) {
        ShapeSpec spec;
        switch (i % 3) {
            case 0: spec = box_at({}, {extent(rng), extent(rng), extent(rng)}); break;
            case 1: spec = sphere_at({}, extent(rng) * 0.5f); break;
            // The capsule axis cycles through 0, 1 and 2: i = 14 gives 14 % 5 = 4, then 4 % 3 = 1.
            default: spec = capsule_at({}, i % 5 % 3, extent(rng) * 0.4f, extent(rng) * 2.0f); break;
        }
        spec.position = {coord(rng), coord(rng), coord(rng)};
        spec.rotation = random_turn();
        // Names run from S1000 to S1299. Their equal length makes text order match index order,
        // which lets the spies and the all-pairs search write a pair the same way round.
        Collider* c = steppe_test::build(w.rt, spec, std::to_string(1000 + i).insert(0, 1, 'S'));
        c->is_trigger = true;
        auto* spy = c->game_object().add_component<PhysicsSpy>();
        spy->react = [&reported](PhysicsSpy& self, std::string_view hook, Collider& other) {
            if (self.name() > other.name()) return;  // each pair once, from its lower name
            if (hook == "enter") {
                // The insertion must be new: a second enter without an exit between them would
                // fail here.
                EXPECT_TRUE(reported.insert({self.name(), other.name()}).second);
            } else if (hook == "exit") {
                EXPECT_EQ(reported.erase({self.name(), other.name()}), 1u);
            }
        };
        colliders.push_back(c);
    }
    // Tests all 300 × 299 / 2 = 44,850 pairs directly on the colliders' present shapes, passing
    // over those not registered, and so serves as the reference for the sweep.
    auto all_pairs = [&] {
        std::set<std::pair<std::string, std::string>> found;
        for (std::size_t i = 0; i < colliders.size(); ++i)
            for (std::size_t j = i + 1; j < colliders.size(); ++j)
                if (colliders[i]->registered() && colliders[j]->registered() && colliders[i]->overlaps(*colliders[j]))
                    found.insert({colliders[i]->name(), colliders[j]->name()});
        return found;
    };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        w.rt.step(Runtime::fixed_delta);
        // Must run before this round's changes, since it reads the poses as they are now and the
        // step saw them unmoved.
        const auto expected = all_pairs();
        EXPECT_EQ(reported, expected);
        EXPECT_EQ(w.rt.system<Physics>().contact_count(), expected.size());
        if (round == 0) {
            EXPECT_GT(expected.size(), 50u);  // the scene is crowded enough to mean something
        }
        // These changes are first seen by the step of the next round. A collider may be drawn more
        // than once and then moves further.
        for (int k = 0; k < 80; ++k) {
            Collider* c = colliders[rng() % colliders.size()];
            Transform& t = c->transform();
            t.set_position(t.position() + glm::vec3(unit(rng), unit(rng), unit(rng)) * 1.5f);
            t.set_rotation(random_turn());
        }
        for (int k = 0; k < 10; ++k) {
            Collider* c = colliders[rng() % colliders.size()];
            // Flipping the state both removes colliders, whose pairs must then exit, and brings
            // earlier ones back, whose pairs must enter again.
            c->set_enabled(!c->enabled());
        }
    }
}

}  // namespace
