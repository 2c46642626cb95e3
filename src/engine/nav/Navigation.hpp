// Navigation: the world's navigation mesh, its queries, and the crowd of agents that walk on it.
//
// Needs: ground, obstacle and blocked-area boxes (NavGeometry.hpp) join in their on_enable; the
// agents (platform::NavAgent) join in theirs. Navigation is the world system of order 1, after
// physics (WorldSystem.hpp).
// When the mesh is built: when a scene loads (scene_loaded), or when code calls rebuild(). An
// unload (scene_unloaded) frees the mesh; what remains of the geometry, if it has ground, gets its
// mesh at the next load or frame. A build first looks in `cache` (NavMeshCache.hpp): the same
// geometry and settings are built once. A scene without ground has no mesh and logs nothing;
// ground that cannot be built logs an error naming the scene's file, the object and the limit.
// Agents leave the crowd at a rebuild and join again at their transform's position, keeping their
// destination (the path is planned again, so path_pending reads true until the next frame).
//
// frame(dt), after the components' update, in this order for each agent (in the order they joined):
//   1. an agent not yet in the crowd joins it (its position is placed on the nearest walkable point)
//   2. a transform moved by code since the last frame places the agent there (as warp)
//   3. a destination written through the agent's field (scene data, the host) is requested
//   4. speed, acceleration, radius, height and the stopped flag apply; speed 0 or stopped zeroes
//      the velocity at once
//   5. a requested path is planned in full (so path pending never lasts past this frame) and
//      handed to the agent's path corridor
// then DetourCrowd's update moves the crowd by dt (skipped while dt is 0), and for each agent:
//   6. the transform takes the agent's position, and, with update_rotation, turns toward its
//      velocity by at most angular_speed × dt about the world's up axis
//   7. an agent within max(stopping distance, arrive_tolerance) of its destination along its path
//      arrives: it halts (velocity 0), keeps has_path and its destination
// Avoidance: agents steer around each other (DetourCrowd's adaptive sampling, at avoidance_level)
// and are then pushed apart where they still overlap (Navigation.cpp, separate()).
// Detail: with a focus (the player, set_focus), only agents near it walk in full detail. An agent
// is near within detail_radius of the focus and stays near until it is detail_margin beyond it.
// Far agents walk without avoidance and turn-by-turn path shortcuts, in far_turns groups (by their
// slot): each frame one group steps, by the time since its last step, in a crowd update of its
// own, after the near agents' update, which sees only near agents. So the near agents walk as
// they would with no agent far away, and a far agent moves every far_turns frames. Without a
// focus every agent is near.
// Determinism: no clock and no hash order; the same scene and frames give the same positions.
// Limits: one mesh tile; at most max_agents agents (more log an error and stand still); a planned
// path holds at most 256 polygons, a longer one is planned again on the way.
// Queries (nearest_point, move_along_surface, find_path, path_length) are const, may run at any
// time, and return false (or 0) while there is no mesh. Their time is bounded by the mesh's size
// whatever the point: a search box is cut down to the mesh's bounds first; a point so far out that
// its box is not finite finds nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/MemberList.hpp"
#include "engine/Object.hpp"
#include "engine/SlotPool.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshBuild.hpp"

class dtCrowd;
struct dtCrowdAgentParams;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class GameObject;
class NavMeshCache;
struct NavMeshKey;
class NavShape;
class Runtime;

// A destination point and a count of the writes made through scene data or the host, so the
// navigation notices a write without comparing points.
struct NavDestination {
    glm::vec3 point{0.0f};
    std::uint32_t writes = 0;
};

// The settings an agent walks with (platform::NavAgent derives from this; the navigation reads
// them every frame). Values out of range read as the nearest allowed one.
struct NavAgentFields {
    NavDestination destination;      // where it walks to; reads the projected point once requested
    float speed = 3.5f;              // top speed, m/s (>= 0; 0 halts at once)
    float acceleration = 8.0f;       // m/s² (>= 0)
    float angular_speed = 120.0f;    // turn rate of the object, degrees/s (with update_rotation)
    float radius = 0.5f;             // for avoidance, metres (0.05 to max_agent_radius)
    float height = 2.0f;             // metres (> 0)
    float stopping_distance = 0.0f;  // arrives this far before the destination along the path, metres
    bool is_stopped = false;         // true: halts at once and stays, keeping its path
    bool update_rotation = true;     // false: the object's rotation is left to other code
};

