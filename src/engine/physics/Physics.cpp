#include "engine/physics/Physics.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"

namespace engine {

namespace {

std::uint64_t pack(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

bool usable(const Collider* c) { return c && c->alive() && c->game_object().alive(); }

int layer_of(const GameObject& object) {
    const int layer = object.layer();
    return layer >= 0 && layer < Layers::count ? layer : Layers::default_layer;
}

template <class A, class B> bool key_less(const A& a, const B& b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; }

}  // namespace

Physics::Physics(Runtime& runtime) : runtime_(runtime) { collides_.fill(Layers::all); }

// The runtime frees its objects before its physics, without hooks; nothing here touches them.
Physics::~Physics() = default;

// --- membership ------------------------------------------------------------------------------------

void Physics::add(Collider& collider) {
    if (collider.proxy_ >= 0) return;
    ++collider.epoch_;
    collider.proxy_ = static_cast<int>(proxies_.size());
    Proxy proxy;
    proxy.collider = &collider;
    proxy.fresh = true;
    // Until its first refresh a newcomer sorts with its current bounds, close to where it belongs.
    proxy.box = collider.bounds();
    proxies_.push_back(proxy);
    sweep_.push_back({proxy.box, false, false});
}

void Physics::remove(Collider& collider) {
    if (collider.proxy_ < 0) return;
    // Marked only: compact_proxies drops it at the next step, so removing many costs one pass.
    proxies_[static_cast<std::size_t>(collider.proxy_)].collider = nullptr;
    ++removed_;
    collider.proxy_ = -1;
}

void Physics::compact_proxies() {
    if (removed_ == 0) return;
    // Stable, so the order the sweep relies on survives; the sweep list follows the proxies.
    std::size_t kept = 0;
    for (std::size_t k = 0; k < proxies_.size(); ++k) {
        if (!proxies_[k].collider) continue;
        if (kept != k) {
            proxies_[kept] = std::move(proxies_[k]);
            sweep_[kept] = sweep_[k];
        }
        proxies_[kept].collider->proxy_ = static_cast<int>(kept);
        ++kept;
    }
    proxies_.resize(kept);
    sweep_.resize(kept);
    removed_ = 0;
}

void Physics::add(Rigidbody& body) { bodies_.add(body); }

void Physics::remove(Rigidbody& body) { bodies_.remove(body); }

void Physics::component_destroyed(Component& component) {
    if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        remove(*body);
        bodies_changed();  // no proxy may keep it past this call: it is freed next
        return;
    }
    auto* collider = dynamic_cast<Collider*>(&component);
    if (!collider) return;
    remove(*collider);
    if (ended_pairs_ == pairs_.size()) return;
    if (pair_index_stale_) build_pair_index();
    const std::uint64_t key = pack(collider->id());
    const auto range = std::equal_range(pair_index_.begin(), pair_index_.end(), PairRef{key, 0},
                                        [](const PairRef& a, const PairRef& b) { return a.key < b.key; });
    // Owed an exit; collected first, since callbacks may destroy or add more. The buffer is
    // borrowed, so a nested call (a callback stepping the physics) could not disturb this one.
    std::vector<Collider*> partners;
    partners.swap(exit_owed_);
    partners.clear();
    for (auto it = range.first; it != range.second; ++it) {
        Pair& pair = pairs_[it->index];
        if (pair.ended) continue;  // its other side went first
        pair.ended = true;
        ++ended_pairs_;
        Collider* other = pair.lo == key ? pair.b.get() : pair.a.get();
        if (pair.trigger && usable(other)) partners.push_back(other);
    }
    for (Collider* other : partners) notify(*other, *collider, &Component::on_trigger_exit);
    partners.clear();
    exit_owed_.swap(partners);
}

void Physics::build_pair_index() {
    pair_index_.clear();
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].ended) continue;
        pair_index_.push_back({pairs_[i].lo, static_cast<std::uint32_t>(i)});
        pair_index_.push_back({pairs_[i].hi, static_cast<std::uint32_t>(i)});
    }
    // By key, then by pair: a collider's exits go out in the order of pairs_, as they always did.
    std::sort(pair_index_.begin(), pair_index_.end(),
              [](const PairRef& a, const PairRef& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
    pair_index_stale_ = false;
}

// --- the step --------------------------------------------------------------------------------------

void Physics::step(double dt) {
    compact_proxies();
    integrate(static_cast<float>(dt));
    refresh_proxies();
    sort_proxies();
    find_overlaps();
    merge_pairs();
    report();
}

void Physics::integrate(float dt) {
    bodies_.for_each([&](Rigidbody& b) {
        Rigidbody* body = &b;
        if (!body->alive() || !body->game_object().alive()) return;
        Transform& t = body->transform();
        if (!body->is_kinematic) {
            glm::vec3 acceleration = body->force_ / body->safe_mass() + body->acceleration_;
            if (body->use_gravity) acceleration += gravity;
            body->velocity += acceleration * dt;
            body->velocity *= std::max(0.0f, 1.0f - body->drag * dt);
            const float speed2 = glm::dot(body->velocity, body->velocity);
            // Below the cap the velocity is left exactly as it is.
            if (body->max_speed >= 0.0f && speed2 > body->max_speed * body->max_speed)
                body->velocity *= body->max_speed / std::sqrt(speed2);
        }
        if (body->has_target_) t.set_position(body->target_);
        else if (!body->is_kinematic) t.set_position(t.position() + body->velocity * dt);
        body->force_ = glm::vec3(0.0f);
        body->acceleration_ = glm::vec3(0.0f);
        body->has_target_ = false;
    });
}

void Physics::refresh_proxies() {
    for (std::size_t k = 0; k < proxies_.size(); ++k) {
        Proxy& p = proxies_[k];
        SweepEntry& entry = sweep_[k];
        const Collider& c = *p.collider;
        p.live = entry.live = usable(&c);
        // A destroyed collider keeps its old bounds so the list stays sorted around it.
        if (!p.live) continue;
        p.object = &c.game_object();
        p.layer = layer_of(*p.object);
        p.trigger = c.is_trigger;
        const Transform::Stamps stamps = p.object->transform().stamps();
        refresh_body(p, c, stamps.hierarchy);
        // Two solids without a body are scenery: they never move into each other on their own.
        entry.scenery = !p.trigger && p.body == nullptr;
        const Collider::ShapeFields fields = c.shape_fields();
        // Not moved (nothing on its chain stamped since) and not reshaped: the last shape holds.
        if (stamps.pose <= p.pose_seen && fields == p.fields) continue;
        p.shape = c.world_shape();
        p.box = entry.box = geom::bounds(p.shape);
        p.fields = fields;
        p.pose_seen = Transform::stamp_now();
    }
}

void Physics::refresh_body(Proxy& p, const Collider& c, std::uint64_t hierarchy_stamp) {
    // In this order: a changed epoch means p.body may be freed, so it is not read.
    const bool stale = p.body_epoch != body_epoch_ || hierarchy_stamp > p.body_seen || (p.body && !p.body->alive());
    if (!stale) return;
    p.body = c.attached_rigidbody();
    p.body_epoch = body_epoch_;
    p.body_seen = Transform::stamp_now();
}

const Rigidbody* Physics::body_of(const Collider& c) const {
    if (c.proxy_ >= 0) {
        const Proxy& p = proxies_[static_cast<std::size_t>(c.proxy_)];
        // The step's lookup holds while nothing it depends on changed since (see refresh_body).
        const bool kept = p.collider == &c && p.live && p.body_epoch == body_epoch_ &&
                          c.game_object().transform().stamps().hierarchy <= p.body_seen && (!p.body || p.body->alive());
        if (kept) return p.body;
    }
    return c.attached_rigidbody();
}

void Physics::sort_proxies() {
    // Newcomers sit at the end. Many at once (a scene load) are sorted apart and merged in, so
    // their arbitrary order never costs the insertion sort a quadratic number of moves.
    std::size_t first_fresh = proxies_.size();
    while (first_fresh > 0 && proxies_[first_fresh - 1].fresh) --first_fresh;
    const std::size_t settled = proxies_.size() - first_fresh > many_newcomers ? first_fresh : proxies_.size();
    // Keys are read from the packed sweep list; indices are rewritten only where entries move.
    for (std::size_t i = 1; i < settled; ++i) {
        const float key = sweep_[i].box.min.x;
        if (!(key < sweep_[i - 1].box.min.x)) continue;
        Proxy moving = std::move(proxies_[i]);
        const SweepEntry moving_entry = sweep_[i];
        std::size_t j = i;
        for (; j > 0 && key < sweep_[j - 1].box.min.x; --j) {
            proxies_[j] = std::move(proxies_[j - 1]);
            sweep_[j] = sweep_[j - 1];
            proxies_[j].collider->proxy_ = static_cast<int>(j);
        }
        proxies_[j] = std::move(moving);
        sweep_[j] = moving_entry;
        proxies_[j].collider->proxy_ = static_cast<int>(j);
    }
    if (settled == proxies_.size()) {
        for (std::size_t k = first_fresh; k < proxies_.size(); ++k) proxies_[k].fresh = false;
        return;
    }
    merge_newcomers(settled);
    for (std::size_t k = 0; k < proxies_.size(); ++k) {
        Proxy& p = proxies_[k];
        p.fresh = false;
        p.collider->proxy_ = static_cast<int>(k);
        sweep_[k] = {p.box, p.live, p.live && !p.trigger && p.body == nullptr};
    }
}

// Newcomers [settled, end) sorted by min x (equal ones keep their order), then merged after the
// settled ones of equal min x, through buffers kept from step to step.
void Physics::merge_newcomers(std::size_t settled) {
    newcomer_order_.clear();
    for (std::size_t k = settled; k < proxies_.size(); ++k)
        newcomer_order_.push_back({proxies_[k].box.min.x, static_cast<std::uint32_t>(k)});
    std::sort(newcomer_order_.begin(), newcomer_order_.end(),
              [](const SortKey& a, const SortKey& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; });
    merged_.clear();
    merged_.reserve(proxies_.size());
    std::size_t i = 0, j = 0;
    while (i < settled || j < newcomer_order_.size()) {
        const bool newcomer =
            j < newcomer_order_.size() && (i == settled || newcomer_order_[j].key < proxies_[i].box.min.x);
        merged_.push_back(std::move(proxies_[newcomer ? newcomer_order_[j++].index : i++]));
    }
    proxies_.swap(merged_);
}

// The bounds in columns, so the sweep's tests over a window run as one straight loop. A collider
// that is not live gets a NaN top: every comparison with it fails, as its live flag would.
void Physics::SweepColumns::assign(std::size_t count) {
    min_x.resize(count);
    min_y.resize(count);
    max_y.resize(count);
    min_z.resize(count);
    max_z.resize(count);
}

void Physics::SweepColumns::set(std::size_t at, const SweepEntry& e) {
    min_x[at] = e.box.min.x;
    min_y[at] = e.box.min.y;
    max_y[at] = e.live ? e.box.max.y : std::numeric_limits<float>::quiet_NaN();
    min_z[at] = e.box.min.z;
    max_z[at] = e.box.max.z;
}

// Calls visit(k) for each entry k from `begin` on, while its min x is not past the box's max x,
// whose bounds touch the box on y and z (in order of k).
template <class Visit>
void Physics::sweep_window(const SweepColumns& c, std::size_t begin, const Bounds& box, Visit visit) {
    std::size_t end = begin;
    while (end < c.min_x.size() && c.min_x[end] <= box.max.x) ++end;
    const std::size_t length = end - begin;
    if (length == 0) return;
    if (window_hits_.size() < length + sizeof(std::uint64_t)) window_hits_.resize(length + sizeof(std::uint64_t));
    unsigned char* hits = window_hits_.data();
    const float* min_y = c.min_y.data() + begin;
    const float* max_y = c.max_y.data() + begin;
    const float* min_z = c.min_z.data() + begin;
    const float* max_z = c.max_z.data() + begin;
    for (std::size_t k = 0; k < length; ++k)
        hits[k] = static_cast<unsigned char>((box.min.y <= max_y[k]) & (min_y[k] <= box.max.y) &
                                             (box.min.z <= max_z[k]) & (min_z[k] <= box.max.z));
    std::fill(hits + length, hits + length + sizeof(std::uint64_t), static_cast<unsigned char>(0));
    // Most of a window misses: eight flags at a time are passed over while all are clear.
    for (std::size_t k = 0; k < length;) {
        std::uint64_t word = 0;
        std::memcpy(&word, hits + k, sizeof word);
        if (word == 0) {
            k += sizeof word;
            continue;
        }
        if (hits[k]) visit(begin + k);
        ++k;
    }
}

void Physics::find_overlaps() {
    overlaps_.clear();
    const std::size_t n = proxies_.size();
    movers_.clear();
    all_columns_.assign(n);
    for (std::size_t i = 0; i < n; ++i) {
        all_columns_.set(i, sweep_[i]);
        if (sweep_[i].live && !sweep_[i].scenery) movers_.push_back(static_cast<std::uint32_t>(i));
    }
    mover_columns_.assign(movers_.size());
    for (std::size_t k = 0; k < movers_.size(); ++k) mover_columns_.set(k, sweep_[movers_[k]]);
    // Every pair has a side that is not scenery. Whichever side comes first in the list finds it:
    // one that is not scenery looks at all the following colliders, scenery only at the
    // following ones that are not. Scenery never meets scenery.
    std::size_t next_mover = 0;  // into movers_: the first one after i
    for (std::size_t i = 0; i < n; ++i) {
        const bool mover = next_mover < movers_.size() && movers_[next_mover] == i;
        if (mover) ++next_mover;
        const SweepEntry& p = sweep_[i];
        if (!p.live) continue;
        if (mover) sweep_window(all_columns_, i + 1, p.box, [&](std::size_t j) { consider(proxies_[i], proxies_[j]); });
        else
            sweep_window(mover_columns_, next_mover, p.box,
                         [&](std::size_t k) { consider(proxies_[i], proxies_[movers_[k]]); });
    }
    // Sorted through small keys (an overlap is large). Live colliders have distinct indices, so the
    // two indices alone order the pairs as their ids do.
    overlap_order_.clear();
    for (std::size_t k = 0; k < overlaps_.size(); ++k) {
        const Overlap& o = overlaps_[k];
        overlap_order_.push_back({(o.lo >> 32 << 32) | (o.hi >> 32), static_cast<std::uint32_t>(k)});
    }
    sort_overlap_keys();
}

// Least significant digit first, 11 bits a pass, through a kept buffer; digits in which no two
// keys differ are skipped (the indices leave most of the 64 bits alike). Few keys: a plain sort.
void Physics::sort_overlap_keys() {
    const std::size_t n = overlap_order_.size();
    if (n < 256) {
        std::sort(overlap_order_.begin(), overlap_order_.end(),
                  [](const OverlapKey& a, const OverlapKey& b) { return a.indices < b.indices; });
        return;
    }
    constexpr int digit_bits = 11;
    constexpr std::size_t buckets = std::size_t(1) << digit_bits;
    std::uint64_t differ = 0;
    for (const OverlapKey& k : overlap_order_) differ |= k.indices ^ overlap_order_[0].indices;
    overlap_spare_.resize(n);
    std::array<std::uint32_t, buckets> count;
    for (int shift = 0; shift < 64; shift += digit_bits) {
        if (((differ >> shift) & (buckets - 1)) == 0) continue;
        count.fill(0);
        for (const OverlapKey& k : overlap_order_) ++count[(k.indices >> shift) & (buckets - 1)];
        std::uint32_t start = 0;
        for (std::uint32_t& c : count) {
            const std::uint32_t here = c;
            c = start;
            start += here;
        }
        for (const OverlapKey& k : overlap_order_) overlap_spare_[count[(k.indices >> shift) & (buckets - 1)]++] = k;
        overlap_order_.swap(overlap_spare_);
    }
}

void Physics::consider(const Proxy& p, const Proxy& q) {
    if (p.object == q.object || !layers_collide(p.layer, q.layer)) return;
    // Parts of one body move together; their overlap means nothing.
    if (p.body && p.body == q.body) return;
    const bool trigger = p.trigger || q.trigger;  // (scenery pairs never got here, see find_overlaps)
    geom::Contact contact;
    if (!geom::overlap(p.shape, q.shape, trigger ? nullptr : &contact)) return;
    Overlap o;
    o.trigger = trigger;
    o.contact = contact;
    std::uint64_t ip = pack(p.collider->id()), iq = pack(q.collider->id());
    o.a = p.collider;
    o.b = q.collider;
    if (iq < ip) {
        std::swap(ip, iq);
        std::swap(o.a, o.b);
        o.contact.normal = -o.contact.normal;
    }
    o.lo = ip;
    o.hi = iq;
    overlaps_.push_back(o);
}

void Physics::merge_pairs() {
    if (ended_pairs_ > 0) std::erase_if(pairs_, [](const Pair& p) { return p.ended; });
    ended_pairs_ = 0;
    pair_index_stale_ = true;
    next_pairs_.clear();
    events_.clear();
    std::size_t i = 0, j = 0;
    const std::size_t found = overlap_order_.size();
    while (i < pairs_.size() || j < found) {
        const bool old_only =
            j == found || (i < pairs_.size() && key_less(pairs_[i], overlaps_[overlap_order_[j].index]));
        const bool new_only =
            !old_only && (i == pairs_.size() || key_less(overlaps_[overlap_order_[j].index], pairs_[i]));
        if (old_only) {
            const Pair& pair = pairs_[i++];
            Collider* a = pair.a.get();
            Collider* b = pair.b.get();
            // A destroyed side: the pair waits, silent, for component_destroyed to end it.
            if (!usable(a) || !usable(b)) next_pairs_.push_back(pair);
            else end_pair(pair, *a, *b);
        } else if (new_only) {
            begin_pair(overlaps_[overlap_order_[j++].index]);
        } else {
            const Pair& pair = pairs_[i++];
            const Overlap& o = overlaps_[overlap_order_[j++].index];
            const bool same = pair.trigger == o.trigger && pair.epoch_a == o.a->epoch_ && pair.epoch_b == o.b->epoch_;
            if (same) {
                next_pairs_.push_back(pair);
                if (pair.trigger) events_.push_back({EventKind::Stay, o.a, o.b, {}});
            } else {
                end_pair(pair, *o.a, *o.b);
                begin_pair(o);
            }
        }
    }
    pairs_.swap(next_pairs_);
}

void Physics::begin_pair(const Overlap& o) {
    Pair pair;
    pair.lo = o.lo;
    pair.hi = o.hi;
    pair.a = Ref<Collider>(o.a);
    pair.b = Ref<Collider>(o.b);
    pair.epoch_a = o.a->epoch_;
    pair.epoch_b = o.b->epoch_;
    pair.trigger = o.trigger;
    next_pairs_.push_back(pair);
    events_.push_back({o.trigger ? EventKind::Enter : EventKind::Collision, o.a, o.b, o.contact});
}

void Physics::end_pair(const Pair& pair, Collider& a, Collider& b) {
    // Solid contacts have no end hook; they just stop being tracked.
    if (pair.trigger) events_.push_back({EventKind::Exit, &a, &b, {}});
}

void Physics::report() {
    // By index: callbacks never touch events_, but a copy per event keeps this obviously safe.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        switch (e.kind) {
            case EventKind::Enter:
                notify(*e.a, *e.b, &Component::on_trigger_enter);
                notify(*e.b, *e.a, &Component::on_trigger_enter);
                break;
            case EventKind::Stay:
                if (wants_stay(*e.a)) notify(*e.a, *e.b, &Component::on_trigger_stay, Component::skip_stay);
                if (wants_stay(*e.b)) notify(*e.b, *e.a, &Component::on_trigger_stay, Component::skip_stay);
                break;
            case EventKind::Exit:
                notify(*e.a, *e.b, &Component::on_trigger_exit);
                notify(*e.b, *e.a, &Component::on_trigger_exit);
                break;
            case EventKind::Collision:
                notify_collision(*e.a, *e.b, e.contact, false);
                notify_collision(*e.b, *e.a, e.contact, true);
                break;
        }
    }
}

