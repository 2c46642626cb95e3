/*
 * Owns the game objects and keeps the shared lists that refer to them: roots, components and a tag
 * index. Objects come in two steps: make_unplaced() builds and registers one, then place() hands
 * whole trees to the lifecycle. They also leave in two steps: request_destroy() marks and queues,
 * and flush_destroyed() runs the end hooks and frees the memory. Between those steps dead objects
 * are still in the lists, so lookups test alive(). Raw pointers are swept from the shared lists
 * before the owning pointers are released.
 */
#include "engine/World.hpp"

#include <algorithm>
#include <unordered_set>

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "engine/scene/SceneManager.hpp"

namespace engine {

World::World(Runtime& runtime) : runtime_(runtime), objects_(runtime) {}

World::~World() { free_all(); }

void World::free_all() {
    // These two lists hold raw pointers into what owned_ frees, so they are emptied first.
    components_.clear();
    roots_.clear();
    owned_.clear();
}

template <class Gone> void World::sweep_tags(Gone&& gone) {
    for (auto& [tag, list] : tags_) std::erase_if(list, gone);
}

// --- Objects -------------------------------------------------------------------------------------

void World::component_attached(Component& c) {
    objects_.add(&c);
    // Appending keeps this list in order of attachment, which decides the component
    // find_component() returns when several match.
    components_.push_back(&c);
    runtime_.frame().component_added(c);
    runtime_.lifecycle().component_added(c);
}

// The object joins its parent's children at once, but a root enters roots_ only in place(). A
// parent's scene wins over `scene_handle`. The order_ taken here rises with each creation and is
// the sort key of the tag lists. The empty old tag passed to tag_changed() means there is no
// earlier entry to remove.
GameObject* World::make_unplaced(std::string name, GameObject* parent, int scene_handle) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = object.get();
    objects_.add(raw);
    raw->order_ = next_order_++;
    raw->scene_ = parent ? parent->scene_ : scene_handle;
    owned_.push_back(std::move(object));
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
    }
    tag_changed(*raw, "");
    return raw;
}

void World::place(std::span<GameObject* const> roots) {
    auto mark = [](auto& self, GameObject& o) -> void {
        STEPPE_ASSERT(!o.placed_, "an object is placed once");
        o.placed_ = true;
        for (GameObject* c : o.children_) self(self, *c);
    };
    // The whole of each tree is marked placed before the lifecycle is told of any of them.
    for (GameObject* root : roots) {
        mark(mark, *root);
        if (!root->parent_) roots_.push_back(root);
    }
    runtime_.lifecycle().place(roots);
}

// Takes back trees that were built but never placed, without calling the lifecycle. It gathers
// every object below `roots` first, so that each shared list can be filtered against one set.
void World::discard(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    auto collect = [&](auto& self, GameObject& o) -> void {
        STEPPE_ASSERT(!o.placed_, "only objects never placed are discarded");
        all.push_back(&o);
        for (GameObject* c : o.children_) self(self, *c);
    };
    for (GameObject* root : roots) collect(collect, *root);
    const std::unordered_set<const GameObject*> gone(all.begin(), all.end());
    std::unordered_set<GameObject*> parents;
    // Only a parent that outlives the discard needs its child list cleaned; the set makes sure
    // each such parent is swept once, however many roots hang from it.
    for (GameObject* root : roots)
        if (root->parent_ && !gone.contains(root->parent_)) parents.insert(root->parent_);
    for (GameObject* parent : parents)
        std::erase_if(parent->children_, [&](const GameObject* c) { return gone.contains(c); });
    std::erase_if(roots_, [&](const GameObject* o) { return gone.contains(o); });
    for (GameObject* o : all) {
        for (auto& c : o->components_) objects_.remove(c->id());
        objects_.remove(o->id());
    }
    // One sweep of each shared list, so discarding n objects costs O(n + world), not O(n × world).
    auto dropped = [&](const Component* c) { return gone.contains(&c->game_object()); };
    std::erase_if(components_, dropped);
    runtime_.frame().drop(dropped);
    sweep_tags([&](const GameObject* o) { return gone.contains(o); });
    // This frees the objects and must come last: `dropped` reads each component's game_object(),
    // which has to exist still.
    std::erase_if(owned_, [&](const std::unique_ptr<GameObject>& p) { return gone.contains(p.get()); });
}

