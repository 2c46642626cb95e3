// The navigation mesh, its queries and the agents that walk on it, on small built fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/GameObject.hpp"
#include "engine/Registry.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/nav/Navigation.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/scene/SceneTestComponents.hpp"
#include "platform/NavAgent.hpp"
#include "support/TestWorld.hpp"

using namespace engine;
using platform::NavAgent;
using steppe_test::TestWorld;

namespace {

// Height is left out, because the mesh surface follows its cells and may lie a little above or
// below the ground.
float flat_distance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// A 40 × 40 m field (top at y = 0) with a wall across x = 0 from z = -20 to z = 12 (so the way
// from west to east goes round its north end), and a pond (not walkable) around (12, 0, -12).
class NavField : public ::testing::Test {
public:
    // The wall is 32 m long around z = -4, so it runs from -20, the field's south edge, to 12,
    // leaving 8 m open in the north. The pond covers x from 8 to 16 and z from -15 to -9. The mesh
    // is built once the three shapes are in place, as it is made from what stands there at that
    // moment.
    void SetUp() override {
        box<NavGround>("Ground", {0, -0.5f, 0}, {40, 1, 40});
        box<NavObstacle>("Wall", {0, 1.5f, -4}, {1, 3, 32});
        box<NavBlockedArea>("Pond", {12, 0, -12}, {8, 2, 6});
        ASSERT_TRUE(nav().rebuild());
    }
    // T can be any component with a size member; the object's position is the centre of the box.
    template <class T> T* box(const std::string& name, const glm::vec3& at, const glm::vec3& size) {
        GameObject* o = world.make(name);
        o->transform().set_position(at);
        T* shape = o->add_component<T>();
        shape->size = size;
        return shape;
    }
    // The counter gives each agent a name of its own. The returned pointer is good until the
    // agent's object is destroyed, which some tests do between their cases.
    NavAgent* agent(const glm::vec3& at, float radius = 0.5f) {
        GameObject* o = world.make("Agent" + std::to_string(++agents_made));
        o->transform().set_position(at);
        NavAgent* a = o->add_component<NavAgent>();
        a->radius = radius;
        return a;
    }
    Navigation& nav() { return world.rt.system<Navigation>(); }
    // A point is walkable if the nearest point of the mesh is within a millimetre of it on the
    // plane. Beside the wall or the pond the nearest point lies aside, so the distance grows and
    // the answer is false.
    bool walkable(const glm::vec3& p) {
        glm::vec3 on;
        return nav().nearest_point(p, on) && flat_distance(on, p) < 1e-3f;
    }
    // Steps until every agent has arrived (velocity 0 with a path) or `seconds` pass.
    bool walk(const std::vector<NavAgent*>& agents, double seconds) {
        const double end = world.rt.real_time() + seconds;
        while (world.rt.real_time() < end) {
            world.frames(1);
            if (std::all_of(agents.begin(), agents.end(), [&](NavAgent* a) { return arrived(a); })) return true;
        }
        return false;
    }
    // Zero velocity alone is not arrival, since a stopped or waiting agent has it too; so a
    // finished plan and a short remaining distance are asked for as well. With a stopping distance
    // of 0 the arrival tolerance takes over, and the extra millimetre absorbs rounding.
    bool arrived(NavAgent* a) {
        return a->has_path() && !a->path_pending() && a->velocity() == glm::vec3(0.0f) &&
               a->remaining_distance() <= std::max(a->stopping_distance, Navigation::arrive_tolerance) + 1e-3f;
    }

    TestWorld world;
    int agents_made = 0;
};

TEST_F(NavField, TheMeshCoversTheGroundButNotTheWallThePondOrTheirMargins) {
    const NavMeshStats& stats = nav().mesh_stats();
    EXPECT_GT(stats.polygons, 0);
    // With cells of 0.3 m, 40 / 0.3 + 0.5 is 133.8, which the cast cuts to 133: the count is
    // rounded to the nearest whole cell.
    EXPECT_EQ(stats.cells_x, static_cast<int>(40.0f / nav().build_settings.cell_size + 0.5f));
    struct Case {
        glm::vec3 point;
        bool walkable;
    };
    // The mesh keeps an agent's radius away from edges, but only to the precision of its cells.
    // The points therefore lie well to one side of that line: for the wall, half a radius inside
    // the margin or a full radius beyond it.
    const float r = nav().build_settings.agent_radius;
    for (const Case& c : std::vector<Case>{
             {{-10, 0, 10}, true},
             {{10, 0, 10}, true},
             {{0, 0, -5}, false},                 // inside the wall
             {{-0.5f - r * 0.5f, 0, -5}, false},  // within the radius of the wall
             {{-0.5f - r * 2.0f, 0, -5}, true},
             {{12, 0, -12}, false},  // in the pond
             {{12, 0, -15.0f - r * 0.5f}, false},
             {{12, 0, -15.0f - r * 2.5f}, true},
             {{19.9f, 0, 0}, false},  // the field's edge, within the radius
         }) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.z);
        EXPECT_EQ(walkable(c.point), c.walkable);
    }
}

