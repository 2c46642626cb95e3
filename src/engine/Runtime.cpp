#include "engine/Runtime.hpp"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "engine/Printable.hpp"
#include "engine/Registry.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/RunValue.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Settings.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/scene/SceneLibrary.hpp"
#include "engine/scene/SceneManager.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {

STEPPE_SETTING_RANGE(max_objects_per_load, "maxObjectsPerLoad", Integer, 200000, 1, 10000000,
                     "objects one scene load or one instantiate may build, templates expanded");
STEPPE_SETTING_RANGE(load_seconds, "loadSeconds", Number, 0.5, 0, 3600,
                     "simulated time a background scene load takes, real seconds");

namespace {
std::vector<Runtime*>& live_runtimes() {
    static std::vector<Runtime*> list;
    return list;
}
}  // namespace

Runtime* Runtime::current() {
    auto& list = live_runtimes();
    return list.empty() ? nullptr : list.back();
}

Runtime::Runtime(RuntimeOptions options)
    : content_dir_(std::move(options.content_dir)),
      objects_(*this),
      lifecycle_(*this),
      random_(options.seed),
      storage_(options.storage ? std::move(options.storage) : Storage::open_memory()),
      settings_(options.settings ? std::move(options.settings) : std::make_unique<Settings>()) {
    RunValueBase::reset_all();
    live_runtimes().push_back(this);
    set_current_storage(storage_.get());
    storage_->set_error_sink([this](const std::string& text) { log_error(text); });
    scheduler_ = std::make_unique<Scheduler>(objects_);
    routines_ = std::make_unique<RoutineRunner>(*this);
    systems_ = world_systems::make_all(*this);
    physics_ = &system<Physics>();
    scenes_ = std::make_unique<SceneManager>(*this, content_dir_);
    scenes_->load_seconds = settings_->number("loadSeconds");
    const int max_objects = settings_->integer("maxObjectsPerLoad");
    if (max_objects >= 1)
        scenes_->library().max_objects = static_cast<std::size_t>(max_objects);
    else
        log_error("setting \"maxObjectsPerLoad\" is " + std::to_string(max_objects) + ": expected 1 or more; using " +
                  std::to_string(scenes_->library().max_objects));
}

Runtime::~Runtime() {
    // Objects are freed without running their hooks: the run is over.
    routines_.reset();
    components_.clear();
    for (auto& list : hook_lists_) list.clear();
    roots_.clear();
    owned_.clear();
    scenes_.reset();
    while (!systems_.empty()) systems_.pop_back();
    physics_ = nullptr;
    auto& list = live_runtimes();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    set_current_storage(list.empty() ? nullptr : &list.back()->storage());
}

template <class Gone> void Runtime::sweep_tags(Gone&& gone) {
    for (auto& [tag, list] : tags_) std::erase_if(list, gone);
}

// --- Frame ---------------------------------------------------------------------------------------

void Runtime::step(double real_seconds) {
    if (real_seconds < 0) real_seconds = 0;
    ++frame_;
    unscaled_delta_ = real_seconds;
    real_time_ += real_seconds;
    delta_ = real_seconds * time_scale_;
    time_ += delta_;

    lifecycle_.run_starts();

    fixed_acc_ += delta_;
    while (fixed_acc_ >= fixed_delta - 1e-9) {
        fixed_acc_ -= fixed_delta;
        in_fixed_ = true;
        for_running(0, Component::skip_fixed, [](Component* c) { c->fixed_update(); });
        for (auto& system : systems_) system->fixed_step(fixed_delta);
        in_fixed_ = false;
    }

    for_running(1, Component::skip_update, [](Component* c) { c->update(); });
    for (auto& system : systems_) system->frame(delta_);

    scheduler_->run_due(Scheduler::Clock::Scaled, time_);
    scheduler_->run_due(Scheduler::Clock::Real, real_time_);
    routines_->resume_due();

    for_running(2, Component::skip_late, [](Component* c) { c->late_update(); });
    for (auto& system : systems_) system->late_frame(delta_);

    input_.end_frame();
    if (!delayed_destroys_.empty()) {
        std::vector<DelayedDestroy> due;
        std::erase_if(delayed_destroys_, [&](const DelayedDestroy& d) {
            if (!d.object) return true;
            if (d.due > time_) return false;
            due.push_back(d);
            return true;
        });
        for (auto& d : due)
            if (d.object) request_destroy(*d.object);
    }
    flush_destroyed();
    scenes_->end_of_frame();
    flush_destroyed();
    if (hook_lists_dirty_) compact_hook_lists();
}