GameObject* World::create_object(std::string name, GameObject* parent) {
    GameObject* o = make_unplaced(std::move(name), parent, runtime_.scenes().active_handle());
    place(std::span(&o, 1));
    return o;
}

GameObject* World::instantiate(std::string_view template_name, const glm::vec3& position, const glm::quat& rotation,
                               GameObject* parent) {
    SceneManager& scenes = runtime_.scenes();
    GameObject* root = nullptr;
    try {
        // A template that fails to build is logged and gives null, so callers must test the
        // result.
        root = scenes.library().build_template(runtime_, template_name, parent, scenes.active_handle());
    } catch (const std::exception& e) {
        runtime_.log_error(e.what());
        return nullptr;
    }
    // The world pose is set before place(), so the lifecycle receives the object where it is meant
    // to stand. Both setters convert to local values when there is a parent.
    root->transform().set_position(position);
    root->transform().set_rotation(rotation);
    place(std::span(&root, 1));
    return root;
}

void World::destroy(GameObject* object, double delay) {
    if (!object || !object->alive()) return;
    if (delay > 0) {
        // The handle lets the object go earlier by another way, in which case destroy_due() drops
        // the entry. At time 10 a delay of 2.5 is due at 12.5; a zero or negative delay does not
        // wait at all.
        delayed_destroys_.push_back({Ref<GameObject>(object), runtime_.time() + delay});
        return;
    }
    request_destroy(*object);
}

void World::destroy(Component* component) {
    if (component && component->alive()) request_destroy(*component);
}

void World::request_destroy(GameObject& o) {
    if (!o.alive()) return;
    // The whole subtree is marked and unregistered now, components included, but only its top is
    // queued. Memory and child links stay until flush_destroyed(), so code still running on these
    // objects keeps valid pointers.
    auto mark = [&](auto& self, GameObject& g) -> void {
        g.destroyed_ = true;  // leaves the tag index in the sweep at the end of the frame
        for (auto& c : g.components_) {
            if (!c->alive()) continue;
            Lifecycle::mark_destroyed(*c);
            objects_.remove(c->id());
        }
        objects_.remove(g.id());
        for (GameObject* child : g.children_) self(self, *child);
    };
    mark(mark, o);
    destroy_queue_.push_back(&o);
}

// Expects a living component, which destroy() has checked; a second request would queue it twice.
void World::request_destroy(Component& c) {
    Lifecycle::mark_destroyed(c);
    objects_.remove(c.id());
    destroy_components_.push_back(&c);
}

void World::destroy_due(double now) {
    if (delayed_destroys_.empty()) return;
    due_.clear();
    std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        // An entry due exactly at `now` is taken.
        if (d.due > now) return false;
        due_.push_back(d.object);
        return true;
    });
    // Destruction starts only once the list has been filtered. Each handle is tested again because
    // an earlier one may have taken it along, as when a parent and its child fall due together.
    for (const Ref<GameObject>& d : due_)
        if (d) request_destroy(*d);
}

