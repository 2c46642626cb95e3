/*
 * Builds a one-tile Detour navigation mesh from boxes with Recast. Callers fill a NavBuildInput
 * through add_box and add_blocked; build_nav_mesh_data then checks corners and extents, rasterises
 * the triangles, filters and compacts the result, cuts blocked areas, shrinks it by the agent
 * radius and packs the remaining polygons into bytes. make_nav_mesh turns such bytes into a mesh,
 * and build_nav_mesh does both. A failure gives an empty tile or a null mesh, and the two build
 * functions also set the error's text.
 */
#include "engine/nav/NavMeshBuild.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine {

namespace {

// A double, so that the product of two cell counts is compared without integer overflow.
constexpr double max_cells = 4096.0 * 4096.0;
// Matches add_box: 6 faces of 2 triangles, so triangle 30 belongs to box 30 / 12 = 2.
constexpr int triangles_per_box = 12;

// Owners of Recast's intermediate results, freed by Recast's own functions.
struct Heightfield {
    // Null when out of memory, which the build checks. The destructor frees p, so a copy of this
    // struct would free it twice.
    rcHeightfield* p = rcAllocHeightfield();
    ~Heightfield() { rcFreeHeightField(p); }
};
struct Compact {
    rcCompactHeightfield* p = rcAllocCompactHeightfield();
    ~Compact() { rcFreeCompactHeightfield(p); }
};
struct Contours {
    rcContourSet* p = rcAllocContourSet();
    ~Contours() { rcFreeContourSet(p); }
};
struct PolyMesh {
    rcPolyMesh* p = rcAllocPolyMesh();
    ~PolyMesh() { rcFreePolyMesh(p); }
};
struct Detail {
    rcPolyMeshDetail* p = rcAllocPolyMeshDetail();
    ~Detail() { rcFreePolyMeshDetail(p); }
};

// Face k of a box: the corner indices around its quad, so that (v1 - v0) × (v2 - v0) points out.
// Corner index bits: 0 = +x, 1 = +y, 2 = +z.
constexpr int faces[6][4] = {
    {1, 3, 7, 5},  // +x
    {0, 4, 6, 2},  // -x
    {2, 6, 7, 3},  // +y
    {0, 1, 5, 4},  // -y
    {4, 5, 7, 6},  // +z
    {0, 2, 3, 1},  // -z
};

rcConfig make_config(const NavBuildSettings& s, const glm::vec3& min, const glm::vec3& max) {
    rcConfig cfg{};
    cfg.cs = std::max(0.01f, s.cell_size);
    cfg.ch = std::max(0.01f, s.cell_height);
    cfg.walkableSlopeAngle = std::clamp(s.max_slope, 0.0f, 89.0f);
    // Recast asks for a walkable height of at least 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / cfg.ch)));
    cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agent_climb / cfg.ch)));
    cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agent_radius / cfg.cs)));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells: islands under 64 are dropped, and regions under 400 are merged into a
    // neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // 6 is the most vertices Detour takes per polygon.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] = min[i];
        cfg.bmax[i] = max[i];
    }
    return cfg;  // the grid's size follows once the extents are known to fit
}