class Navigation final : public WorldSystem {
public:
    explicit Navigation(Runtime& runtime);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    NavBuildSettings build_settings;  // read at each build
    NavMeshCache* cache;              // meshes kept by geometry; NavMeshCache::shared() at first, null: none
    static constexpr int max_agents = 2048;
    static constexpr float max_agent_radius = 2.0f;
    static constexpr float arrive_tolerance = 0.05f;     // metres
    static constexpr unsigned char avoidance_level = 0;  // of the crowd's four, 0 coarse to 3 fine

    static constexpr float detail_radius = 40.0f;  // metres round the focus
    static constexpr float detail_margin = 5.0f;   // metres beyond it before a near agent is far
    static constexpr int far_turns = 8;            // far agents step once in this many frames

    // What the crowd is given, for benchmarks that run a bare crowd beside this one.
    static dtCrowdAgentParams crowd_params(const NavAgentFields& fields, bool halted, bool far = false);
    static void configure_crowd(dtCrowd& crowd);

    // --- The mesh -------------------------------------------------------------------------------
    // Builds the mesh from the boxes taking part now (freeing the old one first). False when there
    // is no mesh afterwards (no ground, or an error, which is logged).
    bool rebuild();
    bool has_mesh() const { return mesh_ != nullptr; }
    const NavMeshStats& mesh_stats() const { return stats_; }  // zeros while there is no mesh
    // The Detour mesh, for tools and benchmarks; null without a mesh; valid until the next build.
    const dtNavMesh* mesh() const { return mesh_.get(); }
    // The crowd the agents walk in, for tools and benchmarks; null without a mesh.
    const dtCrowd* crowd() const { return crowd_.get(); }
    std::uint64_t builds() const { return builds_; }  // meshes built so far (a rebuild to none counts not)
    std::uint64_t reused() const { return reused_; }  // meshes taken from the cache instead of built