// Each round finishes a batch (hooks may request more destructions, which make the next round),
// then takes the batch out of the shared lists in one sweep per list: destroying n components or
// objects costs O(n + world) per round, never O(n × world).
void World::flush_destroyed() {
    Lifecycle& lifecycle = runtime_.lifecycle();
    bool freed = false;
    while (!destroy_queue_.empty() || !destroy_components_.empty()) {
        // The batch lists hand their room back to the queues when done, so a steady trickle of
        // destructions allocates nothing.
        std::vector<Component*> components;
        // After the swap, requests made by hooks in end() go to the empty queue and not into the
        // vector being looped over.
        std::swap(components, destroy_components_);
        for (Component* c : components) lifecycle.end(*c);
        if (!components.empty()) free_components(components);
        components.clear();
        // The room goes back only if no hook has queued anything; otherwise the swap would carry
        // the new requests off into a local vector.
        if (destroy_components_.empty()) std::swap(components, destroy_components_);
        std::vector<GameObject*> objects;
        std::swap(objects, destroy_queue_);
        for (GameObject* o : objects) lifecycle.end(*o);
        if (!objects.empty()) {
            detach_from_parents(objects);
            freed = true;
        }
        objects.clear();
        if (destroy_queue_.empty()) std::swap(objects, destroy_queue_);
    }
    // Component batches were already swept in free_components(), so without a destroyed object
    // there is nothing left to do.
    if (!freed) return;
    // The sweeps here read alive() through the object pointers, so owned_, which frees the
    // objects, is filtered last. By now the queues are empty and the dead objects have been
    // through their round.
    std::erase_if(components_, [](Component* c) { return !c->game_object().alive(); });
    runtime_.frame().compact();
    sweep_tags([](const GameObject* o) { return !o->alive(); });
    std::erase_if(roots_, [](GameObject* o) { return !o->alive(); });
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

namespace {
// The set of a batch being freed, for the sweeps' lookups. A frame's few destructions go in a
// sorted list kept by the world (its room reused, so nothing is allocated); a bulk destruction,
// where a search per lookup would cost more than it saves, in a hash set made for it.
class Batch {
public:
    static constexpr std::size_t sorted_up_to = 64;
    template <class T> Batch(std::vector<const void*>& room, const std::vector<T*>& batch) : sorted_(room) {
        sorted_.clear();
        // A batch of 64 is sorted, one of 65 is hashed. The sorted list stays empty in the hashed
        // case, and holds() tells the two apart by that. The room is borrowed, so two batches must
        // not use the same one at a time.
        if (batch.size() > sorted_up_to) {
            hashed_.insert(batch.begin(), batch.end());
            return;
        }
        sorted_.assign(batch.begin(), batch.end());
        std::sort(sorted_.begin(), sorted_.end());
    }
    bool holds(const void* p) const {
        return sorted_.empty() ? hashed_.contains(p) : std::binary_search(sorted_.begin(), sorted_.end(), p);
    }

private:
    std::vector<const void*>& sorted_;
    std::unordered_set<const void*> hashed_;
};

template <class T> void sort_unique(std::vector<T>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

// Owners are noted while the components can still be read, since the last loop destroys them
// through their owning pointers. Sorting out duplicates means an object losing five components has
// its list swept once.
void World::free_components(const std::vector<Component*>& batch) {
    const Batch gone(gone_, batch);
    auto in_batch = [&gone](const Component* c) { return gone.holds(c); };
    std::erase_if(components_, in_batch);
    runtime_.frame().drop(in_batch);
    owners_.clear();
    for (const Component* c : batch) owners_.push_back(&c->game_object());
    sort_unique(owners_);
    for (GameObject* o : owners_)
        std::erase_if(o->components_, [&](const std::unique_ptr<Component>& p) { return in_batch(p.get()); });
}

void World::detach_from_parents(const std::vector<GameObject*>& batch) {
    const Batch gone(gone_, batch);
    owners_.clear();
    // A dead parent is freed together with its child list, so only living parents are cleaned.
    // Reading parent_ is valid here because objects are not freed until the rounds in
    // flush_destroyed() are over.
    for (GameObject* o : batch)
        if (o->parent_ && o->parent_->alive()) owners_.push_back(o->parent_);
    sort_unique(owners_);
    for (GameObject* p : owners_) std::erase_if(p->children_, [&gone](const GameObject* c) { return gone.holds(c); });
    for (GameObject* o : batch) o->parent_ = nullptr;
}

void World::end_scene_objects(int scene_handle) {
    // request_destroy() only marks and queues, so roots_ does not change under this loop;
    // flush_destroyed() filters it afterwards. Testing roots is enough, as children take their
    // parent's scene.
    for (GameObject* root : roots_)
        if (root->alive() && root->scene_ == scene_handle) request_destroy(*root);
    flush_destroyed();
}

void World::keep_across_scenes(GameObject* object) {
    if (!object || !object->alive()) return;
    // The object has to become a root first: under its old parent it would still be destroyed
    // along with that parent's scene.
    if (object->parent_) object->set_parent(nullptr, true);
    set_scene_tree(*object, 0);
}

void World::set_scene_tree(GameObject& o, int scene_handle) {
    o.scene_ = scene_handle;
    for (GameObject* c : o.children_) set_scene_tree(*c, scene_handle);
}

// Moves the object to the end of its new list and gives its whole subtree the new parent's scene;
// becoming a root leaves the scene as it was. The parent must not be the object itself or lie
// below it, or set_scene_tree() would recurse without end.
void World::reparent(GameObject& o, GameObject* parent) {
    if (o.parent_) std::erase(o.parent_->children_, &o);
    else std::erase(roots_, &o);
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
        set_scene_tree(o, parent->scene_);
    } else if (o.placed_) {
        roots_.push_back(&o);
    }
}

// --- Tags ----------------------------------------------------------------------------------------

namespace {
constexpr std::string_view untagged = "Untagged";
bool by_order(const GameObject* a, const GameObject* b) { return a->order() < b->order(); }
}  // namespace

// "Untagged" is every new object's tag and nobody looks objects up by it, so it is not indexed.
void World::untag(GameObject& o, std::string_view tag) {
    if (tag.empty() || tag == untagged) return;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return;
    auto& list = it->second;
    // Orders are unique and the list is sorted by them, so the binary search lands on this object
    // or shows that it is not listed.
    auto at = std::lower_bound(list.begin(), list.end(), &o, by_order);
    if (at != list.end() && *at == &o) list.erase(at);
}

// Call it after tag_ has been set, with the previous tag as `old_tag`. The insertion keeps
// creation order: an object of order 8 joining 3, 7, 9 goes before 9.
void World::tag_changed(GameObject& o, const std::string& old_tag) {
    untag(o, old_tag);
    if (o.tag_ == untagged) return;
    auto& list = tags_[o.tag_];
    list.insert(std::upper_bound(list.begin(), list.end(), &o, by_order), &o);
}

// --- Finding -------------------------------------------------------------------------------------

Component* World::find_component(std::string_view type_name) const {
    const TypeInfo* wanted = Registry::instance().find(type_name);
    if (!wanted) return nullptr;
    // Returns the first match in order of attachment, derived types included. Unlike the tag
    // lookups, this does not ask whether the object is active.
    for (Component* c : components_) {
        if (!c->alive() || !c->game_object().placed_) continue;
        const TypeInfo* t = Registry::instance().of(*c);
        if (t && t->is_a(*wanted)) return c;
    }
    return nullptr;
}

std::vector<GameObject*> World::find_objects_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    find_objects_with_tag(tag, out);
    return out;
}

void World::find_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    // The caller's vector is cleared even when the tag is unknown, so no old results remain.
    // Matches come in creation order.
    out.clear();
    auto it = tags_.find(tag);
    if (it == tags_.end()) return;
    for (GameObject* o : it->second)
        if (o->alive() && o->active_in_hierarchy()) out.push_back(o);
}