// The horizontal extent of the ground; the vertical one of everything (obstacles may stand higher).
bool ground_bounds(const NavBuildInput& input, glm::vec3& min, glm::vec3& max) {
    bool any = false;
    min = glm::vec3(std::numeric_limits<float>::max());
    max = -min;
    for (std::size_t t = 0; t < input.walkable.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = input.vertices[static_cast<std::size_t>(input.triangles[t * 3 + k])];
            // Height is taken before the walkable test: a wall raises max.y but does not widen x
            // and z.
            max.y = std::max(max.y, v.y);
            min.y = std::min(min.y, v.y);
            if (!input.walkable[t]) continue;
            any = true;
            min.x = std::min(min.x, v.x), min.z = std::min(min.z, v.z);
            max.x = std::max(max.x, v.x), max.z = std::max(max.z, v.z);
        }
    max.y += 1.0f;  // head room above the highest surface
    return any;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// A count of cells: whole up to a billion, then in powers of ten.
std::string cells(double count) {
    if (count < 1e9) return std::to_string(static_cast<long long>(count));
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", count);
    return text;
}

int box_source(const NavBuildInput& input, std::size_t box) {
    return box < input.box_sources.size() ? input.box_sources[box] : -1;
}

// The box of the first corner that is not a finite number; false when every corner is finite.
bool non_finite_box(const NavBuildInput& input, int& source) {
    const auto finite = [](const glm::vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    for (std::size_t i = 0; i < input.vertices.size(); ++i)
        if (!finite(input.vertices[i])) {
            // add_box gives 8 vertices per box, so vertex 17 is in box 17 / 8 = 2.
            source = box_source(input, i / 8);
            return true;
        }
    for (std::size_t i = 0; i < input.blocked.size(); ++i) {
        const NavBuildInput::Blocked& b = input.blocked[i];
        bool ok = std::isfinite(b.min_y) && std::isfinite(b.max_y);
        for (const glm::vec3& c : b.footprint) ok = ok && finite(c);
        if (!ok) {
            source = i < input.blocked_sources.size() ? input.blocked_sources[i] : -1;
            return true;
        }
    }
    return false;
}

// The box whose triangles reach farthest from the world's origin along `axes` (x and z, or y),
// among the ground's alone when `ground_only`: the one that stretched the field past a limit.
int farthest_box(const NavBuildInput& input, bool horizontal, bool ground_only) {
    // Below any reach, so a corner at the origin counts too; the strict test keeps the first box
    // on a tie.
    double farthest = -1.0;
    std::size_t box = 0;
    for (std::size_t t = 0; t < input.walkable.size(); ++t) {
        if (ground_only && !input.walkable[t]) continue;
        for (int k = 0; k < 3; ++k) {
            const glm::vec3& v = input.vertices[static_cast<std::size_t>(input.triangles[t * 3 + k])];
            const double reach =
                horizontal ? std::max(std::abs(double(v.x)), std::abs(double(v.z))) : std::abs(double(v.y));
            if (reach > farthest) farthest = reach, box = t / triangles_per_box;
        }
    }
    return box_source(input, box);
}

int first_ground_box(const NavBuildInput& input) {
    for (std::size_t t = 0; t < input.walkable.size(); ++t)
        if (input.walkable[t]) return box_source(input, t / triangles_per_box);
    return -1;
}

// The grid's limits, checked on the world extents in double precision, before anything becomes a
// whole number of cells (a float that large converts to no int at all).
bool check_extents(const NavBuildInput& input, float cs, float ch, const glm::vec3& min, const glm::vec3& max,
                   NavBuildError& error) {
    const double dx = double(max.x) - min.x, dz = double(max.z) - min.z, dy = double(max.y) - min.y;
    // Cells across as the grid counts them (rounded to the nearest whole cell).
    const double cx = std::floor(dx / cs + 0.5), cz = std::floor(dz / cs + 0.5);
    // Ground 0.1 m wide with 0.3 m cells gives floor(0.33 + 0.5) = 0 and is refused; when both
    // sides fail, x is the one named.
    if (cx < 1.0 || cz < 1.0) {
        const bool along_x = cx < 1.0;
        error.text = "the ground is less than one cell (" + number(cs) + " m) across along " + (along_x ? "x" : "z") +
                     ": " + number(along_x ? dx : dz) + " m";
        error.source = first_ground_box(input);
        return false;
    }
    // The product is limited, not each side: 8000 x 2000 cells pass, 5000 x 4000 do not.
    if (cx * cz > max_cells) {
        error.text = "the ground spans " + number(dx) + " x " + number(dz) + " m, " + cells(cx) + " x " + cells(cz) +
                     " cells of " + number(cs) + " m; one tile holds at most 16777216 cells (4096 x 4096)";
        error.source = farthest_box(input, true, true);
        return false;
    }
    // Recast stores span heights in a bit field, and RC_SPAN_MAX_HEIGHT is the largest that fits;
    // dy includes the 1 m of head room.
    if (dy / ch > RC_SPAN_MAX_HEIGHT) {
        error.text = "the geometry spans " + number(dy) + " m from its lowest point to above its highest, more than " +
                     std::to_string(RC_SPAN_MAX_HEIGHT) + " cells of " + number(ch) + " m (" +
                     number(RC_SPAN_MAX_HEIGHT * double(ch)) + " m)";
        error.source = farthest_box(input, false, false);
        return false;
    }
    return true;
}

// Obstacles are rasterised along with the ground, as solids without a walkable area. The input
// must hold at least one vertex, which ground_bounds has proved by finding ground.
bool rasterise(rcContext& ctx, const NavBuildInput& input, const rcConfig& cfg, rcHeightfield& hf) {
    const int nt = static_cast<int>(input.walkable.size());
    const int nv = static_cast<int>(input.vertices.size());
    // Recast reads the vertices as a flat float array, which works because glm::vec3 is three
    // floats in a row.
    const float* verts = &input.vertices[0].x;
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, input.triangles.data(), nt, areas.data());
    // After the slope marking, not before: it marks by slope alone and would make an obstacle's
    // flat top walkable.
    for (int t = 0; t < nt; ++t)
        if (!input.walkable[static_cast<std::size_t>(t)]) areas[static_cast<std::size_t>(t)] = RC_NULL_AREA;
    return rcRasterizeTriangles(&ctx, verts, nv, input.triangles.data(), areas.data(), nt, hf, cfg.walkableClimb);
}

// Works on the compact field: spans inside the footprint with their floor between min_y and max_y
// lose their walkable area. The footprint's own y values play no part.
void mark_blocked(rcContext& ctx, const NavBuildInput& input, rcCompactHeightfield& chf) {
    for (const NavBuildInput::Blocked& b : input.blocked) {
        float verts[12];
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) verts[i * 3 + k] = b.footprint[static_cast<std::size_t>(i)][k];
        rcMarkConvexPolyArea(&ctx, verts, 4, b.min_y, b.max_y, RC_NULL_AREA, chf);
    }
}

}  // namespace