    // --- Queries ----------------------------------------------------------------------------------
    // The walkable point nearest to `point`, searched over the whole mesh.
    bool nearest_point(const glm::vec3& point, glm::vec3& out) const;
    // Where a walker at `from` ends when it tries to move by `move` without leaving the mesh: it
    // slides along walls, obstacles and the edges of blocked areas, and its height follows the
    // ground. `from` is first placed on the mesh within surface_reach. False, with `reached` set
    // to from + move, when there is no mesh or no walkable ground within reach of `from`.
    bool move_along_surface(const glm::vec3& from, const glm::vec3& move, glm::vec3& reached) const;
    glm::vec3 surface_reach{1.0f, 2.0f, 1.0f};  // half extents of the search around `from`, metres
    // The corners of the shortest path from `from` to `to` (both placed on the nearest walkable
    // point), start and end included. False (corners empty) when either has no walkable point; a
    // point on ground the start cannot reach gives the path to the nearest reachable point.
    bool find_path(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;
    // The length of that path; 0 when there is none. Allocates nothing.
    float path_length(const glm::vec3& from, const glm::vec3& to) const;

    // --- Detail -------------------------------------------------------------------------------------
    // The object the agents walk in full detail around (see the top of this file); null: all do.
    void set_focus(GameObject* object);
    GameObject* focus() const;
    bool far(int agent) const;  // walks in the far detail now

    // --- Agents (reached through platform::NavAgent) -----------------------------------------------
    // `fields` lives in the agent's component and must stay valid until remove_agent.
    int add_agent(GameObject& object, NavAgentFields& fields);
    void remove_agent(int agent);
    // Projects `point` to the nearest walkable point, stores it in the agent's destination and asks
    // for a path (pending until the next frame). Without a mesh: the point is stored as given, no
    // path is asked for (until a mesh is built) and the call returns false.
    bool set_destination(int agent, const glm::vec3& point);
    // Drops the path: no destination, has_path false, halted.
    void reset_path(int agent);
    // Places the agent on the walkable point nearest to `point`, at once, and plans its path again
    // if it has a destination. Without a mesh the object moves to `point` as given and false returns.
    bool warp(int agent, const glm::vec3& point);
    void halt(int agent);  // velocity 0 now (stop, speed 0)
    bool path_pending(int agent) const;
    bool has_path(int agent) const;
    // Metres along the path to the destination; while pending, the straight distance to it; 0
    // without a path.
    float remaining_distance(int agent) const;
    glm::vec3 velocity(int agent) const;  // m/s; 0 when not in the crowd
    bool on_mesh(int agent) const;        // in the crowd (a mesh exists and the agent was placed)
    std::size_t agent_count() const { return agents_.live(); }

    void frame(double dt) override;
    void scene_loaded(int scene_handle) override;
    void scene_unloaded(int scene_handle) override;

    // For NavShape only (its on_enable / on_disable): the pieces the next build reads, in the
    // order they joined.
    void add(NavShape& shape);
    void remove(NavShape& shape);

private:
    struct Agent {
        std::uint32_t generation = 1;  // the pool's (SlotPool.hpp)
        std::uint32_t next_free = 0;   // the pool's
        GameObject* object = nullptr;
        NavAgentFields* fields = nullptr;  // null: the slot is free
        int crowd = -1;                    // index in the crowd, -1 when not in it
        std::uint32_t seen_writes = 0;
        glm::vec3 written{0.0f};  // the transform's position as the navigation left it
        glm::vec3 target{0.0f};
        bool has_destination = false;  // a destination is set (planned or waiting for a mesh)
        bool wants_path = false;       // pending: planned in the next frame
        bool has_path = false;
        bool arrived = false;
        bool refused = false;  // the crowd was full when it tried to join
        bool far = false;      // walks in the far detail
    };

    void free_mesh();
    std::string describe(const NavShape& shape) const;  // "Level.json, the NavGround of \"Floor\""
    // The parts of rebuild. gather_shapes: false without ground. cached_mesh: null when none is
    // kept. build_mesh: nullopt when the build failed (told), null when out of memory.
    bool gather_shapes(NavBuildInput& input, std::vector<const NavShape*>& sources);
    NavMeshPtr cached_mesh(const NavMeshKey& key);
    std::optional<NavMeshPtr> build_mesh(const NavBuildInput& input, const NavMeshKey& key,
                                         const std::vector<const NavShape*>& sources);
    bool start_crowd(NavMeshPtr mesh);  // the query and crowd on the mesh, the agents joined
    void join(Agent& agent);
    void place(Agent& agent, const glm::vec3& position);
    void request(Agent& agent, const glm::vec3& point);
    void apply_fields(Agent& agent);
    void plan(Agent& agent);
    void write_back(Agent& agent, float dt);
    void check_arrival(Agent& agent);
    void separate();
    bool classify(const Agent& agent, const glm::vec3* focus) const;  // true: far (kept in agent.far by the caller)
    void step_crowd(float dt);
    int activate(bool near, int group);  // only the near agents, or only far group `group`, take part; how many
    void activate_all();
    int straight_path(const glm::vec3& from, const glm::vec3& to) const;  // corners into scratch_
    float corner_distance(const Agent& agent, bool& reaches_end) const;
    bool halted(const Agent& agent) const;

    Runtime& runtime_;
    MemberList<NavShape, &NavShape::navigation_place> shapes_;
    SlotPool<Agent> agents_;  // by the slot each NavAgent holds
    NavMeshPtr mesh_;
    NavMeshStats stats_;
    std::uint64_t builds_ = 0;
    std::uint64_t reused_ = 0;
    Ref<GameObject> focus_;
    std::uint64_t far_turn_ = 0;                   // frames the crowd stepped with a focus
    int stepped_group_ = -1;                       // the far group stepped in this frame, -1: none
    std::array<float, far_turns> far_owed_{};      // seconds each far group has not stepped yet
    bool stale_ = false;                           // the geometry changed at an unload: rebuild at the next frame
    glm::vec3 query_min_{0.0f}, query_max_{0.0f};  // the box every search is cut down to
    struct QueryDeleter {
        void operator()(dtNavMeshQuery* q) const;
    };
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    std::unique_ptr<dtQueryFilter> filter_;
    struct Scratch;  // buffers of the queries, reused
    std::unique_ptr<Scratch> scratch_;
};

}  // namespace engine