void Runtime::compact_hook_lists() {
    const std::uint8_t bits[3] = {Component::skip_fixed, Component::skip_update, Component::skip_late};
    for (int k = 0; k < 3; ++k)
        std::erase_if(hook_lists_[k], [bit = bits[k]](Component* c) { return !c->alive() || (c->skips_ & bit); });
    hook_lists_dirty_ = false;
}

// --- Components ---------------------------------------------------------------------------------

void Runtime::register_component(Component* c) {
    objects_.add(c);
    components_.push_back(c);
    for (auto& list : hook_lists_) list.push_back(c);
    lifecycle_.component_added(*c);
}

// --- Objects -------------------------------------------------------------------------------------

GameObject* Runtime::make_unplaced(std::string name, GameObject* parent, int scene_handle) {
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

void Runtime::place(const std::vector<GameObject*>& roots) {
    auto mark = [](auto& self, GameObject& o) -> void {
        o.placed_ = true;
        for (GameObject* c : o.children_) self(self, *c);
    };
    for (GameObject* root : roots) {
        mark(mark, *root);
        if (!root->parent_) roots_.push_back(root);
    }
    for (GameObject* root : roots)
        if (root->alive()) lifecycle_.update_active(*root, root->parent_ ? root->parent_->active_in_hierarchy_ : true);
}

void Runtime::discard(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    auto collect = [&](auto& self, GameObject& o) -> void {
        all.push_back(&o);
        for (GameObject* c : o.children_) self(self, *c);
    };
    for (GameObject* root : roots) collect(collect, *root);
    const std::unordered_set<const GameObject*> gone(all.begin(), all.end());
    std::unordered_set<GameObject*> parents;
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
    auto dropped = [&](const Component* c) { return gone.contains(c->game_object_); };
    std::erase_if(components_, dropped);
    for (auto& hooks : hook_lists_) std::erase_if(hooks, dropped);
    sweep_tags([&](const GameObject* o) { return gone.contains(o); });
    std::erase_if(owned_, [&](const std::unique_ptr<GameObject>& p) { return gone.contains(p.get()); });
}

GameObject* Runtime::create_object(std::string name, GameObject* parent) {
    GameObject* o = make_unplaced(std::move(name), parent, scenes_->active_handle());
    place({o});
    return o;
}

GameObject* Runtime::instantiate(std::string_view template_name, const glm::vec3& position,
                                 const glm::quat& rotation, GameObject* parent) {
    GameObject* root = nullptr;
    try {
        root = scenes_->library().build_template(*this, template_name, parent, scenes_->active_handle());
    } catch (const std::exception& e) {
        log_error(e.what());
        return nullptr;
    }
    root->transform().set_position(position);
    root->transform().set_rotation(rotation);
    place({root});
    return root;
}

void Runtime::destroy(GameObject* object, double delay) {
    if (!object || !object->alive()) return;
    if (delay > 0) {
        delayed_destroys_.push_back({Ref<GameObject>(object), time_ + delay});
        return;
    }
    request_destroy(*object);
}

void Runtime::destroy(Component* component) {
    if (component && component->alive()) request_destroy(*component);
}

void Runtime::request_destroy(GameObject& o) {
    if (!o.alive()) return;
    auto mark = [&](auto& self, GameObject& g) -> void {
        g.destroyed_ = true;  // leaves the tag index in the sweep at the end of the frame
        for (auto& c : g.components_) {
            if (!c->alive()) continue;
            c->destroyed_ = true;
            c->running_ = false;
            objects_.remove(c->id());
        }
        objects_.remove(g.id());
        for (GameObject* child : g.children_) self(self, *child);
    };
    mark(mark, o);
    destroy_queue_.push_back(&o);
}

void Runtime::request_destroy(Component& c) {
    c.destroyed_ = true;
    c.running_ = false;
    objects_.remove(c.id());
    destroy_components_.push_back(&c);
}

// Each round finishes a batch (hooks may request more destructions, which make the next round),
// then takes the batch out of the shared lists in one sweep per list: destroying n components or
// objects costs O(n + world) per round, never O(n × world).
void Runtime::flush_destroyed() {
    bool freed = false;
    while (!destroy_queue_.empty() || !destroy_components_.empty()) {
        std::vector<Component*> components;
        std::swap(components, destroy_components_);
        for (Component* c : components) lifecycle_.end(*c);
        if (!components.empty()) free_components(components);
        std::vector<GameObject*> objects;
        std::swap(objects, destroy_queue_);
        for (GameObject* o : objects) lifecycle_.end(*o);
        if (!objects.empty()) {
            detach_from_parents(objects);
            freed = true;
        }
    }
    if (!freed) return;
    std::erase_if(components_, [](Component* c) { return !c->game_object_->alive(); });
    compact_hook_lists();
    sweep_tags([](const GameObject* o) { return !o->alive(); });
    std::erase_if(roots_, [](GameObject* o) { return !o->alive(); });
    std::erase_if(owned_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
}

void Runtime::free_components(const std::vector<Component*>& batch) {
    const std::unordered_set<const Component*> gone(batch.begin(), batch.end());
    auto in_batch = [&gone](const Component* c) { return gone.contains(c); };
    std::erase_if(components_, in_batch);
    for (auto& hooks : hook_lists_) std::erase_if(hooks, in_batch);
    std::unordered_set<GameObject*> owners;
    for (const Component* c : batch) owners.insert(c->game_object_);
    for (GameObject* o : owners)
        std::erase_if(o->components_, [&](const std::unique_ptr<Component>& p) { return gone.contains(p.get()); });
}

void Runtime::detach_from_parents(const std::vector<GameObject*>& batch) {
    const std::unordered_set<const GameObject*> gone(batch.begin(), batch.end());
    std::unordered_set<GameObject*> parents;
    for (GameObject* o : batch)
        if (o->parent_ && o->parent_->alive()) parents.insert(o->parent_);
    for (GameObject* p : parents)
        std::erase_if(p->children_, [&](const GameObject* c) { return gone.contains(c); });
    for (GameObject* o : batch) o->parent_ = nullptr;
}

void Runtime::unload_scene_objects(int scene_handle) {
    for (GameObject* root : roots_)
        if (root->alive() && root->scene_ == scene_handle) request_destroy(*root);
    flush_destroyed();
    for (auto& system : systems_) system->scene_unloaded(scene_handle);
}

void Runtime::scene_placed(int scene_handle) {
    for (auto& system : systems_) system->scene_loaded(scene_handle);
}

void Runtime::keep_across_scenes(GameObject* object) {
    if (!object || !object->alive()) return;
    if (object->parent_) object->set_parent(nullptr, true);
    set_scene_tree(*object, 0);
}

void Runtime::set_scene_tree(GameObject& o, int scene_handle) {
    o.scene_ = scene_handle;
    for (GameObject* c : o.children_) set_scene_tree(*c, scene_handle);
}

void Runtime::reparent(GameObject& o, GameObject* parent) {
    if (o.parent_)
        std::erase(o.parent_->children_, &o);
    else
        std::erase(roots_, &o);
    o.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&o);
        set_scene_tree(o, parent->scene_);
    } else if (o.placed_) {
        roots_.push_back(&o);
    }
}