// False once every component of the collider's object is known to have no on_trigger_stay (its
// skip bit set), until a component is added to the object (the proxy keeps the object's count of
// added components when it found so; a skip bit is never cleared, and a component that leaves
// adds no hook). A collider whose rigidbody sits on another object is always told.
bool Physics::wants_stay(const Collider& c) {
    if (c.proxy_ < 0 || !usable(&c)) return true;  // notify decides
    Proxy& p = proxies_[static_cast<std::size_t>(c.proxy_)];
    const GameObject& object = c.game_object();
    if (p.collider != &c || (p.body && &p.body->game_object() != &object) || body_of(c) != p.body) return true;
    const std::uint32_t added = object.components_added();
    if (p.quiet_after == added) return false;
    bool quiet = true;
    object.for_each_component([&](Component& k) { quiet = quiet && k.skips(Component::skip_stay); });
    if (!quiet) return true;
    p.quiet_after = added;
    return false;
}

void Physics::notify(Collider& self, Collider& other, void (Component::*hook)(Collider&), std::uint8_t skip) {
    if (!usable(&self)) return;
    GameObject& object = self.game_object();
    const Rigidbody* body = body_of(self);
    GameObject* body_object = body && &body->game_object() != &object ? &body->game_object() : nullptr;
    for (GameObject* target : {&object, body_object}) {
        // A callback may have destroyed this side: it gets nothing more.
        if (!target || !usable(&self) || !target->alive()) continue;
        target->for_each_component([&](Component& c) {
            if (!c.skips(skip)) (c.*hook)(other);
        });
    }
}

