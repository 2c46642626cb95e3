// World: the objects of one run. It owns every GameObject (and through them the components), keeps
// the object table their handles read, ends and frees them when their destruction is due, keeps
// the tag index, and finds objects and components. The runtime owns one world; its own methods of
// the same names forward here.
//
// Objects: create_object() and instantiate() place a new object at once (awake/on_enable run now,
// start in the next frame; engine/Lifecycle.hpp has the whole order of activation and ending).
// destroy() is deferred: the object reads as gone at once and is freed at the end of the frame (or
// after `delay` seconds of game time). Freeing n objects or components at once costs one sweep
// of each shared list, so bulk destruction, discarding and scene unloads are linear in their work.
// Finding: components in creation (scene) order; objects with a tag from an index kept in creation
// order, never by a scan; a destroyed object waits in the index, skipped by every lookup, until the
// sweep at the end of the frame.
#pragma once

#include <span>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ComponentCast.hpp"
#include "engine/GameObject.hpp"
#include "engine/Object.hpp"

namespace engine {

class Runtime;

class World {
public:
    explicit World(Runtime& runtime);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Objects ----------------------------------------------------------------------------------
    GameObject* create_object(std::string name, GameObject* parent = nullptr);
    // Makes an object from the named template (content/templates/NAME.json). Null, with an error
    // logged, when the template is missing or bad.
    GameObject* instantiate(std::string_view template_name, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr);
    void destroy(GameObject* object, double delay = 0.0);
    void destroy(Component* component);
    void keep_across_scenes(GameObject* object);
    // A destruction asked for with a delay, not yet due; its object reads empty once gone otherwise.
    struct DelayedDestroy {
        Ref<GameObject> object;
        double due;  // game time
    };
    const std::vector<DelayedDestroy>& delayed_destroys() const { return delayed_destroys_; }  // in the order asked
    ObjectTable& objects() { return objects_; }
    const ObjectTable& objects() const { return objects_; }

    // --- Finding ----------------------------------------------------------------------------------
    // First live component of type T in creation (scene) order; inactive objects skipped unless asked.
    template <class T> T* find_object_of_type(bool include_inactive = false) const {
        for (Component* c : components_)
            if (c->alive() && (include_inactive || c->game_object().active_in_hierarchy()))
                if (auto* t = component_cast<T>(c)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c->alive() && (include_inactive || c->game_object().active_in_hierarchy()))
                if (auto* t = component_cast<T>(c)) out.push_back(t);
        return out;
    }
    // First component with this registered type name, inactive objects included.
    Component* find_component(std::string_view type_name) const;
    // Objects with the tag, active ones, in creation order (from an index, not a scan). "Untagged"
    // is not indexed: it finds nothing.
    std::vector<GameObject*> find_objects_with_tag(std::string_view tag) const;
    // The same into `out` (cleared first), so a caller that keeps its list allocates nothing.
    void find_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
    // Calls f(GameObject&) for each object find_objects_with_tag() would list, in the same order,
    // straight from the index: allocates nothing. f must not tag, make or destroy objects.
    template <class F> void for_each_with_tag(std::string_view tag, F&& f) const {
        const auto it = tags_.find(tag);
        if (it == tags_.end()) return;
        for (GameObject* o : it->second)
            if (o->alive() && o->active_in_hierarchy()) f(*o);
    }
    GameObject* find_with_tag(std::string_view tag) const;
    // The active object with the tag nearest to `from` (straight-line distance); of equally near
    // ones the first in creation order; nullptr when there is none. Allocates nothing.
    GameObject* find_nearest_with_tag(std::string_view tag, const glm::vec3& from) const;
    std::size_t count_with_tag(std::string_view tag) const;
    // An object by path from a root ("Canvas/Panel/Button"), inactive objects included; null when missing.
    GameObject* find_path(std::string_view path) const;
    // An active object by name or path, as a designer's lookup by name.
    GameObject* find(std::string_view name_or_path) const;
    // Root objects in order: those of the active scene, then the ones that survive scene changes.
    std::vector<GameObject*> roots() const;

    // --- For the scene builder ---------------------------------------------------------------------
    // An object not yet placed in the world: no lifecycle hook runs until place() is called.
    GameObject* make_unplaced(std::string name, GameObject* parent, int scene_handle);
    void place(std::span<GameObject* const> roots);       // activation lifecycle, in order
    void discard(const std::vector<GameObject*>& roots);  // frees unplaced objects, no hooks
    // Ends every object of the scene (hooks run), at once.
    void end_scene_objects(int scene_handle);

    // --- For the frame -----------------------------------------------------------------------------
    // Asks for the delayed destructions due at game time `now`.
    void destroy_due(double now);
    // Ends and frees every object and component whose destruction was asked for, in rounds while
    // their hooks ask for more.
    void flush_destroyed();

    // --- For GameObject ----------------------------------------------------------------------------
    void component_attached(Component& component);
    void reparent(GameObject& object, GameObject* parent);
    void tag_changed(GameObject& object, const std::string& old_tag);

    // Frees every object without running a hook: the run is over.
    void free_all();

private:
    void request_destroy(GameObject& object);
    void request_destroy(Component& component);
    void free_components(const std::vector<Component*>& batch);
    void detach_from_parents(const std::vector<GameObject*>& batch);
    // Takes the objects `gone` says out of every tag list.
    template <class Gone> void sweep_tags(Gone&& gone);
    void untag(GameObject& object, std::string_view tag);
    void set_scene_tree(GameObject& object, int scene_handle);

    Runtime& runtime_;
    ObjectTable objects_;
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // in creation order
    std::vector<DelayedDestroy> delayed_destroys_;
    std::vector<GameObject*> destroy_queue_;
    std::vector<Component*> destroy_components_;
    // Scratch of the frame's sweeps, kept so that their room is reused: the delayed destructions
    // come due, the batch being freed (sorted, for lookups) and the objects it touches.
    std::vector<Ref<GameObject>> due_;
    std::vector<const void*> gone_;
    std::vector<GameObject*> owners_;
    std::map<std::string, std::vector<GameObject*>, std::less<>> tags_;
    std::uint64_t next_order_ = 1;
};

}  // namespace engine
