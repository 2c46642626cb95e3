// Physics: integrates rigid bodies and reports trigger and collision contacts, once per fixed step.
//
// Needs: colliders and bodies join in their on_enable and leave in on_disable. Physics is the
// world system of order 0 (WorldSystem.hpp): fixed_step(dt) steps it right after every
// fixed_update, and component_destroyed(c) runs for each component the runtime frees, before that
// component's on_disable/on_destroy.
// Assumption: headless play needs the events, not a solver. Solids pass through each other; a
// solid contact raises on_collision_enter once when it begins and nothing while it lasts.
//
// One step(dt), in this order:
//   1. colliders removed since the last step leave the list (one stable pass, see Data)
//   2. bodies integrate (see Rigidbody.hpp); their accumulated forces clear
//   3. every live collider's rigidbody, layer and trigger flag are read; its world shape and bounds
//      are rebuilt only when its transform chain or its shape fields changed (see Data)
//   4. broad phase, sort and sweep on x: the collider list stays sorted by bounds min x through an
//      insertion sort (the order barely changes between steps, so it is near linear; more than a
//      few dozen newcomers at once are sorted apart and merged in); each collider is tested
//      against the following ones whose min x is not past its max x, then on y and z, then
//      against the layer collision matrix. Scenery (a solid without a rigidbody) is only tested
//      against colliders that are not scenery: two of it never pair
//   5. narrow phase (Shapes.hpp) for pairs with a trigger, and for solid pairs where a side has a
//      rigidbody; colliders of the same object or of the same rigidbody never pair
//   6. this step's overlaps (sorted by the two colliders' ids) are merged with the pairs kept from
//      the last step: new → enter (solids: collision enter), kept → stay, gone → exit
//   7. the callbacks run in that order; for each pair, first the side with the lower id
// Callbacks: a side's live components (enabled or not), then those of its rigidbody's object when
// that is an ancestor, get the hook with the OTHER side's collider. Callbacks may create, destroy,
// disable or move anything. The report walks its own list: a side destroyed meanwhile gets
// nothing more, while its partner still gets this step's report (a destroyed collider stays
// readable until the end of the frame, and its exit follows then).
// How contacts end:
//   - separated, collider disabled, object deactivated, layer or trigger flag changed: exit to both
//     sides in the next step; a collider disabled and enabled again between two steps gets exit
//     then enter in that step
//   - destroyed (the collider, or its object): the destroyed side's object gets nothing; the other
//     side gets exit in component_destroyed, at the end of the frame. From the destroy request
//     until then the pair reports nothing.
// Queries (raycast, raycast_all, overlap_sphere) read the colliders' current shapes, not those of
// the last step, skip colliders that are disabled, inactive or destroyed, and never hit a shape the
// ray starts inside.
// Ray record (for tools that draw what was cast): off by default, and then a cast costs one flag
// test. While on, every raycast and raycast_all is kept (origin, where it stopped, whether it hit)
// with the runtime's frame number it was cast in; the first cast of a new frame drops the older
// ones, so the record holds the casts of the latest frame that cast any.
// Data: proxies_ is the dense list of registered colliders, kept sorted by min x (pointer, shape,
// bounds, rigidbody, layer, flags; each collider knows its index). A collider leaves in on_disable
// by being marked (pointer cleared), and the marks are compacted at the start of the next step,
// so removing k colliders costs O(k) plus one pass. pairs_ is sorted by (id, id) and keeps
// handles to both colliders plus the registration epochs they had when the pair began, so a pair
// never reaches a freed or re-enabled collider. A destroyed collider's pairs are found through
// pair_index_ (both ids of every pair, sorted; built on the first destruction after a step) and
// marked ended, so destroying k colliders costs O(k log pairs).
// Still colliders: a proxy keeps the Transform stamp (Transform.hpp) and the collider's shape
// fields it built its shape from; an unchanged chain stamp and equal fields keep the shape.
// Each proxy's rigidbody: looked up (attached_rigidbody) when the proxy is new, when a parent on
// its chain changed (the chain's hierarchy stamp), when the cached body is no longer alive, and
// for every proxy after a Rigidbody woke (Rigidbody::awake) or is about to be freed
// (component_destroyed); so it always equals attached_rigidbody() as of the step's start. The
// callbacks read it from the proxy only while those tests still pass (they may re-parent or add
// a body), else look it up afresh.
// The sort reads a packed copy of the bounds (sweep_, parallel to proxies_); the sweep reads them
// again as columns (one per coordinate), so the tests of a window are one straight loop. Scratch
// lists are reused, so a step allocates nothing in a steady state.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/MemberList.hpp"
#include "engine/Object.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Layers.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/Shapes.hpp"

