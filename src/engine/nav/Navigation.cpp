#include "engine/nav/Navigation.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/nav/NavGeometry.hpp"
#include "engine/nav/NavMeshCache.hpp"
#include "engine/scene/SceneManager.hpp"

namespace engine {

namespace {

constexpr int max_path = 256;      // polygons of a planned path (the crowd's corridor holds as many)
constexpr int max_corners = 256;   // corners of a straight path
constexpr int query_nodes = 8192;  // search nodes of the navigation's own query
constexpr float moved_epsilon = 1e-4f;

const float* ptr(const glm::vec3& v) { return &v.x; }
glm::vec3 vec(const float* p) { return {p[0], p[1], p[2]}; }

// Bit for bit: a write of the same bits leaves the transform as it is (and -0 is not 0).
template <class T> bool same_bits(const T& a, const T& b) { return std::memcmp(&a, &b, sizeof(T)) == 0; }

// The transform's world position and rotation become these. A root whose local values already
// hold exactly these bits is not written, so it keeps its change stamp and the physics sees it
// still (an agent far away between its steps, or one standing).
void place_transform(Transform& t, const glm::vec3& position) {
    if (t.parent() || !same_bits(t.local_position(), position)) t.set_position(position);
}
void turn_transform(Transform& t, const glm::quat& rotation) {
    if (t.parent() || !same_bits(t.local_rotation(), glm::normalize(rotation))) t.set_rotation(rotation);
}

bool same_params(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
    return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
           a.maxSpeed == b.maxSpeed && a.updateFlags == b.updateFlags;
}

// The polygon nearest to a point among those a search gives it, chosen as Detour's own
// nearest-polygon search chooses: the smallest squared distance to the polygon's closest point,
// where a point right above or below a polygon counts only the height beyond the climb (so one
// stands on the ground under it).
class NearestPolygon final : public dtPolyQuery {
public:
    NearestPolygon(const dtNavMeshQuery& query, const glm::vec3& center) : query_(query), center_(center) {}

    void process(const dtMeshTile* tile, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            query_.closestPointOnPoly(refs[i], &center_.x, closest, &over);
            float diff[3];
            dtVsub(diff, &center_.x, closest);
            float d = 0.0f;
            if (over) {
                d = dtAbs(diff[1]) - tile->header->walkableClimb;
                d = d > 0 ? d * d : 0;
            } else {
                d = dtVlenSqr(diff);
            }
            if (d < nearest_) {
                nearest_ = d;
                ref_ = refs[i];
                dtVcopy(point_, closest);
            }
        }
    }
    dtPolyRef ref() const { return ref_; }
    const float* point() const { return point_; }

private:
    const dtNavMeshQuery& query_;
    glm::vec3 center_;
    float nearest_ = FLT_MAX;
    dtPolyRef ref_ = 0;
    float point_[3] = {};
};

void zero_velocity(dtCrowdAgent& ag) {
    dtVset(ag.vel, 0, 0, 0);
    dtVset(ag.dvel, 0, 0, 0);
    dtVset(ag.nvel, 0, 0, 0);
}

}  // namespace

dtCrowdAgentParams Navigation::crowd_params(const NavAgentFields& f, bool halted, bool far) {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(f.radius, 0.05f, Navigation::max_agent_radius);
    p.height = std::max(0.1f, f.height);
    p.maxAcceleration = std::max(0.0f, f.acceleration);
    p.maxSpeed = halted ? 0.0f : std::max(0.0f, f.speed);
    p.collisionQueryRange = p.radius * 6.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = far ? DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION
                        : DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                              DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // A halted agent's every avoidance sample is the zero velocity it already wants: sampling
    // would choose nothing else. (Others still steer round it.)
    if (halted) p.updateFlags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    p.obstacleAvoidanceType = avoidance_level;
    p.queryFilterType = 0;
    return p;
}