// The mesh comes from dtAllocNavMesh, so it goes back through Detour, which also frees the tile
// data the mesh owns.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

// Appends 8 vertices, 36 indices and 12 flags per box, and the lookups from triangle or vertex to
// box count on that. For the second box base is 8, and its +x face {1, 3, 7, 5} becomes triangles
// 9, 11, 15 and 9, 15, 13.
void NavBuildInput::add_box(const std::array<glm::vec3, 8>& corners, bool ground, int source) {
    box_sources.push_back(source);
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), corners.begin(), corners.end());
    for (const auto& f : faces) {
        for (const int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) triangles.push_back(base + k);
        walkable.push_back(ground ? 1 : 0);
        walkable.push_back(ground ? 1 : 0);
    }
}

void NavBuildInput::add_blocked(const std::array<glm::vec3, 8>& corners, int source) {
    blocked_sources.push_back(source);
    Blocked b;
    b.min_y = std::numeric_limits<float>::max();
    b.max_y = -b.min_y;
    for (const glm::vec3& c : corners) b.min_y = std::min(b.min_y, c.y), b.max_y = std::max(b.max_y, c.y);
    // The four corners of the lower face, in order around it (bits: +x, then +z).
    b.footprint = {corners[0], corners[1], corners[5], corners[4]};
    blocked.push_back(b);
}