TEST_F(NavField, ADestinationOffTheMeshIsProjectedAndReadBack) {
    struct Case {
        const char* what;
        glm::vec3 asked;
    };
    for (const Case& c : std::vector<Case>{{"in the pond", {12, 0, -12}},
                                           {"inside the wall", {0, 1, -5}},
                                           {"beyond the field", {35, 0, 30}},
                                           {"high above the ground", {-10, 25, 10}}}) {
        SCOPED_TRACE(c.what);
        // The agents of earlier rounds stay where they are; no frame runs in this test, so they
        // cannot get in each other's way.
        NavAgent* a = agent({-10, 0, 0});
        ASSERT_TRUE(a->set_destination(c.asked));
        const glm::vec3 got = a->destination_point();
        EXPECT_TRUE(walkable(got));
        glm::vec3 nearest;
        ASSERT_TRUE(nav().nearest_point(c.asked, nearest));
        // Compared exactly: the agent must choose the same point as the public query, not merely
        // one close to it.
        EXPECT_EQ(got, nearest);
        // Reading the field back gives the projected point, not the one that was asked for.
        EXPECT_EQ(Registry::instance().find("NavAgent")->field("destination")->write(a),
                  Json::array({got.x, got.y, got.z}));
    }
    NavAgent* a = agent({-10, 0, 0});
    ASSERT_TRUE(a->set_destination({-5, 0, 7}));
    // Exact again: on walkable ground the projection may change the height alone.
    EXPECT_EQ(a->destination_point().x, -5.0f) << "a walkable point keeps its x and z exactly";
    EXPECT_EQ(a->destination_point().z, 7.0f);
}

TEST_F(NavField, PathPendingLastsUntilTheNextFrameEvenRoundTheWall) {
    NavAgent* a = agent({-10, 0, 5});
    EXPECT_FALSE(a->path_pending());
    EXPECT_FALSE(a->has_path());
    EXPECT_EQ(a->remaining_distance(), 0.0f) << "no destination yet";
    ASSERT_TRUE(a->set_destination({10, 0, 5}));
    EXPECT_TRUE(a->path_pending());
    EXPECT_FALSE(a->has_path());
    EXPECT_NEAR(a->remaining_distance(), glm::distance(a->transform().position(), a->destination_point()), 1e-4f)
        << "while pending: the straight distance";
    // The way round the wall is longer than 20 m, so this value shows that no path has been
    // planned yet. The small height difference between the agent and the mesh fits in the
    // tolerance.
    EXPECT_NEAR(a->remaining_distance(), 20.0f, 0.1f);
    // One frame must be enough to plan the whole way round the wall, not just a first part of it.
    world.frames(1);
    EXPECT_FALSE(a->path_pending());
    EXPECT_TRUE(a->has_path());
    EXPECT_GT(glm::length(a->velocity()), 0.0f);

    // The same through the field, as scene data or the host write it.
    NavAgent* b = agent({-10, 0, 10});
    const FieldInfo* field = Registry::instance().find("NavAgent")->field("destination");
    // The least a field needs to read itself. The two fail functions promise not to return, so
    // they throw, and a rejected value would end the test with an exception; the other functions
    // have nothing to do for a plain list of numbers.
    struct NoContext : DataContext {
        [[noreturn]] void fail(std::string_view, const Json&) override { throw 1; }
        [[noreturn]] void fail_text(std::string_view) override { throw 1; }
        void enter(std::string_view) override {}
        void enter(std::size_t) override {}
        void leave() override {}
        void defer(std::function<void(DataContext&)>) override {}
        GameObject* object_at(std::string_view) override { return nullptr; }
    } ctx;
    // Goes through the registry instead of set_destination, with a point in the middle of the
    // pond, so the projection must happen on this way too.
    field->read(b, Json::array({12, 0, -12}), ctx);
    world.frames(1);
    EXPECT_FALSE(b->path_pending());
    EXPECT_TRUE(b->has_path());
    EXPECT_TRUE(walkable(b->destination_point())) << "projected out of the pond";
}

TEST_F(NavField, RemainingDistanceFollowsThePathAndArrivalHaltsWithinTheStoppingDistance) {
    for (const float stopping : {0.0f, 2.0f}) {
        SCOPED_TRACE(stopping);
        // Agent and goal face each other across the wall, so the straight line is closed and the
        // path has to lead round it.
        NavAgent* a = agent({-6, 0, -10});
        a->stopping_distance = stopping;
        const glm::vec3 goal{6, 0, -10};
        ASSERT_TRUE(a->set_destination(goal));
        world.frames(1);
        // The lower bound below consists of two legs, each 6 m across and 22 m along z, from -10
        // to 12: about 22.8 m each, so 45.6 m less 0.5 m of slack.
        const float planned = a->remaining_distance();
        // Round the wall's north end at z = 12 (plus the radius): far longer than the 12 m straight line.
        EXPECT_GT(planned, 2.0f * std::hypot(6.0f, 22.0f) - 0.5f);
        // The agent's own figure must agree with the path length the navigation works out for the
        // same two points.
        EXPECT_NEAR(planned, nav().path_length(a->transform().position(), goal), 0.01f);
        float last = planned;
        // Looks every five frames for 300 frames: the distance may shrink or stay, but not grow by
        // more than a centimetre, even where the path turns at the wall's end.
        for (int i = 0; i < 60; ++i) {
            world.frames(5);
            EXPECT_LE(a->remaining_distance(), last + 0.01f);
            last = a->remaining_distance();
        }
        ASSERT_TRUE(walk({a}, 30.0));
        EXPECT_LE(a->remaining_distance(), std::max(stopping, Navigation::arrive_tolerance) + 1e-3f);
        // With a stopping distance of 2 the agent must stand at least 1.7 m from the goal; with 0
        // the bound is -0.3, which holds at any place.
        EXPECT_GE(flat_distance(a->transform().position(), goal), stopping - 0.3f)
            << "stops at the distance, not on the goal";
        EXPECT_TRUE(a->has_path());
        const glm::vec3 rest = a->transform().position();
        world.frames(30);
        // Exact equality over 30 frames: an agent that has arrived keeps its path but must not
        // creep.
        EXPECT_EQ(a->transform().position(), rest);
        // Left standing near the goal, this agent would be in the way of the next round's, which
        // walks to the same place.
        world.rt.destroy(&a->game_object());
        world.frames(1);
    }
}