void Physics::notify_collision(Collider& self, Collider& other, const geom::Contact& contact, bool flip) {
    if (!usable(&self)) return;
    const Rigidbody* own_body = body_of(self);
    const Rigidbody* other_body = body_of(other);
    Collision collision;
    collision.collider = &other;
    collision.game_object = &other.game_object();
    collision.point = contact.point;
    collision.normal = flip ? -contact.normal : contact.normal;
    collision.relative_velocity =
        (other_body ? other_body->velocity : glm::vec3(0.0f)) - (own_body ? own_body->velocity : glm::vec3(0.0f));
    GameObject& object = self.game_object();
    GameObject* body_object = own_body && &own_body->game_object() != &object ? &own_body->game_object() : nullptr;
    for (GameObject* target : {&object, body_object}) {
        if (!target || !usable(&self) || !target->alive()) continue;
        target->for_each_component([&](Component& c) {
            Collision copy = collision;  // each receiver may scribble on its own
            c.on_collision_enter(copy);
        });
    }
}

// --- layers ----------------------------------------------------------------------------------------

void Physics::ignore_layer_collision(int a, int b, bool ignore) {
    if (a < 0 || a >= Layers::count || b < 0 || b >= Layers::count) {
        runtime_.log_error("Physics: ignore_layer_collision(" + std::to_string(a) + ", " + std::to_string(b) +
                           "): layers are numbered 0 to 31");
        return;
    }
    if (ignore) {
        collides_[a] &= ~Layers::bit(b);
        collides_[b] &= ~Layers::bit(a);
    } else {
        collides_[a] |= Layers::bit(b);
        collides_[b] |= Layers::bit(a);
    }
}