// Avoidance settings from coarse (0) to fine (3).
void Navigation::configure_crowd(dtCrowd& crowd) {
    struct Level {
        unsigned char divs, rings, depth;
    };
    constexpr std::array<Level, 4> levels{{{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}}};
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        params.adaptiveDivs = levels[i].divs;
        params.adaptiveRings = levels[i].rings;
        params.adaptiveDepth = levels[i].depth;
        crowd.setObstacleAvoidanceParams(static_cast<int>(i), &params);
    }
}

struct Navigation::Scratch {
    std::array<dtPolyRef, max_path> path{};
    std::array<float, max_corners * 3> corners{};
    std::array<dtPolyRef, 32> visited{};
    std::array<glm::vec2, Navigation::max_agents> push{};
    std::array<dtCrowdAgent*, Navigation::max_agents> active{};
    std::array<bool, Navigation::max_agents> moved{};
};

void Navigation::QueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void Navigation::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

Navigation::Navigation(Runtime& runtime)
    : cache(&NavMeshCache::shared()),
      runtime_(runtime),
      filter_(std::make_unique<dtQueryFilter>()),
      scratch_(std::make_unique<Scratch>()) {
    filter_->setIncludeFlags(nav_walk_flag);
}

// The runtime frees its objects before its systems, without hooks; nothing here touches them.
Navigation::~Navigation() = default;

// --- the mesh ---------------------------------------------------------------------------------------

void Navigation::add(NavShape& shape) { shapes_.add(shape); }

void Navigation::remove(NavShape& shape) { shapes_.remove(shape); }

void Navigation::free_mesh() {
    for (std::uint32_t slot = 0; slot < agents_.size(); ++slot) agents_[slot].crowd = -1, agents_[slot].refused = false;
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    stats_ = NavMeshStats{};
}

std::string Navigation::describe(const NavShape& shape) const {
    const char* kind = shape.kind() == NavShapeKind::Ground     ? "NavGround"
                       : shape.kind() == NavShapeKind::Obstacle ? "NavObstacle"
                                                                : "NavBlockedArea";
    const GameObject& object = shape.game_object();
    std::string text;
    SceneManager& scenes = runtime_.scenes();
    if (object.scene_handle() == scenes.active_handle() && !scenes.active_scene().empty())
        text = scenes.active_scene() + ".json, ";
    return text + "the " + kind + " of \"" + object.path() + "\"";
}

bool Navigation::rebuild() {
    free_mesh();
    stale_ = false;
    NavBuildInput input;
    std::vector<const NavShape*> sources;  // by the source number the build names in its errors
    if (!gather_shapes(input, sources)) return false;
    const NavMeshKey key = nav_mesh_key(input, build_settings);
    NavMeshPtr mesh = cached_mesh(key);
    if (!mesh) {
        std::optional<NavMeshPtr> built = build_mesh(input, key, sources);
        if (!built) return false;
        mesh = std::move(*built);
    }
    if (!mesh) {
        runtime_.log_error("Navigation: out of memory while creating the mesh");
        stats_ = NavMeshStats{};
        return false;
    }
    return start_crowd(std::move(mesh));
}

bool Navigation::gather_shapes(NavBuildInput& input, std::vector<const NavShape*>& sources) {
    bool any_ground = false;
    shapes_.for_each([&](const NavShape& shape) {
        const int source = static_cast<int>(sources.size());
        sources.push_back(&shape);
        switch (shape.kind()) {
            case NavShapeKind::Ground:
                input.add_box(shape.world_corners(), true, source);
                any_ground = true;
                break;
            case NavShapeKind::Obstacle: input.add_box(shape.world_corners(), false, source); break;
            case NavShapeKind::Blocked: input.add_blocked(shape.world_corners(), source); break;
        }
    });
    return any_ground;
}