TEST_F(NavField, StopAndSpeedZeroHaltAtOnceAndKeepThePath) {
    struct Case {
        // The lambdas capture nothing, so they convert to plain function pointers. Each case pairs
        // a way to halt with the one that undoes it.
        const char* what;
        void (*halt)(NavAgent&);
        void (*go)(NavAgent&);
    };
    for (const Case& c :
         std::vector<Case>{{"stop", [](NavAgent& a) { a.stop(); }, [](NavAgent& a) { a.resume(); }},
                           {"speed 0", [](NavAgent& a) { a.speed = 0.0f; }, [](NavAgent& a) { a.speed = 3.5f; }}}) {
        SCOPED_TRACE(c.what);
        // The line z = 15 passes north of the wall's end at 12, so the agent has a straight run
        // and is at speed when it is halted.
        NavAgent* a = agent({-10, 0, 15});
        ASSERT_TRUE(a->set_destination({10, 0, 15}));
        world.frames(30);
        // Halting an agent that never got going would prove nothing, so the test ends here if it
        // is not moving.
        ASSERT_GT(glm::length(a->velocity()), 1.0f);
        c.halt(*a);
        // The halt shows in the next step, so the place to hold is read after one frame.
        world.frames(1);
        const glm::vec3 held = a->transform().position();
        EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
        world.frames(20);
        EXPECT_EQ(a->transform().position(), held);
        EXPECT_TRUE(a->has_path());
        // A new destination while halted is planned, but not walked.
        ASSERT_TRUE(a->set_destination({10, 0, 17}));
        // Planning and walking are separate: the halted agent gets its new path in this frame, yet
        // its position must stay exactly the same.
        world.frames(1);
        EXPECT_TRUE(a->has_path());
        EXPECT_FALSE(a->path_pending());
        EXPECT_EQ(a->transform().position(), held);
        c.go(*a);
        world.frames(10);
        // The path planned during the halt is taken up again without another call to
        // set_destination.
        EXPECT_GT(a->transform().position().x, held.x + 0.1f);
        world.rt.destroy(&a->game_object());
        world.frames(1);
    }
}

TEST_F(NavField, NoOneWalksThroughTheWallOrIntoThePond) {
    // Sliding along the surface: into the wall's west face, into the pond from the north.
    glm::vec3 reached;
    // The whole move would end at x = 3, beyond the wall; it has to stop west of the face at x =
    // -0.5.
    ASSERT_TRUE(nav().move_along_surface({-3, 0, -5}, {6, 0, 0}, reached));
    EXPECT_LT(reached.x, -0.5f);
    EXPECT_NEAR(reached.y, 0.0f, 0.15f);
    // Aims at z = -12, the pond's centre, from z = -6; the pond's north edge is at -9.
    ASSERT_TRUE(nav().move_along_surface({12, 0, -6}, {0, 0, -6}, reached));
    EXPECT_GT(reached.z, -9.0f);
    ASSERT_TRUE(nav().move_along_surface({-10, 0, 10}, {1, 0, 1}, reached));
    EXPECT_NEAR(flat_distance(reached, {-9, 0, 11}), 0.0f, 1e-4f) << "open ground: the whole move";
    // On failure the result is not left unset: it holds the plain sum of start and move, (101, 0,
    // 100), so a caller that ignores the return value moves unhindered.
    EXPECT_FALSE(nav().move_along_surface({100, 0, 100}, {1, 0, 0}, reached)) << "far from any ground";
    EXPECT_EQ(reached, glm::vec3(101, 0, 100));

    // An agent sent across goes round: never inside the wall or the pond.
    NavAgent* a = agent({-8, 0, -12});
    // The goal lies on the strip between the pond's south edge at z = -15 and the field's edge at
    // -20, so both shapes stand in the way of a straight walk.
    ASSERT_TRUE(a->set_destination({14, 0, -17}));
    const double end = world.rt.real_time() + 40.0;
    bool crossed = false;
    while (world.rt.real_time() < end && !arrived(a)) {
        world.frames(1);
        const glm::vec3 p = a->transform().position();
        // Checks the agent's centre against the shapes themselves, without the margin the mesh
        // keeps; only the wall's north end has 0.3 m added. It runs after each frame, so a short
        // cut through a corner would be noticed.
        ASSERT_FALSE(std::abs(p.x) < 0.5f && p.z < 12.0f + 0.3f) << "in the wall at " << p.x << ", " << p.z;
        ASSERT_FALSE(std::abs(p.x - 12) < 4.0f && std::abs(p.z + 12) < 3.0f) << "in the pond at " << p.x << ", " << p.z;
        // Shows that the agent really reached the east side; one that stayed in the west would
        // pass the two checks above without any crossing.
        crossed = crossed || p.x > 0.5f;
    }
    EXPECT_TRUE(crossed);
    EXPECT_TRUE(arrived(a));
}

TEST_F(NavField, WarpAndAMovedTransformPlaceTheAgentAndPlanAgain) {
    NavAgent* a = agent({-10, 0, 0});
    ASSERT_TRUE(a->set_destination({-10, 0, 10}));
    world.frames(10);
    ASSERT_TRUE(a->warp({12, 0, -12}));  // into the pond: placed on its shore
    EXPECT_TRUE(walkable(a->transform().position()));
    // The destination is kept, but the old path starts at a place the agent has left, so a new
    // plan is due.
    EXPECT_TRUE(a->path_pending());
    world.frames(1);
    EXPECT_TRUE(a->has_path());
    // The pond's shore is across the wall from the goal at (-10, 10), so the new path is long
    // again.
    EXPECT_GT(a->remaining_distance(), 20.0f);

    // No warp() here: the agent has to notice by itself that its transform was changed. From (-12,
    // 8) the goal is 2.83 m away, so less than 3 m proves that the path starts at the new place.
    a->transform().set_position({-12, 0, 8});  // code moves the object
    world.frames(1);
    EXPECT_LT(a->remaining_distance(), 3.0f);
    EXPECT_TRUE(walk({a}, 10.0));
}