bool Physics::layer_collision_ignored(int a, int b) const {
    if (a < 0 || a >= Layers::count || b < 0 || b >= Layers::count) return false;
    return !layers_collide(a, b);
}

// --- queries ---------------------------------------------------------------------------------------

template <class Visit>
void Physics::for_each_queryable(std::uint32_t layer_mask, bool hit_triggers, Visit visit) const {
    for (const Proxy& p : proxies_) {
        if (!p.collider || !usable(p.collider)) continue;  // removed, or destroyed
        Collider& c = *p.collider;
        if (!hit_triggers && c.is_trigger) continue;
        if (!(layer_mask & Layers::bit(layer_of(c.game_object())))) continue;
        visit(c);
    }
}

bool Physics::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float max_distance,
                      std::uint32_t layer_mask, bool hit_triggers) const {
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(max_distance >= 0.0f)) return false;
    const glm::vec3 d = direction / length;
    bool found = false;
    float best = max_distance;
    RaycastHit nearest;
    for_each_queryable(layer_mask, hit_triggers, [&](Collider& c) {
        geom::RayHit h;
        if (!geom::raycast(c.world_shape(), origin, d, best, h)) return;
        if (found && h.distance >= best) return;  // ties go to the first found
        found = true;
        best = h.distance;
        nearest = RaycastHit{origin + d * h.distance, h.normal, h.distance, &c};
    });
    if (found) hit = nearest;
    if (recording_rays_)
        record_ray(origin, found ? nearest.point : origin + d * std::min(max_distance, record_reach), found);
    return found;
}