NavMeshPtr Navigation::cached_mesh(const NavMeshKey& key) {
    NavMeshPtr mesh;
    if (!cache) return mesh;
    std::string note;
    if (const std::optional<NavMeshCache::Entry> kept = cache->find(key, note)) {
        mesh = make_nav_mesh(*kept->tile);
        stats_ = kept->stats;
        if (mesh) ++reused_;
    }
    if (!note.empty()) runtime_.log(note);
    return mesh;
}

std::optional<NavMeshPtr> Navigation::build_mesh(const NavBuildInput& input, const NavMeshKey& key,
                                                 const std::vector<const NavShape*>& sources) {
    NavBuildError error;
    std::vector<unsigned char> tile = build_nav_mesh_data(input, build_settings, stats_, error);
    if (tile.empty()) {
        std::string text = "Navigation: the mesh could not be built: " + error.text;
        if (error.source >= 0) text += " (" + describe(*sources[static_cast<std::size_t>(error.source)]) + ")";
        runtime_.log_error(text + "; the scene has no navigation mesh");
        stats_ = NavMeshStats{};
        return std::nullopt;
    }
    NavMeshPtr mesh = make_nav_mesh(tile);
    if (mesh && cache) {
        std::string note;
        cache->store(key, std::move(tile), stats_, note);
        if (!note.empty()) runtime_.log(note);
    }
    if (mesh) ++builds_;
    return mesh;
}

bool Navigation::start_crowd(NavMeshPtr mesh) {
    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    if (!query_ || !crowd_ || dtStatusFailed(query_->init(mesh.get(), query_nodes)) ||
        !crowd_->init(max_agents, max_agent_radius, mesh.get())) {
        runtime_.log_error("Navigation: out of memory while making the crowd");
        crowd_.reset();
        query_.reset();
        stats_ = NavMeshStats{};
        return false;
    }
    configure_crowd(*crowd_);
    mesh_ = std::move(mesh);
    const dtMeshHeader* header = static_cast<const dtNavMesh&>(*mesh_).getTile(0)->header;
    // Every polygon lies within the tile's bounds; a query box is cut down to them (plus a margin).
    const glm::vec3 margin(1.0f);
    query_min_ = vec(header->bmin) - margin;
    query_max_ = vec(header->bmax) + margin;
    for (std::uint32_t slot = 0; slot < agents_.size(); ++slot)
        if (agents_[slot].fields) join(agents_[slot]);
    return true;
}

void Navigation::scene_loaded(int) { rebuild(); }

// What remains of the geometry is built (or found in the cache) at the next load or frame, not
// here: a scene change would otherwise pay for a mesh nobody uses.
void Navigation::scene_unloaded(int) {
    free_mesh();
    stale_ = false;
    shapes_.for_each([&](const NavShape& shape) { stale_ = stale_ || shape.kind() == NavShapeKind::Ground; });
}

// --- queries ----------------------------------------------------------------------------------------