TEST_F(NavField, ADisabledAgentLeavesTheCrowdAndWalksOnWhenEnabledAgain) {
    NavAgent* a = agent({-10, 0, 15});
    ASSERT_TRUE(a->set_destination({-2, 0, 15}));
    world.frames(30);
    a->set_enabled(false);
    // This is the only agent in the world, so leaving the crowd brings the count to zero.
    EXPECT_EQ(nav().agent_count(), 0u);
    EXPECT_FALSE(a->on_mesh());
    const glm::vec3 held = a->transform().position();
    world.frames(30);
    EXPECT_EQ(a->transform().position(), held);
    a->set_enabled(true);
    // The destination survives being disabled; the path does not, and is planned again from where
    // the agent stands.
    EXPECT_TRUE(a->path_pending());
    EXPECT_TRUE(walk({a}, 10.0));
    EXPECT_LT(flat_distance(a->transform().position(), {-2, 0, 15}), 0.1f);
}

// Two crowds of 100 cross a field through each other in formation (5 ranks of 20 lanes, 3 m
// apart, the lanes of one crowd between those of the other); no two agents ever come closer than
// nine tenths of their radii's sum, and all arrive.
TEST(NavCrowd, TwoHundredAgentsCrossAFieldWithoutPassingThroughEachOther) {
    TestWorld world;
    GameObject* ground = world.make("Ground");
    ground->transform().set_position({0, -0.5f, 0});
    ground->add_component<NavGround>()->size = {80, 1, 80};
    Navigation& nav = world.rt.system<Navigation>();
    ASSERT_TRUE(nav.rebuild());
    std::vector<NavAgent*> agents;
    // Even numbers walk east and odd ones west. For i = 83: lane 41 % 20 = 1 gives -27, rank 83 /
    // 40 = 2 gives 6, so it starts at x = 30 and z = -27 + 1.5 = -25.5. Neighbouring lanes of the
    // two crowds are 1.5 m apart, more than the largest sum of radii, 1.2 m.
    for (int i = 0; i < 200; ++i) {
        const bool east = i % 2 == 0;
        const float lane = -30.0f + static_cast<float>(i / 2 % 20) * 3.0f;
        const float rank = static_cast<float>(i / 40) * 3.0f;
        GameObject* o = world.make("Walker" + std::to_string(i));
        o->transform().set_position({east ? -24.0f - rank : 24.0f + rank, 0, lane + (east ? 0.0f : 1.5f)});
        NavAgent* a = o->add_component<NavAgent>();
        // Two sizes are mixed, so pairs have radius sums of 0.8, 1.0 and 1.2 m.
        a->radius = i % 3 == 0 ? 0.6f : 0.4f;
        a->stopping_distance = 0.5f;
        agents.push_back(a);
    }
    world.frames(1);
    for (NavAgent* a : agents) {
        const glm::vec3 p = a->transform().position();
        // Each goal is 60 m straight across in the agent's own lane: the first rank goes from -24
        // to 36, the last from -36 to 24, so both ends stay on the 80 m field.
        ASSERT_TRUE(a->set_destination({p.x + (p.x < 0 ? 60.0f : -60.0f), 0, p.z}));
    }
    float worst = 10.0f;  // smallest distance / sum of radii
    const double end = world.rt.real_time() + 60.0;
    bool all = false;
    while (!all && world.rt.real_time() < end) {
        world.frames(1);
        // Closest pairs by a sweep along x: only agents within the largest sum of radii can touch.
        std::vector<std::pair<glm::vec3, float>> at;
        // Starts true in each frame and is cleared by an agent that still moves or has no path, so
        // the loop ends only in a frame where the whole crowd stands.
        all = true;
        for (NavAgent* a : agents) {
            at.emplace_back(a->transform().position(), a->radius);
            all = all && a->has_path() && a->velocity() == glm::vec3(0.0f);
        }
        // Sorted by x, the inner loop can stop at the first neighbour 1.2 m or more away along x,
        // because the real distance is at least that. Such a pair has a ratio of 1 or more and
        // could not fail the limit of 0.9.
        std::sort(at.begin(), at.end(), [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        for (std::size_t i = 0; i < at.size(); ++i)
            for (std::size_t j = i + 1; j < at.size() && at[j].first.x - at[i].first.x < 1.2f; ++j)
                worst = std::min(worst, flat_distance(at[i].first, at[j].first) / (at[i].second + at[j].second));
    }
    EXPECT_TRUE(all) << "not every agent arrived within 60 s";
    // For two small agents this means never closer than 0.72 m between centres, where 0.8 m would
    // be touching.
    EXPECT_GE(worst, 0.9f);
    int near_goal = 0;
    // Each comparison adds 0 or 1 to the count.
    for (NavAgent* a : agents) near_goal += flat_distance(a->transform().position(), a->destination_point()) < 2.0f;
    EXPECT_GE(near_goal, 190) << "arrived where they were sent (a few may be pushed off their spot)";
}

TEST(NavCrowd, TheSameFramesGiveTheSamePositions) {
    // Each call makes a world of its own, so equal results mean that nothing carries over from one
    // run to the next and nothing depends on where objects lie in memory.
    auto run = [] {
        TestWorld world;
        GameObject* ground = world.make("Ground");
        ground->add_component<NavGround>()->size = {30, 0, 30};
        world.rt.system<Navigation>().rebuild();
        std::vector<NavAgent*> agents;
        for (int i = 0; i < 20; ++i) {
            GameObject* o = world.make("A");
            // Starts are 1 m apart in x and 1.5 m in z, with goals packed as closely, so the
            // agents have to avoid each other. For i = 13 the start is (-7, 3) and the goal (2,
            // 4).
            o->transform().set_position({-10.0f + static_cast<float>(i % 5), 0, static_cast<float>(i / 5) * 1.5f});
            agents.push_back(o->add_component<NavAgent>());
            agents.back()->set_destination({8.0f - static_cast<float>(i % 7), 0, 5.0f - static_cast<float>(i % 4)});
        }
        world.frames(240);
        std::vector<glm::vec3> out;
        for (NavAgent* a : agents) out.push_back(a->transform().position());
        return out;
    };
    // Positions are compared exactly: a tolerance would hide small differences that grow with
    // every frame.
    EXPECT_EQ(run(), run());
}

TEST(NavScenes, OpenWorldBuildsItsMeshWhenItLoadsAndLeavingFreesIt) {
    RuntimeOptions options;
    options.content_dir = steppe_test::repo_content();
    TestWorld world(std::move(options));
    Navigation& nav = world.rt.system<Navigation>();
    ASSERT_TRUE(world.rt.scenes().load_now("OpenWorld"));
    // Checked right after loading and before any frame, so an error here comes from the load
    // itself.
    EXPECT_EQ(world.errors(), 0u);
    ASSERT_TRUE(nav.has_mesh());
    EXPECT_GT(nav.mesh_stats().polygons, 10);
    glm::vec3 reached;
    EXPECT_TRUE(nav.move_along_surface({0, 0, 0}, {1, 0, 0}, reached));
    ASSERT_TRUE(world.rt.scenes().load_scene("Menu"));
    world.frames(1);
    // Loading a scene without ground must also drop the mesh of the scene before it.
    EXPECT_FALSE(nav.has_mesh());
    EXPECT_EQ(world.errors(), 0u) << "a scene without ground is not an error";
}

// Ground, a wall and an agent as scene data: the agent's fields load, and its destination walks.
TEST(NavScenes, SceneDataSetsTheGeometryAndTheAgent) {
    steppe_test::ContentDir dir;
    dir.write("scenes/catalogue", R"({"format": 1, "scenes": ["Yard", "Bad"]})");
    // The wall is 20 m along x, but its quarter turn about y lays it along z from -10 to 10, right
    // between the walker at x = -8 and its goal at x = 8.
    dir.write("scenes/Yard", R"({
      "format": 1, "scene": "Yard",
      "objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavGround", "size": [30, 1, 30]}]},
        {"name": "Wall", "position": [0, 1, 0], "rotation": [0, 90, 0],
         "components": [{"type": "NavObstacle", "size": [20, 2, 1]}]},
        {"name": "Walker", "position": [-8, 0, 0], "components": [
          {"type": "NavAgent", "destination": [8, 0, 0], "speed": 5, "acceleration": 20, "angularSpeed": 360,
           "radius": 0.3, "stoppingDistance": 1, "updateRotation": true}]}
      ]})");
    dir.write("scenes/Bad", R"({"format": 1, "scene": "Bad", "objects": [
        {"name": "Walker", "components": [{"type": "NavAgent", "destination": "north"}]}]})");
    RuntimeOptions options;
    options.content_dir = dir.path();
    TestWorld world(std::move(options));
    ASSERT_TRUE(world.rt.scenes().load_now("Yard"));
    ASSERT_EQ(world.errors(), 0u);
    auto* a = world.rt.find("Walker")->get_component<NavAgent>();
    EXPECT_FLOAT_EQ(a->speed, 5.0f);
    EXPECT_FLOAT_EQ(a->stopping_distance, 1.0f);
    world.frames(1);
    EXPECT_TRUE(a->has_path()) << "the scene's destination is requested in the first frame";
    // Straight across would be 16 m; round an end of the wall it is at least 2 x 12.8 = 25.6 m.
    // More than 20 m thus shows that the rotation reached the mesh.
    EXPECT_GT(a->remaining_distance(), 20.0f) << "round the wall, rotated across the way";
    // At 5 m/s a path of some 26 m takes a little over five seconds, so ten leave room for
    // speeding up and turning.
    world.seconds(10.0);
    EXPECT_LE(flat_distance(a->transform().position(), {8, 0, 0}), 1.0f + 1e-3f);
    // Together with the check before it, this puts the walker between 0.9 m and 1.001 m from the
    // goal: it used the stopping distance of 1 from the scene.
    EXPECT_GT(flat_distance(a->transform().position(), {8, 0, 0}), 0.9f);
    // Announced before the load that causes it, and kept in a variable so that it still stands
    // while the load runs.
    auto expected = world.expect_error("Bad.json /objects/0/components/0/destination");
    EXPECT_FALSE(world.rt.scenes().load_now("Bad"));
    EXPECT_TRUE(world.logged("Bad.json /objects/0/components/0/destination: expected a list of 3 numbers"));
}

