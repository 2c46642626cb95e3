// NavMeshBuild: turns world-space boxes into one Detour navigation mesh tile with Recast.
//
// Steps, in this order: walkable ground triangles (by slope) and obstacle triangles (never
// walkable) are rasterised into a voxel heightfield of cell_size × cell_height; ledges and spans
// too low to stand in are filtered out; blocked areas cut their footprint from the walkable
// cells; the walkable cells shrink by agent_radius (so an agent's centre keeps that far from
// walls, obstacles and blocked areas); regions (monotone partitioning, the quickest), contours,
// polygons (up to 6 vertices) and the height detail follow; Detour packs them into one tile.
// The build is a pure function of its input: the same boxes and settings give the same mesh.
// Limits: one tile, so at most 65,535 vertices and 4096 × 4096 cells; the ground at least one
// cell across on both horizontal axes; everything within 8191 cells of cell_height from the lowest
// to the highest point. What breaks a limit (checked in floating point, before any conversion to
// cells), or a box whose corners are not finite, fails with a message saying what the limit is
// and which box broke it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;

namespace engine {

struct NavBuildSettings {
    float cell_size = 0.3f;     // horizontal voxel size, metres
    float cell_height = 0.1f;   // vertical voxel size, metres
    float agent_radius = 0.4f;  // walkable cells keep this far from every edge, metres
    float agent_height = 2.0f;  // head room an agent needs, metres
    float agent_climb = 0.4f;   // the highest step walked up, metres
    float max_slope = 45.0f;    // steepest walkable ground, degrees
};

// World-space input of one build.
struct NavBuildInput {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;           // three vertex indices each
    std::vector<unsigned char> walkable;  // per triangle: 1 for ground (walkable by slope), 0 never
    struct Blocked {
        std::array<glm::vec3, 4> footprint;  // convex, in order around it; y is ignored
        float min_y = 0.0f, max_y = 0.0f;
    };
    std::vector<Blocked> blocked;

    std::vector<int> box_sources;      // per box added by add_box: the caller's number for it
    std::vector<int> blocked_sources;  // per blocked area: likewise

    // Adds the 12 triangles of a box given by its 8 corners (index bit 0: +x, bit 1: +y, bit 2: +z),
    // each facing out of the box. `source` names the box in an error (NavBuildError::source).
    void add_box(const std::array<glm::vec3, 8>& corners, bool ground, int source = -1);
    // Adds a blocked area: the box's footprint and vertical extent.
    void add_blocked(const std::array<glm::vec3, 8>& corners, int source = -1);
};

// Why a build failed, and the box at fault: its `source` as given to add_box or add_blocked, -1
// when no single box is (out of memory, obstacles covering the ground).
struct NavBuildError {
    std::string text;
    int source = -1;
};

struct NavMeshStats {
    int cells_x = 0, cells_z = 0;  // heightfield size
    int polygons = 0;
    int vertices = 0;
    std::size_t bytes = 0;  // size of the tile data
    glm::vec3 min{0.0f}, max{0.0f};
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Builds the mesh's tile data (Detour's format, ready for dtNavMesh::init). Empty, with `error`
// set, when the input has no walkable ground left, breaks a limit or a step fails (out of memory,
// too many vertices for one tile).
std::vector<unsigned char> build_nav_mesh_data(const NavBuildInput& input, const NavBuildSettings& settings,
                                               NavMeshStats& stats, NavBuildError& error);
// A mesh made from a copy of tile data built by build_nav_mesh_data. Null when the data is not a
// tile Detour reads (or memory runs out).
NavMeshPtr make_nav_mesh(const std::vector<unsigned char>& data);
// Both steps at once.
NavMeshPtr build_nav_mesh(const NavBuildInput& input, const NavBuildSettings& settings, NavMeshStats& stats,
                          NavBuildError& error);

// Bumped whenever the build makes other output from the same input, so kept meshes are not reused.
inline constexpr std::uint32_t nav_build_version = 1;

// The flag every walkable polygon carries (queries include it).
inline constexpr unsigned short nav_walk_flag = 1;

}  // namespace engine