namespace {

// Detour walks every tile position a search box covers, so a box far out or vast (round a point
// at 1e9) costs time growing with the distance. The box is cut down to the mesh's bounds first;
// when nothing was cut, Detour's own search runs, otherwise the same choice is made among the
// polygons of the cut box (which are all the polygons the whole box holds).
bool nearest_poly(const dtNavMeshQuery& query, const dtQueryFilter& filter, const glm::vec3& query_min,
                  const glm::vec3& query_max, const glm::vec3& center, const glm::vec3& extents, dtPolyRef& ref,
                  float* nearest) {
    ref = 0;
    const glm::vec3 lo = center - extents, hi = center + extents;
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i]) || !std::isfinite(center[i])) return false;
    const glm::vec3 cut_lo = glm::max(lo, query_min), cut_hi = glm::min(hi, query_max);
    for (int i = 0; i < 3; ++i)
        if (cut_lo[i] > cut_hi[i]) return false;
    if (cut_lo == lo && cut_hi == hi) {
        float found[3];
        if (dtStatusFailed(query.findNearestPoly(ptr(center), ptr(extents), &filter, &ref, found)) || !ref) {
            ref = 0;
            return false;
        }
        if (nearest) dtVcopy(nearest, found);
        return true;
    }
    // Detour's geometry is in float: for points that far squared distances lose the metres that
    // tell polygons apart, then overflow. Each coordinate more than far_reach beyond the mesh's
    // middle is brought in to far_reach (ten times the mesh's size, at least 1 km), which keeps
    // the side (and the corner) of the mesh that faces the point.
    const glm::dvec3 middle_of_mesh = (glm::dvec3(query_min) + glm::dvec3(query_max)) * 0.5;
    const glm::dvec3 size = glm::dvec3(query_max) - glm::dvec3(query_min);
    const double far_reach = std::max(1000.0, 10.0 * std::max({size.x, size.y, size.z}));
    const glm::dvec3 from = glm::clamp(glm::dvec3(center), middle_of_mesh - far_reach, middle_of_mesh + far_reach);
    NearestPolygon search(query, glm::vec3(from));
    const glm::vec3 middle = (cut_lo + cut_hi) * 0.5f, half = (cut_hi - cut_lo) * 0.5f;
    if (dtStatusFailed(query.queryPolygons(ptr(middle), ptr(half), &filter, &search)) || !search.ref()) return false;
    ref = search.ref();
    if (nearest) dtVcopy(nearest, search.point());
    return true;
}

}  // namespace

bool Navigation::nearest_point(const glm::vec3& point, glm::vec3& out) const {
    if (!query_) return false;
    // First close by (cheap); then over the whole mesh, so any point finds the nearest ground.
    const glm::vec3 near{2.0f, 4.0f, 2.0f};
    const glm::vec3 span = stats_.max - stats_.min;
    const glm::vec3 far = glm::abs(point - (stats_.min + stats_.max) * 0.5f) + span;
    dtPolyRef ref = 0;
    float found[3];
    for (const glm::vec3& extents : {near, far}) {
        if (nearest_poly(*query_, *filter_, query_min_, query_max_, point, extents, ref, found)) {
            out = vec(found);
            return true;
        }
    }
    return false;
}

bool Navigation::move_along_surface(const glm::vec3& from, const glm::vec3& move, glm::vec3& reached) const {
    reached = from + move;
    if (!query_) return false;
    dtPolyRef start = 0;
    float on_mesh[3];
    if (!nearest_poly(*query_, *filter_, query_min_, query_max_, from, surface_reach, start, on_mesh)) return false;
    const glm::vec3 goal = vec(on_mesh) + move;
    float result[3];
    int visited = 0;
    auto& list = scratch_->visited;
    if (dtStatusFailed(query_->moveAlongSurface(start, on_mesh, ptr(goal), filter_.get(), result, list.data(), &visited,
                                                static_cast<int>(list.size()))) ||
        visited == 0)
        return false;
    float height = result[1];
    query_->getPolyHeight(list[static_cast<std::size_t>(visited - 1)], result, &height);
    reached = {result[0], height, result[2]};
    return true;
}

int Navigation::straight_path(const glm::vec3& from, const glm::vec3& to) const {
    glm::vec3 start, end;
    if (!nearest_point(from, start) || !nearest_point(to, end)) return 0;
    const glm::vec3 tiny{0.01f, 0.5f, 0.01f};
    dtPolyRef start_ref = 0, end_ref = 0;
    nearest_poly(*query_, *filter_, query_min_, query_max_, start, tiny, start_ref, nullptr);
    nearest_poly(*query_, *filter_, query_min_, query_max_, end, tiny, end_ref, nullptr);
    if (!start_ref || !end_ref) return 0;
    auto& path = scratch_->path;
    int npath = 0;
    query_->findPath(start_ref, end_ref, ptr(start), ptr(end), filter_.get(), path.data(), &npath, max_path);
    if (npath == 0) return 0;
    glm::vec3 goal = end;
    if (path[static_cast<std::size_t>(npath - 1)] != end_ref) {
        float closest[3];
        query_->closestPointOnPoly(path[static_cast<std::size_t>(npath - 1)], ptr(end), closest, nullptr);
        goal = vec(closest);
    }
    int count = 0;
    query_->findStraightPath(ptr(start), ptr(goal), path.data(), npath, scratch_->corners.data(), nullptr, nullptr,
                             &count, max_corners);
    return count;
}