TEST(NavScenes, GroundTooLargeForOneTileIsAnErrorNotACrash) {
    TestWorld world;
    auto expected = world.expect_error("the mesh could not be built");
    // Ten thousand kilometres a side would be some 33 million cells in each direction, so the
    // build has to refuse before it asks for memory.
    world.make("Ground")->add_component<NavGround>()->size = {1e7f, 1, 1e7f};
    EXPECT_FALSE(world.rt.system<Navigation>().rebuild());
    EXPECT_FALSE(world.rt.system<Navigation>().has_mesh());
    EXPECT_TRUE(world.logged("Navigation: the mesh could not be built: the ground spans"));
}

// Ground that can make no mesh (no cell wide, or so wide or far that its cells overflow any whole
// number) leaves the scene without one, and the error names the file, the object and the limit.
TEST(NavScenes, GroundThatCannotMakeAMeshLoadsWithoutOneAndSaysWhy) {
    struct Case {
        const char* objects;  // the scene's objects
        const char* reason;   // what the error says of the limit
        const char* object;   // and whom it names
    };
    // Each row goes past a different limit. At x = 1e30 neighbouring floats lie much further apart
    // than 60 m, so both edges of the ground round to the same value and it is 0 m wide. At 7e8 m
    // the 2.33e9 cells no longer fit a 32-bit int. The last row has sound ground, but an obstacle
    // so high that its height in cells is too large.
    const std::vector<Case> cases = {
        {R"({"name": "Floor", "components": [{"type": "NavGround", "size": [0, 0, 60]}]})",
         "less than one cell (0.3 m) across along x: 0 m", "the NavGround of \"Floor\""},
        {R"({"name": "Floor", "components": [{"type": "NavGround", "size": [60, 0, 0.14]}]})",
         "less than one cell (0.3 m) across along z: 0.14 m", "the NavGround of \"Floor\""},
        {R"({"name": "Floor", "position": [1e30, 0, 0], "components": [{"type": "NavGround", "size": [60, 1, 60]}]})",
         "less than one cell (0.3 m) across along x", "the NavGround of \"Floor\""},
        {R"({"name": "Floor", "components": [{"type": "NavGround", "size": [7e8, 0, 2]}]})",
         "spans 7e+08 x 2 m, 2.33e+09 x 7 cells of 0.3 m; one tile holds at most 16777216 cells (4096 x 4096)",
         "the NavGround of \"Floor\""},
        {R"({"name": "Floor", "components": [{"type": "NavGround", "size": [1e30, 0, 1e30]}]})",
         "3.33e+30 x 3.33e+30 cells of 0.3 m; one tile holds at most 16777216 cells", "the NavGround of \"Floor\""},
        {R"({"name": "Floor", "components": [{"type": "NavGround", "size": [60, 1, 60]}]},
            {"name": "Far", "position": [1e30, 0, 0], "components": [{"type": "NavGround", "size": [60, 1, 60]}]})",
         "spans 1e+30 x 60 m", "the NavGround of \"Far\""},
        {R"({"name": "Floor", "components": [{"type": "NavGround", "size": [60, 1, 60]}]},
            {"name": "Sky", "children": [{"name": "Rock", "position": [0, 1e30, 0],
             "components": [{"type": "NavObstacle", "size": [2, 2, 2]}]}]})",
         "more than 8191 cells of 0.1 m (819.1 m)", "the NavObstacle of \"Sky/Rock\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objects);
        steppe_test::ContentDir dir;
        dir.write("scenes/catalogue", R"({"format": 1, "scenes": ["Odd"]})");
        // The raw string opens the objects list and the closing text ends it, so a row may hold
        // one object or several, separated by commas.
        dir.write("scenes/Odd", std::string(R"({"format": 1, "scene": "Odd", "objects": [)") + c.objects + "]}");
        RuntimeOptions options;
        options.content_dir = dir.path();
        TestWorld world(std::move(options));
        NavMeshCache none(0);
        world.rt.system<Navigation>().cache = &none;
        auto expected = world.expect_error("Navigation: the mesh could not be built");
        // Ground that makes no mesh is an error in the log, not a reason to refuse the scene: the
        // load itself succeeds.
        ASSERT_TRUE(world.rt.scenes().load_now("Odd"));
        world.frames(2);
        EXPECT_FALSE(world.rt.system<Navigation>().has_mesh());
        EXPECT_TRUE(world.logged(c.reason));
        // The object is named by its path, so a child such as Rock appears as "Sky/Rock", and the
        // scene file stands beside it.
        EXPECT_TRUE(world.logged(std::string("(Odd.json, ") + c.object + "); the scene has no navigation mesh"));
        // That number is the smallest 32-bit int, which common processors return when a float too
        // large for an int is converted. Seeing it in the message would mean that the sizes were
        // cast before they were checked.
        EXPECT_FALSE(world.logged("-2147483648"));
    }
}