namespace engine {

class Component;
class Runtime;

class Physics final : public WorldSystem {
public:
    explicit Physics(Runtime& runtime);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // m/s², for bodies with use_gravity

    // One physics step of dt seconds: integrate, detect, report (see the top of this file).
    void step(double dt);
    void fixed_step(double dt) override { step(dt); }
    // The runtime is about to free `component`: a collider's partners get their exit now.
    void component_destroyed(Component& component) override;

    // Stops (or, with ignore = false, resumes) contacts between objects on layers a and b, from the
    // next step; a contact already under way ends with exit. Logs an error for layers outside 0..31.
    void ignore_layer_collision(int a, int b, bool ignore = true);
    bool layer_collision_ignored(int a, int b) const;  // false for layers outside 0..31

    static constexpr float infinity = std::numeric_limits<float>::infinity();

    // The nearest collider the ray enters within max_distance on a layer of layer_mask; false
    // (hit untouched) when none. `direction` need not be unit length; a zero direction hits nothing.
    bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float max_distance = infinity,
                 std::uint32_t layer_mask = Layers::default_raycast, bool hit_triggers = true) const;
    bool raycast(const Ray& ray, RaycastHit& hit, float max_distance = infinity,
                 std::uint32_t layer_mask = Layers::default_raycast, bool hit_triggers = true) const;
    // Every collider the ray enters within max_distance, nearest first; may be empty.
    std::vector<RaycastHit> raycast_all(const glm::vec3& origin, const glm::vec3& direction,
                                        float max_distance = infinity,
                                        std::uint32_t layer_mask = Layers::default_raycast,
                                        bool hit_triggers = true) const;
    // Colliders touching or inside the sphere, in broad-phase order; valid until the end of the frame.
    std::vector<Collider*> overlap_sphere(const glm::vec3& center, float radius, std::uint32_t layer_mask = Layers::all,
                                          bool hit_triggers = true) const;

    struct RayRecord {
        glm::vec3 origin{0.0f};
        glm::vec3 end{0.0f};  // raycast: the hit point, else the ray's end; raycast_all: the ray's end
                              // (at most record_reach along the ray)
        bool hit = false;
    };
    static constexpr float record_reach = 1000.0f;  // metres of an endless ray kept in the record
    void record_rays(bool on);                      // starts (empty) or stops and empties the record
    bool recording_rays() const { return recording_rays_; }
    // The casts of frame recorded_frame() (see the top of this file); empty while not recording.
    const std::vector<RayRecord>& recorded_rays() const { return rays_; }
    std::uint64_t recorded_frame() const { return rays_frame_; }  // 0: none yet

    std::size_t collider_count() const { return proxies_.size() - removed_; }   // registered colliders
    std::size_t body_count() const { return bodies_.size(); }                   // registered bodies
    std::size_t contact_count() const { return pairs_.size() - ended_pairs_; }  // pairs touching since the last step
    // Calls f(lo, hi, trigger) for each pair touching since the last step, sorted by the two
    // colliders' packed ids (index << 32 | generation), lo < hi. For the state hash.
    template <class F> void for_each_contact(F&& f) const {
        for (const Pair& p : pairs_)
            if (!p.ended) f(p.lo, p.hi, p.trigger);
    }

    // For Collider and Rigidbody only (their on_enable / on_disable, and a body's awake).
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    // A Rigidbody woke, or is about to be freed: every proxy looks its body up again.
    void bodies_changed() { ++body_epoch_; }

private:
    struct Proxy {
        Collider* collider = nullptr;  // null: removed, dropped by the next compact_proxies
        geom::Shape shape;
        Bounds box;
        const GameObject* object = nullptr;
        const Rigidbody* body = nullptr;  // the collider's attached_rigidbody() (see refresh_body)
        Collider::ShapeFields fields;     // what `shape` was built from
        std::uint64_t pose_seen = 0;      // Transform::stamp_now() when `shape` was built; 0: never
        std::uint64_t body_seen = 0;      // Transform::stamp_now() when `body` was looked up
        std::uint32_t body_epoch = 0;     // body_epoch_ then
        std::uint32_t quiet_after = 0;    // its object's components_added() when none had on_trigger_stay
        int layer = 0;
        bool fresh = false;  // added since the last sort
        bool live = false;   // usable this step; a destroyed collider waits here for its removal
        bool trigger = false;
    };
    struct Overlap {
        std::uint64_t lo = 0, hi = 0;  // packed ids, lo < hi
        Collider* a = nullptr;         // the collider with id lo
        Collider* b = nullptr;
        bool trigger = false;
        geom::Contact contact;  // solids only; normal from b toward a
    };
    struct Pair {
        std::uint64_t lo = 0, hi = 0;
        Ref<Collider> a, b;
        std::uint32_t epoch_a = 0, epoch_b = 0;
        bool trigger = false;
        bool ended = false;  // a side was destroyed and its exit given; dropped by the next merge
    };
    struct PairRef {  // one side of a pair, for finding a destroyed collider's pairs
        std::uint64_t key = 0;
        std::uint32_t index = 0;  // into pairs_
    };
    enum class EventKind { Enter, Stay, Exit, Collision };
    struct Event {
        EventKind kind = EventKind::Enter;
        Collider* a = nullptr;
        Collider* b = nullptr;
        geom::Contact contact;
    };