bool Navigation::find_path(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    const int count = straight_path(from, to);
    for (int i = 0; i < count; ++i) corners.push_back(vec(&scratch_->corners[static_cast<std::size_t>(i) * 3]));
    return count > 0;
}

float Navigation::path_length(const glm::vec3& from, const glm::vec3& to) const {
    const int count = straight_path(from, to);
    const float* c = scratch_->corners.data();
    float length = 0.0f;
    for (int i = 1; i < count; ++i) length += dtVdist(&c[(i - 1) * 3], &c[i * 3]);
    return length;
}

// --- agents -----------------------------------------------------------------------------------------

int Navigation::add_agent(GameObject& object, NavAgentFields& fields) {
    const std::uint32_t slot = agents_.take();
    Agent& a = agents_[slot];
    a.object = &object;
    a.fields = &fields;
    // A destination written by scene data before the agent joined is requested in its first frame.
    a.seen_writes = 0;
    a.written = object.transform().position();
    if (crowd_) join(a);
    return static_cast<int>(slot);
}

void Navigation::remove_agent(int agent) {
    Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    if (!a.fields) return;
    if (crowd_ && a.crowd >= 0) crowd_->removeAgent(a.crowd);
    agents_.release(static_cast<std::uint32_t>(agent));
}

void Navigation::join(Agent& a) {
    glm::vec3 at;
    a.crowd = -1;
    if (!nearest_point(a.object->transform().position(), at)) return;
    const dtCrowdAgentParams params = crowd_params(*a.fields, halted(a), a.far);
    a.crowd = crowd_->addAgent(ptr(at), &params);
    if (a.crowd < 0) {
        a.refused = true;
        runtime_.log_error("Navigation: more than " + std::to_string(max_agents) + " agents; " + a.object->name() +
                           " stands still");
        return;
    }
    a.object->transform().set_position(at);
    a.written = a.object->transform().position();
    if (a.has_destination) request(a, a.target);
}

void Navigation::place(Agent& a, const glm::vec3& position) {
    glm::vec3 at;
    if (!nearest_point(position, at)) return;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowd);
    dtPolyRef ref = 0;
    const glm::vec3 tiny{0.01f, 0.5f, 0.01f};
    nearest_poly(*query_, *filter_, query_min_, query_max_, at, tiny, ref, nullptr);
    if (!ref) return;
    ag->corridor.reset(ref, ptr(at));
    ag->boundary.reset();
    ag->partial = false;
    ag->state = DT_CROWDAGENT_STATE_WALKING;
    ag->topologyOptTime = 0;
    ag->targetReplanTime = 0;
    ag->nneis = 0;
    ag->ncorners = 0;
    dtVcopy(ag->npos, ptr(at));
    zero_velocity(*ag);
    crowd_->resetMoveTarget(a.crowd);
    a.object->transform().set_position(at);
    a.written = a.object->transform().position();
    if (a.has_destination) request(a, a.target);
}

void Navigation::request(Agent& a, const glm::vec3& point) {
    a.seen_writes = a.fields->destination.writes;
    a.has_destination = true;
    a.arrived = false;
    glm::vec3 target = point;
    if (crowd_ && a.crowd >= 0 && nearest_point(point, target)) {
        a.wants_path = true;
    } else {
        a.wants_path = false;
        a.has_path = false;
    }
    a.target = target;
    a.fields->destination.point = target;
}