namespace {
constexpr std::string_view untagged = "Untagged";
bool by_order(const GameObject* a, const GameObject* b) { return a->order() < b->order(); }
}  // namespace

// "Untagged" is every new object's tag and nobody looks objects up by it, so it is not indexed.
void Runtime::untag(GameObject& o, std::string_view tag) {
    if (tag.empty() || tag == untagged) return;
    auto it = tags_.find(tag);
    if (it == tags_.end()) return;
    auto& list = it->second;
    auto at = std::lower_bound(list.begin(), list.end(), &o, by_order);
    if (at != list.end() && *at == &o) list.erase(at);
}

void Runtime::tag_changed(GameObject& o, const std::string& old_tag) {
    untag(o, old_tag);
    if (o.tag_ == untagged) return;
    auto& list = tags_[o.tag_];
    list.insert(std::upper_bound(list.begin(), list.end(), &o, by_order), &o);
}

void Runtime::open_url(std::string_view url) {
    device_.opened_links.emplace_back(url);
    log("open link: " + printable(url));  // a link from the settings may hold any bytes
}

// --- Finding -------------------------------------------------------------------------------------

Component* Runtime::find_component(std::string_view type_name) const {
    const TypeInfo* wanted = Registry::instance().find(type_name);
    if (!wanted) return nullptr;
    for (Component* c : components_) {
        if (!c->alive() || !c->game_object_->placed_) continue;
        const TypeInfo* t = Registry::instance().of(*c);
        if (t && t->is_a(*wanted)) return c;
    }
    return nullptr;
}