void Physics::record_rays(bool on) {
    recording_rays_ = on;
    rays_.clear();
    rays_frame_ = 0;
}

void Physics::record_ray(const glm::vec3& origin, const glm::vec3& end, bool hit) const {
    if (rays_frame_ != runtime_.frame_count()) {
        rays_.clear();
        rays_frame_ = runtime_.frame_count();
    }
    rays_.push_back({origin, end, hit});
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float max_distance, std::uint32_t layer_mask,
                      bool hit_triggers) const {
    return raycast(ray.origin, ray.direction, hit, max_distance, layer_mask, hit_triggers);
}

std::vector<RaycastHit> Physics::raycast_all(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                                             std::uint32_t layer_mask, bool hit_triggers) const {
    std::vector<RaycastHit> hits;
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !(max_distance >= 0.0f)) return hits;
    const glm::vec3 d = direction / length;
    for_each_queryable(layer_mask, hit_triggers, [&](Collider& c) {
        geom::RayHit h;
        if (geom::raycast(c.world_shape(), origin, d, max_distance, h))
            hits.push_back(RaycastHit{origin + d * h.distance, h.normal, h.distance, &c});
    });
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    if (recording_rays_) record_ray(origin, origin + d * std::min(max_distance, record_reach), !hits.empty());
    return hits;
}

std::vector<Collider*> Physics::overlap_sphere(const glm::vec3& center, float radius, std::uint32_t layer_mask,
                                               bool hit_triggers) const {
    std::vector<Collider*> found;
    if (!(radius >= 0.0f)) return found;
    const geom::Shape probe = geom::Sphere{center, radius};
    for_each_queryable(layer_mask, hit_triggers, [&](Collider& c) {
        if (geom::overlap(probe, c.world_shape())) found.push_back(&c);
    });
    return found;
}

STEPPE_WORLD_SYSTEM(Physics, 0)

}  // namespace engine