bool Navigation::halted(const Agent& a) const { return a.fields->is_stopped || !(a.fields->speed > 0.0f); }

void Navigation::apply_fields(Agent& a) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowd);
    const bool stop = halted(a);
    const dtCrowdAgentParams params = crowd_params(*a.fields, stop, a.far);
    if (!same_params(params, ag->params)) crowd_->updateAgentParameters(a.crowd, &params);
    if (stop || a.arrived) zero_velocity(*ag);
}

void Navigation::plan(Agent& a) {
    a.wants_path = false;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowd);
    const dtPolyRef start = ag->corridor.getFirstPoly();
    dtPolyRef end = 0;
    const glm::vec3 tiny{0.01f, 0.5f, 0.01f};
    nearest_poly(*query_, *filter_, query_min_, query_max_, a.target, tiny, end, nullptr);
    auto& path = scratch_->path;
    int npath = 0;
    if (start && end)
        query_->findPath(start, end, ag->npos, ptr(a.target), filter_.get(), path.data(), &npath, max_path);
    if (npath == 0) {
        a.has_path = false;
        crowd_->resetMoveTarget(a.crowd);
        return;
    }
    const dtPolyRef last = path[static_cast<std::size_t>(npath - 1)];
    const bool cut_short = last != end && npath == max_path;  // the rest is planned on the way
    float goal[3];
    dtVcopy(goal, ptr(a.target));
    if (last != end) query_->closestPointOnPoly(last, ptr(a.target), goal, nullptr);
    // What the crowd's own request does once its search is complete, done here in full at once.
    ag->corridor.reset(start, ag->npos);
    ag->corridor.setCorridor(goal, path.data(), npath);
    ag->boundary.reset();
    ag->partial = last != end;
    ag->targetRef = cut_short ? end : last;
    dtVcopy(ag->targetPos, cut_short ? ptr(a.target) : goal);
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->topologyOptTime = 0;
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    a.has_path = true;
}

bool Navigation::set_destination(int agent, const glm::vec3& point) {
    Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    request(a, point);
    return a.wants_path;
}

void Navigation::reset_path(int agent) {
    Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    a.has_destination = a.wants_path = a.has_path = a.arrived = false;
    if (crowd_ && a.crowd >= 0) {
        crowd_->resetMoveTarget(a.crowd);
        zero_velocity(*crowd_->getEditableAgent(a.crowd));
    }
}

bool Navigation::warp(int agent, const glm::vec3& point) {
    Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    if (!crowd_ || a.crowd < 0) {
        a.object->transform().set_position(point);
        a.written = a.object->transform().position();
        return false;
    }
    place(a, point);
    return true;
}

void Navigation::halt(int agent) {
    const Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    if (crowd_ && a.crowd >= 0) zero_velocity(*crowd_->getEditableAgent(a.crowd));
}

bool Navigation::path_pending(int agent) const { return agents_[static_cast<std::uint32_t>(agent)].wants_path; }

bool Navigation::has_path(int agent) const { return agents_[static_cast<std::uint32_t>(agent)].has_path; }

bool Navigation::on_mesh(int agent) const { return crowd_ && agents_[static_cast<std::uint32_t>(agent)].crowd >= 0; }

glm::vec3 Navigation::velocity(int agent) const {
    const Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    if (!crowd_ || a.crowd < 0) return glm::vec3(0.0f);
    return vec(crowd_->getAgent(a.crowd)->vel);
}

float Navigation::remaining_distance(int agent) const {
    const Agent& a = agents_[static_cast<std::uint32_t>(agent)];
    const glm::vec3 here = a.object->transform().position();
    if (a.wants_path) return glm::distance(here, a.target);
    if (!a.has_path) return 0.0f;
    return path_length(here, a.target);
}