    void compact_proxies();
    void build_pair_index();

    void integrate(float dt);
    void refresh_proxies();
    void refresh_body(Proxy& p, const Collider& c, std::uint64_t hierarchy_stamp);
    void sort_proxies();
    void find_overlaps();
    void consider(const Proxy& p, const Proxy& q);
    struct SweepEntry {        // what the sort and the sweep read, packed apart from the proxies for the cache
        Bounds box;            // a copy of the proxy's
        bool live = false;     // a copy of the proxy's
        bool scenery = false;  // solid, no rigidbody (as of the last refresh)
    };
    struct SweepColumns {  // the sweep list's bounds, a column per coordinate (see find_overlaps)
        std::vector<float> min_x, min_y, max_y, min_z, max_z;
        void assign(std::size_t count);
        void set(std::size_t at, const SweepEntry& entry);
    };
    template <class Visit> void sweep_window(const SweepColumns& c, std::size_t begin, const Bounds& box, Visit visit);
    static constexpr std::size_t many_newcomers = 32;  // more at once are sorted apart, then merged
    struct SortKey {
        float key = 0.0f;
        std::uint32_t index = 0;
    };
    void merge_newcomers(std::size_t settled);
    struct OverlapKey {             // the sort of overlaps_ moves these, not the overlaps
        std::uint64_t indices = 0;  // the two colliders' indices, lo's above hi's
        std::uint32_t index = 0;    // into overlaps_
    };
    // The collider's attached_rigidbody(): the proxy's while its lookup still holds, else afresh.
    const Rigidbody* body_of(const Collider& collider) const;
    void sort_overlap_keys();
    void merge_pairs();
    void begin_pair(const Overlap& overlap);
    void end_pair(const Pair& pair, Collider& a, Collider& b);
    void report();
    bool wants_stay(const Collider& collider);
    // `skip`: a Component::skips bit; components found without that hook are passed over.
    void notify(Collider& self, Collider& other, void (Component::*hook)(Collider&), std::uint8_t skip = 0);
    void notify_collision(Collider& self, Collider& other, const geom::Contact& contact, bool flip);
    bool layers_collide(int a, int b) const { return (collides_[a] >> b) & 1u; }
    template <class Visit> void for_each_queryable(std::uint32_t layer_mask, bool hit_triggers, Visit visit) const;

    Runtime& runtime_;
    void record_ray(const glm::vec3& origin, const glm::vec3& end, bool hit) const;
    bool recording_rays_ = false;
    mutable std::vector<RayRecord> rays_;
    mutable std::uint64_t rays_frame_ = 0;
    std::vector<Proxy> proxies_;
    std::size_t removed_ = 0;                 // entries of proxies_ marked removed
    std::vector<SweepEntry> sweep_;           // parallel to proxies_, always
    std::vector<std::uint32_t> movers_;       // indices of the live colliders that are not scenery
    SweepColumns all_columns_;                // of sweep_, every step
    SweepColumns mover_columns_;              // of the movers_' entries
    std::vector<unsigned char> window_hits_;  // scratch of sweep_window
    MemberList<Rigidbody, &Rigidbody::physics_place> bodies_;
    std::vector<Pair> pairs_, next_pairs_;
    std::size_t ended_pairs_ = 0;       // entries of pairs_ marked ended
    std::vector<PairRef> pair_index_;   // both sides of every pair not ended, sorted by key
    bool pair_index_stale_ = true;      // pairs_ changed since pair_index_ was built
    std::vector<Collider*> exit_owed_;  // scratch for component_destroyed
    std::uint32_t body_epoch_ = 1;
    std::vector<SortKey> newcomer_order_;  // scratch of merge_newcomers
    std::vector<Proxy> merged_;            // scratch of merge_newcomers: the last step's proxies_
    std::vector<Overlap> overlaps_;
    std::vector<OverlapKey> overlap_order_;  // overlaps_ by (lo, hi)
    std::vector<OverlapKey> overlap_spare_;  // scratch of sort_overlap_keys
    std::vector<Event> events_;
    std::array<std::uint32_t, Layers::count> collides_;  // bit b of collides_[a]: layers a and b pair
};

}  // namespace engine