// The hero taken a billion metres out: the allies that follow him look for the walkable point
// nearest to him, which once searched a box as wide as the distance.
TEST(NavScenes, AHeroFarOffTheMeshLeavesEveryQueryBounded) {
    TestWorld world(TestWorld::repo_content_dir);
    ASSERT_TRUE(world.rt.scenes().load_now("OpenWorld"));
    world.frames(1);
    // Moves the transform directly, past any walking, so the hero's position is one the mesh comes
    // nowhere near.
    world.rt.find_path("Hero")->transform().set_position({1e9f, 0.0f, -1e9f});
    world.seconds(5.0);
    Navigation& nav = world.rt.system<Navigation>();
    struct Case {
        glm::vec3 point;
        bool beside;  // off the mesh's side (else right under its middle)
    };
    // The second point is beyond what float arithmetic can square: 3e37 squared is 9e74, while the
    // largest float is about 3.4e38. The third lies straight below the mesh, so its distance is in
    // height alone.
    for (const Case& c :
         {Case{{1e9f, 0, -1e9f}, true}, Case{{-3e37f, 1e30f, 2e37f}, true}, Case{{7, -1e20f, -4}, false}}) {
        SCOPED_TRACE(c.point.x);
        glm::vec3 on, above;
        ASSERT_TRUE(nav.nearest_point(c.point, on));
        // The same x and z from 2 m up gives the ground point to compare with, however deep the
        // asked point lies.
        ASSERT_TRUE(nav.nearest_point({c.point.x, 2, c.point.z}, above));
        if (c.beside) EXPECT_GT(nav.path_length({0, 0, 0}, c.point), 50.0f) << "to the edge facing it";
        else EXPECT_LT(flat_distance(on, above), 1e-3f) << "the ground above it";
        glm::vec3 reached;
        // Unlike nearest_point, which answers from any of these distances, a move needs walkable
        // ground close to its start.
        EXPECT_FALSE(nav.move_along_surface(c.point, {1, 0, 0}, reached)) << "nothing walkable within reach of it";
    }
    glm::vec3 on;
    EXPECT_FALSE(nav.nearest_point({FLT_MAX, 0, 0}, on)) << "a search box past the largest float finds nothing";
    // With NaN every ordered comparison is false, so it can slip past a simple range check; the
    // query must answer that there is no point.
    EXPECT_FALSE(nav.nearest_point({NAN, 0, 0}, on));
}