GameObject* World::find_nearest_with_tag(std::string_view tag, const glm::vec3& from) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (GameObject* o : it->second) {
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        const glm::vec3 d = o->transform().position() - from;
        const float squared = glm::dot(d, d);
        // Squared distances rank the same as real ones and need no root: 3 and 5 compare as 9 and
        // 25. The strict comparison leaves a tie with the object created first.
        if (!nearest || squared < best) {
            nearest = o;
            best = squared;
        }
    }
    return nearest;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->alive() && o->active_in_hierarchy()) return o;
    return nullptr;
}

std::size_t World::count_with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return 0;
    // The list's size would not do, since it includes inactive objects and destroyed ones not yet
    // swept.
    return static_cast<std::size_t>(std::count_if(
        it->second.begin(), it->second.end(), [](GameObject* o) { return o->alive() && o->active_in_hierarchy(); }));
}

// Two passes put the persistent roots after the others, so find_path() tries a scene's own roots
// first.
std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : roots_)
        if (o->alive() && !o->persistent()) out.push_back(o);
    for (GameObject* o : roots_)
        if (o->alive() && o->persistent()) out.push_back(o);
    return out;
}

GameObject* World::find_path(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots()) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        // For "A/B/C" the root must be named "A" and "B/C" is searched below it. When that fails
        // the loop goes on, as another root may have the same name.
        if (GameObject* found = root->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* World::find(std::string_view name_or_path) const {
    if (name_or_path.find('/') != std::string_view::npos) {
        GameObject* o = find_path(name_or_path);
        // Only the first object found for the path is tested; if it is inactive the result is
        // null.
        return o && o->active_in_hierarchy() ? o : nullptr;
    }
    // A plain name matches at any depth. This scans the objects in creation order, so the cost
    // grows with the world and the oldest active match wins.
    for (const auto& o : owned_)
        if (o->alive() && o->placed_ && o->active_in_hierarchy() && o->name() == name_or_path) return o.get();
    return nullptr;
}

}  // namespace engine