std::vector<unsigned char> build_nav_mesh_data(const NavBuildInput& input, const NavBuildSettings& settings,
                                               NavMeshStats& stats, NavBuildError& error) {
    // Cleared first so nothing of an earlier build remains; a failure after the extent checks
    // leaves the cells and bounds filled in.
    stats = NavMeshStats{};
    error = NavBuildError{};
    // Before the bounds are taken: comparisons with a NaN are false, so it would pass through min
    // and max unseen.
    if (non_finite_box(input, error.source)) {
        error.text = "a box has a corner that is not a finite number";
        return {};
    }
    glm::vec3 min, max;
    if (!ground_bounds(input, min, max)) {
        error.text = "no walkable ground";
        return {};
    }
    rcConfig cfg = make_config(settings, min, max);
    // Must precede rcCalcGridSize, which converts the extents to int.
    if (!check_extents(input, cfg.cs, cfg.ch, min, max, error)) return {};
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    stats.cells_x = cfg.width;
    stats.cells_z = cfg.height;
    stats.min = min;
    stats.max = max;
    rcContext ctx(false);

    Heightfield hf;
    Compact chf;
    if (!hf.p || !chf.p ||
        !rcCreateHeightfield(&ctx, *hf.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rasterise(ctx, input, cfg, *hf.p)) {
        error.text = "out of memory while rasterising the ground";
        return {};
    }
    // The filters come before compaction, which keeps walkable spans only. First, low steps within
    // the climb above walkable ground become walkable; then ledges with a drop beyond the climb,
    // and spans with too little clearance, stop being so.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf.p);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf.p);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf.p, *chf.p)) {
        error.text = "out of memory while compacting the heightfield";
        return {};
    }
    // Blocked areas before the erosion, so agents keep their radius from their edges too.
    mark_blocked(ctx, input, *chf.p);
    // Monotone regions need no distance field; the border is 0 because there are no neighbour
    // tiles.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) ||
        !rcBuildRegionsMonotone(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error.text = "out of memory while building regions";
        return {};
    }
    Contours cset;
    PolyMesh pmesh;
    Detail dmesh;
    if (!cset.p || !pmesh.p || !dmesh.p ||
        !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset.p) ||
        !rcBuildPolyMesh(&ctx, *cset.p, cfg.maxVertsPerPoly, *pmesh.p) ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh.p)) {
        error.text = "the polygon mesh could not be built (too many vertices for one tile?)";
        return {};
    }
    if (pmesh.p->npolys == 0) {
        error.text = "no walkable ground left after obstacles, blocked areas and the agent radius";
        return {};
    }
    // Recast leaves the flags 0, and Detour's default query filter skips polygons without flags.
    for (int i = 0; i < pmesh.p->npolys; ++i)
        pmesh.p->flags[i] = pmesh.p->areas[i] == RC_WALKABLE_AREA ? nav_walk_flag : 0;

    // The params point into pmesh and dmesh, which must live until the data is packed.
    dtNavMeshCreateParams params{};
    params.verts = pmesh.p->verts;
    params.vertCount = pmesh.p->nverts;
    params.polys = pmesh.p->polys;
    params.polyAreas = pmesh.p->areas;
    params.polyFlags = pmesh.p->flags;
    params.polyCount = pmesh.p->npolys;
    params.nvp = pmesh.p->nvp;
    params.detailMeshes = dmesh.p->meshes;
    params.detailVerts = dmesh.p->verts;
    params.detailVertsCount = dmesh.p->nverts;
    params.detailTris = dmesh.p->tris;
    params.detailTriCount = dmesh.p->ntris;
    // Metres here, unlike the cell counts in cfg.
    params.walkableHeight = settings.agent_height;
    params.walkableRadius = settings.agent_radius;
    params.walkableClimb = settings.agent_climb;
    rcVcopy(params.bmin, pmesh.p->bmin);
    rcVcopy(params.bmax, pmesh.p->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error.text = "the mesh data could not be packed (too many vertices for one tile?)";
        return {};
    }
    // Copied to a vector, then released with dtFree because Detour allocated it.
    std::vector<unsigned char> tile(data, data + size);
    dtFree(data);
    stats.polygons = pmesh.p->npolys;
    stats.vertices = pmesh.p->nverts;
    stats.bytes = tile.size();
    return tile;
}

// The mesh gets its own copy, so one tile can make several meshes. The copy comes from dtAlloc, as
// Detour frees it with dtFree.
NavMeshPtr make_nav_mesh(const std::vector<unsigned char>& tile) {
    if (tile.empty()) return nullptr;
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, tile.data(), tile.size());
    NavMeshPtr mesh(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds; if it fails, or no mesh
    // was allocated, the copy is freed here.
    if (!mesh || dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        return nullptr;
    }
    return mesh;
}

NavMeshPtr build_nav_mesh(const NavBuildInput& input, const NavBuildSettings& settings, NavMeshStats& stats,
                          NavBuildError& error) {
    const std::vector<unsigned char> tile = build_nav_mesh_data(input, settings, stats, error);
    if (tile.empty()) return nullptr;
    NavMeshPtr mesh = make_nav_mesh(tile);
    if (!mesh) {
        // The tile was built and its stats filled in, so they are cleared when no mesh comes of
        // it.
        stats = NavMeshStats{};
        error.text = "out of memory while creating the mesh";
    }
    return mesh;
}

}  // namespace engine