// Off the mesh the search runs on a box cut down to the mesh's bounds; it finds what Detour's own
// search of the whole box finds (near enough to run), and far out a point of the nearest edge.
TEST(NavScenes, ACutDownSearchFindsWhatTheWholeBoxFinds) {
    TestWorld world(TestWorld::repo_content_dir);
    ASSERT_TRUE(world.rt.scenes().load_now("OpenWorld"));
    Navigation& nav = world.rt.system<Navigation>();
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    ASSERT_TRUE(dtStatusSucceed(query->init(nav.mesh(), 2048)));
    dtQueryFilter filter;
    // Without the same flag Detour might choose among other polygons than the navigation does, and
    // the points could not be compared.
    filter.setIncludeFlags(nav_walk_flag);
    const NavMeshStats& stats = nav.mesh_stats();
    const glm::vec3 middle = (stats.min + stats.max) * 0.5f, span = stats.max - stats.min;
    for (const glm::vec3& point :
         {glm::vec3(400, 3, 20), glm::vec3(-350, -40, -300), glm::vec3(12, 80, -600), middle + glm::vec3(0, 30, 0)}) {
        SCOPED_TRACE(point.x);
        // Detour takes half extents around the point. The distance to the middle plus the full
        // span reaches past the mesh's far side on each axis, so no polygon is left out.
        const glm::vec3 extents = glm::abs(point - middle) + span;
        dtPolyRef ref = 0;
        float detour[3];
        // The three floats of a vec3 lie side by side, so the address of x serves as Detour's
        // array. The search also succeeds when it finds nothing and then gives reference 0, so the
        // reference is checked too.
        ASSERT_TRUE(dtStatusSucceed(query->findNearestPoly(&point.x, &extents.x, &filter, &ref, detour)) && ref);
        glm::vec3 ours;
        ASSERT_TRUE(nav.nearest_point(point, ours));
        EXPECT_EQ(ours, glm::vec3(detour[0], detour[1], detour[2]));
    }
    // A billion metres east: the nearest of every polygon's closest points, in double.
    const glm::vec3 far(1e9f, 0, 3);
    const dtNavMesh& mesh = *nav.mesh();
    const dtMeshTile* tile = mesh.getTile(0);
    double best = DBL_MAX;
    glm::vec3 nearest(0.0f);
    // Goes through the tile's polygons one by one, with no search box at all, so it does not share
    // the shortcut it is compared with.
    for (int i = 0; i < tile->header->polyCount; ++i) {
        float closest[3];
        // A polygon reference is the tile's base reference with the polygon's index in its low
        // bits.
        query->closestPointOnPoly(mesh.getPolyRefBase(tile) | static_cast<dtPolyRef>(i), &far.x, closest, nullptr);
        // Near 1e9 neighbouring floats are 64 m apart, so subtracting in float would make most of
        // the mesh look equally far. Widening to double first keeps the metres.
        const double dx = double(far.x) - closest[0], dy = double(far.y) - closest[1], dz = double(far.z) - closest[2];
        if (dx * dx + dy * dy + dz * dz < best)
            best = dx * dx + dy * dy + dz * dz, nearest = {closest[0], closest[1], closest[2]};
    }
    dtFreeNavMeshQuery(query);
    glm::vec3 ours;
    ASSERT_TRUE(nav.nearest_point(far, ours));
    // So far out, a few metres along z change the distance by less than a float resolves: the
    // point is on the mesh's easternmost edge.
    EXPECT_NEAR(ours.x, nearest.x, 1e-3f);
}

TEST(NavScenes, AgentsWithoutAMeshStandStillAndJoinWhenOneIsBuilt) {
    TestWorld world;
    GameObject* o = world.make("Walker");
    o->transform().set_position({3, 1, 0});
    auto* a = o->add_component<NavAgent>();
    // Without a mesh there is nothing to project on: the call reports false but keeps the point
    // exactly as asked, for the time when a mesh exists.
    EXPECT_FALSE(a->set_destination({-3, 0, 0}));
    EXPECT_EQ(a->destination_point(), glm::vec3(-3, 0, 0));
    world.frames(10);
    // With no ground known, the walker stays at y = 1 and is not pulled down.
    EXPECT_EQ(o->transform().position(), glm::vec3(3, 1, 0));
    EXPECT_FALSE(a->on_mesh());
    world.make("Ground")->add_component<NavGround>()->size = {20, 0, 20};
    ASSERT_TRUE(world.rt.system<Navigation>().rebuild());
    // rebuild() itself takes the waiting agent in; no frame has run since.
    EXPECT_TRUE(a->on_mesh());
    EXPECT_NEAR(o->transform().position().y, 0.0f, 0.15f) << "placed on the ground";
    // The destination refused earlier is now planned without being set again.
    EXPECT_TRUE(a->path_pending());
    world.seconds(5.0);
    EXPECT_LT(flat_distance(o->transform().position(), {-3, 0, 0}), 0.1f);
}

}  // namespace