// Metres from the agent through the crowd's next corners; `reaches_end` tells whether they end at
// the destination (else the sum is a lower bound).
float Navigation::corner_distance(const Agent& a, bool& reaches_end) const {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowd);
    reaches_end = ag->ncorners == 0;
    if (ag->ncorners == 0) return dtVdist(ag->npos, ag->targetPos);
    float sum = dtVdist(ag->npos, &ag->cornerVerts[0]);
    for (int i = 1; i < ag->ncorners; ++i) sum += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    reaches_end = (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
    return sum;
}

void Navigation::check_arrival(Agent& a) {
    if (!a.has_path || a.arrived || a.wants_path) return;
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowd);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
    const float within = std::max(a.fields->stopping_distance, arrive_tolerance);
    bool reaches_end = false;
    float left = corner_distance(a, reaches_end);
    if (left > within) return;
    if (!reaches_end) left = path_length(vec(ag->npos), a.target);
    if (left > within) return;
    a.arrived = true;
    crowd_->resetMoveTarget(a.crowd);
    zero_velocity(*crowd_->getEditableAgent(a.crowd));
}

void Navigation::write_back(Agent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowd);
    Transform& t = a.object->transform();
    place_transform(t, vec(ag->npos));
    a.written = t.position();
    if (!a.fields->update_rotation || dt <= 0.0f) return;
    const glm::vec2 flat(ag->vel[0], ag->vel[2]);
    if (glm::dot(flat, flat) < 1e-4f) return;
    const glm::quat want = glm::angleAxis(std::atan2(flat.x, flat.y), glm::vec3(0, 1, 0));
    const glm::quat have = t.rotation();
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(have, want)))));
    const float step = std::max(0.0f, a.fields->angular_speed) * dt;
    if (angle <= step || angle < 1e-3f) turn_transform(t, want);
    else turn_transform(t, glm::slerp(have, want, step / angle));
}

// The crowd's own collision pass averages the pushes and leaves dense crowds overlapping; this
// one pushes each overlapping pair of neighbours fully apart, a few rounds, and then lets each
// pushed agent's corridor follow (which keeps it on the mesh).
void Navigation::separate() {
    constexpr int rounds = 4;
    auto& push = scratch_->push;
    auto& active = scratch_->active;
    auto& moved = scratch_->moved;
    // Neighbours are indices into the crowd's list of active agents, in the order it gives them.
    const int count = crowd_->getActiveAgents(active.data(), static_cast<int>(active.size()));
    std::fill(moved.begin(), moved.begin() + count, false);
    for (int round = 0; round < rounds; ++round) {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            const dtCrowdAgent* ag = active[static_cast<std::size_t>(i)];
            glm::vec2& p = push[static_cast<std::size_t>(i)];
            p = glm::vec2(0.0f);
            // The crowd refreshes neighbours only for walking agents: others keep a list from an
            // earlier frame, whose indices may point past today's active list.
            if (ag->state != DT_CROWDAGENT_STATE_WALKING) continue;
            for (int k = 0; k < ag->nneis; ++k) {
                const int j = ag->neis[k].idx;
                if (j < 0 || j >= count) continue;
                const dtCrowdAgent* other = active[static_cast<std::size_t>(j)];
                glm::vec2 d(ag->npos[0] - other->npos[0], ag->npos[2] - other->npos[2]);
                const float need = ag->params.radius + other->params.radius;
                const float dist = glm::length(d);
                if (dist >= need) continue;
                // Agents on the same spot part along x, the lower index to -x.
                d = dist > 1e-4f ? d / dist : glm::vec2(i < j ? -1.0f : 1.0f, 0.0f);
                p += d * ((need - dist) * 0.5f);
                any = true;
            }
        }
        if (!any) break;
        for (int i = 0; i < count; ++i) {
            const glm::vec2 p = push[static_cast<std::size_t>(i)];
            if (p == glm::vec2(0.0f)) continue;
            dtCrowdAgent* ag = active[static_cast<std::size_t>(i)];
            ag->npos[0] += p.x;
            ag->npos[2] += p.y;
            moved[static_cast<std::size_t>(i)] = true;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!moved[static_cast<std::size_t>(i)]) continue;
        dtCrowdAgent* ag = active[static_cast<std::size_t>(i)];
        ag->corridor.movePosition(ag->npos, query_.get(), filter_.get());
        dtVcopy(ag->npos, ag->corridor.getPos());
    }
}