std::vector<GameObject*> Runtime::find_objects_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    find_objects_with_tag(tag, out);
    return out;
}

void Runtime::find_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    auto it = tags_.find(tag);
    if (it == tags_.end()) return;
    for (GameObject* o : it->second)
        if (o->alive() && o->active_in_hierarchy()) out.push_back(o);
}

GameObject* Runtime::find_nearest_with_tag(std::string_view tag, const glm::vec3& from) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    GameObject* nearest = nullptr;
    float best = 0.0f;
    for (GameObject* o : it->second) {
        if (!o->alive() || !o->active_in_hierarchy()) continue;
        const glm::vec3 d = o->transform().position() - from;
        const float squared = glm::dot(d, d);
        if (!nearest || squared < best) {
            nearest = o;
            best = squared;
        }
    }
    return nearest;
}

GameObject* Runtime::find_with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->alive() && o->active_in_hierarchy()) return o;
    return nullptr;
}

std::size_t Runtime::count_with_tag(std::string_view tag) const {
    auto it = tags_.find(tag);
    if (it == tags_.end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [](GameObject* o) { return o->alive() && o->active_in_hierarchy(); }));
}

std::vector<GameObject*> Runtime::roots() const {
    std::vector<GameObject*> out;
    for (GameObject* o : roots_)
        if (o->alive() && !o->persistent()) out.push_back(o);
    for (GameObject* o : roots_)
        if (o->alive() && o->persistent()) out.push_back(o);
    return out;
}

GameObject* Runtime::find_path(std::string_view path) const {
    if (path.empty()) return nullptr;
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots()) {
        if (root->name() != first) continue;
        if (slash == std::string_view::npos) return root;
        if (GameObject* found = root->find_child(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Runtime::find(std::string_view name_or_path) const {
    if (name_or_path.find('/') != std::string_view::npos) {
        GameObject* o = find_path(name_or_path);
        return o && o->active_in_hierarchy() ? o : nullptr;
    }
    for (const auto& o : owned_)
        if (o->alive() && o->placed_ && o->active_in_hierarchy() && o->name() == name_or_path) return o.get();
    return nullptr;
}

}  // namespace engine