// Two skirmishes of 20 agents each, 80 m apart: in each, two files of ten swap sides through each
// other (the lanes of one file between those of the other). With a focus on the western one, its agents walk frame for frame as they do without a
// focus, and arrive in the same frames; the eastern agents walk in the far detail, in turns, and
// arrive too.
TEST(NavCrowd, AFocusLeavesTheAgentsNearItAsTheyWereAndStillBringsTheFarOnesHome) {
    struct Run {
        std::vector<std::vector<glm::vec3>> near_paths;  // per frame, the near agents' positions
        std::vector<int> near_arrivals, far_arrivals;    // the frame each arrived, -1: never
        // Starts true and stays so only if each far agent's detail matches the run: far with a
        // focus, full without one.
        bool far_marked = true;
    };
    auto run = [](bool with_focus) {
        TestWorld world;
        GameObject* ground = world.make("Ground");
        ground->transform().set_position({0, -0.5f, 0});
        ground->add_component<NavGround>()->size = {110, 1, 30};
        Navigation& nav = world.rt.system<Navigation>();
        EXPECT_TRUE(nav.rebuild());
        GameObject* focus = world.make("Focus");
        // In the middle of the western skirmish, and 80 m from the middle of the eastern one.
        focus->transform().set_position({-40, 0, 0});
        if (with_focus) nav.set_focus(focus);
        std::vector<NavAgent*> near, far;
        for (int i = 0; i < 40; ++i) {
            // The first twenty agents are the near ones in the west, the rest the far ones in the
            // east. For i = 23: centre 40 and side 1 give x = 46, and lane 1 gives z = 2 - 10 +
            // 0.5 = -7.5.
            const float centre = i < 20 ? -40.0f : 40.0f;
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            GameObject* o = world.make("Walker" + std::to_string(i));
            o->transform().set_position(
                {centre + side * 6.0f, 0, static_cast<float>(i / 2 % 10) * 2.0f - 10.0f + side * 0.5f});
            NavAgent* a = o->add_component<NavAgent>();
            a->radius = 0.4f;
            a->stopping_distance = 0.3f;
            (i < 20 ? near : far).push_back(a);
        }
        world.frames(1);
        // Mirrors x about the skirmish's centre at -40: an agent at -46 is sent to 46 - 80 = -34,
        // the place opposite in its own lane.
        for (NavAgent* a : near)
            a->set_destination(a->transform().position() * glm::vec3(-1, 1, 1) - glm::vec3(80, 0, 0));
        // The same mirror about 40: from 46 to -46 + 80 = 34.
        for (NavAgent* a : far)
            a->set_destination(a->transform().position() * glm::vec3(-1, 1, 1) + glm::vec3(80, 0, 0));
        Run r;
        r.near_arrivals.assign(near.size(), -1);
        r.far_arrivals.assign(far.size(), -1);
        for (int frame = 0; frame < 900; ++frame) {
            world.frames(1);
            std::vector<glm::vec3> at;
            for (std::size_t k = 0; k < near.size(); ++k) {
                at.push_back(near[k]->transform().position());
                // Keeps the first frame in which the agent has a path and stands still. The path
                // is needed for this, as an agent still waiting for its plan has no velocity
                // either.
                if (r.near_arrivals[k] < 0 && near[k]->has_path() && near[k]->velocity() == glm::vec3(0.0f))
                    r.near_arrivals[k] = frame;
            }
            r.near_paths.push_back(at);
            for (std::size_t k = 0; k < far.size(); ++k) {
                if (r.far_arrivals[k] < 0 && far[k]->has_path() && far[k]->velocity() == glm::vec3(0.0f))
                    r.far_arrivals[k] = frame;
                // Judged once, in the first recorded frame, when the agents have only just set
                // off.
                if (frame == 0) r.far_marked = r.far_marked && far[k]->far_detail() == with_focus;
            }
        }
        return r;
    };
    const Run plain = run(false);
    const Run focused = run(true);
    ASSERT_EQ(plain.near_paths.size(), focused.near_paths.size());
    // Compares frame by frame and stops at the first difference, the one that matters: after it
    // the two runs drift apart anyway.
    for (std::size_t f = 0; f < plain.near_paths.size(); ++f)
        ASSERT_EQ(plain.near_paths[f], focused.near_paths[f]) << "the near agents part ways in frame " << f;
    EXPECT_EQ(plain.near_arrivals, focused.near_arrivals);
    EXPECT_TRUE(focused.far_marked);
    // An agent that never arrived is marked -1 and would slip through the comparison of the
    // largest values below. That one allows a quarter more time: 400 frames in full detail permit
    // 500 in the far detail.
    for (int frame : focused.far_arrivals) EXPECT_GE(frame, 0) << "a far agent never arrived";
    // In turns, but at their own speed: about as soon as they would in full detail.
    EXPECT_LE(*std::max_element(focused.far_arrivals.begin(), focused.far_arrivals.end()),
              *std::max_element(plain.far_arrivals.begin(), plain.far_arrivals.end()) * 5 / 4);
    for (int frame : plain.near_arrivals) EXPECT_GE(frame, 0) << "a near agent never arrived";
}

// A far agent that arrived and is sent on walks again (its arrival is judged only in the frames
// it steps, never on the corners of the path it had).
TEST(NavCrowd, AFarAgentSentOnAfterArrivingWalksAgain) {
    TestWorld world;
    GameObject* ground = world.make("Ground");
    ground->transform().set_position({0, -0.5f, 0});
    ground->add_component<NavGround>()->size = {110, 1, 30};
    Navigation& nav = world.rt.system<Navigation>();
    ASSERT_TRUE(nav.rebuild());
    GameObject* focus = world.make("Focus");
    // 80 m from the walker's start and 90 m from its first goal, so it stays in the far detail the
    // whole time.
    focus->transform().set_position({-50, 0, 0});
    nav.set_focus(focus);
    GameObject* o = world.make("Walker");
    o->transform().set_position({30, 0, 0});
    NavAgent* a = o->add_component<NavAgent>();
    world.frames(1);
    a->set_destination({40, 0, 0});
    world.frames(300);
    // These three checks establish the starting point: the agent is in the far detail, at its goal
    // and at rest. Otherwise the second order would not be one given after arrival.
    ASSERT_TRUE(a->far_detail());
    ASSERT_NEAR(o->transform().position().x, 40.0f, 0.1f);
    ASSERT_EQ(a->velocity(), glm::vec3(0.0f)) << "arrived";
    a->set_destination({30, 0, 0});
    world.frames(60);
    // Within 60 frames it must be at least 2 m back from x = 40; an agent still judged as arrived
    // would not have moved.
    EXPECT_LT(o->transform().position().x, 38.0f);
}