// --- detail -----------------------------------------------------------------------------------------

void Navigation::set_focus(GameObject* object) { focus_ = Ref<GameObject>(object); }

GameObject* Navigation::focus() const { return focus_.get(); }

bool Navigation::far(int agent) const { return agents_[static_cast<std::uint32_t>(agent)].far; }

bool Navigation::classify(const Agent& a, const glm::vec3* focus) const {
    if (!focus) return false;
    const glm::vec3 d = a.object->transform().position() - *focus;
    const float reach = a.far ? detail_radius : detail_radius + detail_margin;
    return glm::dot(d, d) > reach * reach;
}

int Navigation::activate(bool near, int group) {
    int count = 0;
    for (std::uint32_t slot = 0; slot < agents_.size(); ++slot) {
        const Agent& a = agents_[slot];
        if (!a.fields || a.crowd < 0) continue;
        const bool on = near ? !a.far : a.far && static_cast<int>(slot % far_turns) == group;
        crowd_->getEditableAgent(a.crowd)->active = on;
        count += on;
    }
    return count;
}

void Navigation::activate_all() {
    for (std::uint32_t slot = 0; slot < agents_.size(); ++slot) {
        const Agent& a = agents_[slot];
        if (a.fields && a.crowd >= 0) crowd_->getEditableAgent(a.crowd)->active = true;
    }
}

// The near agents step in an update that sees only them; then one far group in one of its own.
void Navigation::step_crowd(float dt) {
    stepped_group_ = -1;
    if (!focus_) {
        crowd_->update(dt, nullptr);
        separate();
        return;
    }
    const int group = static_cast<int>(far_turn_++ % far_turns);
    stepped_group_ = group;
    for (float& owed : far_owed_) owed += dt;
    if (activate(true, group) > 0) {
        crowd_->update(dt, nullptr);
        separate();
    }
    if (activate(false, group) > 0) {
        crowd_->update(far_owed_[static_cast<std::size_t>(group)], nullptr);
        separate();
    }
    far_owed_[static_cast<std::size_t>(group)] = 0.0f;
    activate_all();
}

void Navigation::frame(double dt) {
    if (stale_) rebuild();
    if (!crowd_) return;
    const GameObject* focus = focus_.get();
    const glm::vec3 focus_at = focus ? focus->transform().position() : glm::vec3(0.0f);
    for (std::uint32_t slot = 0; slot < agents_.size(); ++slot) {
        Agent& a = agents_[slot];
        if (!a.fields) continue;
        if (a.crowd < 0 && !a.refused) join(a);
        if (a.crowd < 0) continue;
        if (glm::distance(a.object->transform().position(), a.written) > moved_epsilon)
            place(a, a.object->transform().position());
        if (a.fields->destination.writes != a.seen_writes) request(a, a.fields->destination.point);
        a.far = classify(a, focus ? &focus_at : nullptr);
        apply_fields(a);
        if (a.wants_path) plan(a);
    }
    const float step = static_cast<float>(dt);
    if (step > 0.0f) step_crowd(step);
    for (std::uint32_t slot = 0; slot < agents_.size(); ++slot) {
        Agent& a = agents_[slot];
        if (!a.fields || a.crowd < 0) continue;
        write_back(a, step);
        // A far agent's corners are those of its last step: it arrives only in the frames it steps.
        if (!a.far || (step > 0.0f && static_cast<int>(slot % far_turns) == stepped_group_)) check_arrival(a);
    }
}

STEPPE_WORLD_SYSTEM(Navigation, 1)

}  // namespace engine
