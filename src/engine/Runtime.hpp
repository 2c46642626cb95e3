// Runtime: owns the world of one run and advances it frame by frame.
//
// One frame, Runtime::step(real_seconds), in this order (pinned by tests/engine/frame_test):
//   1. real time advances by real_seconds; the scaled frame time is real_seconds × time scale,
//      and game time advances by it
//   2. start() of components that became enabled and active since the last frame
//   3. fixed steps of 0.02 s of scaled time, from an accumulator: fixed_update(), then each world
//      system's fixed step (physics: integration, then trigger and collision callbacks); none
//      while the time scale is 0
//   4. update(), then each world system's frame (WorldSystem.hpp)
//   5. scheduled calls that are due (scaled clock, then real clock), then routines whose wait is over
//   6. late_update(), then each world system's late frame
//   7. end of frame: input ages; requested destructions run on_disable/on_destroy and free the
//      objects; then a requested scene change replaces the active scene
// Everything runs on the caller's thread; nothing happens between steps.
//
// Objects: create_object() and instantiate() place a new object at once (awake/on_enable run now,
// start in the next frame; engine/Lifecycle.hpp has the whole order of activation and ending).
// destroy() is deferred: the object reads as gone at once and is freed at the end of the frame (or
// after `delay` seconds of game time). Freeing n objects or components at once costs one sweep
// of each shared list, so bulk destruction, discarding and scene unloads are linear in their work.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/ComponentCast.hpp"
#include "engine/Device.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Lifecycle.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Settings.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {

class Physics;
class SceneManager;
class Scheduler;
class RoutineRunner;

struct RuntimeOptions {
    std::filesystem::path content_dir;    // holds scenes/ and templates/; empty: no scene files
    std::uint64_t seed = 0;
    std::unique_ptr<Storage> storage;     // null: a fresh in-memory store
    std::unique_ptr<Settings> settings;   // null: every setting at its default
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The most recently made runtime that is still alive (static facades reach the world here).
    static Runtime* current();

    // --- Frames and time ------------------------------------------------------------------------
    void step(double real_seconds);
    static constexpr double fixed_delta = 0.02;
    double delta_time() const { return in_fixed_ ? fixed_delta * (time_scale_ > 0 ? 1.0 : 0.0) : delta_; }
    double unscaled_delta_time() const { return unscaled_delta_; }
    double time() const { return time_; }            // scaled game time since the run began
    double real_time() const { return real_time_; }  // real seconds since the run began
    double time_scale() const { return time_scale_; }
    void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frame_count() const { return frame_; }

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

    // --- Services -----------------------------------------------------------------------------
    SceneManager& scenes() { return *scenes_; }
    // The runtime's instance of a registered world system (WorldSystem.hpp). A type that is not
    // a world system does not compile; one never registered stops the program with its name.
    template <class T> T& system() const {
        static_assert(std::is_base_of_v<WorldSystem, T>, "system<T>(): T is not a WorldSystem");
        const std::size_t index = world_systems::Slot<T>::index;
        if (index >= systems_.size()) [[unlikely]]
            world_systems::not_registered(typeid(T));
        return static_cast<T&>(*systems_[index]);
    }
    const std::vector<std::unique_ptr<WorldSystem>>& systems() const { return systems_; }
    Physics& physics() { return *physics_; }
    Storage& storage() { return *storage_; }
    Settings& settings() { return *settings_; }
    Device& device() { return device_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Scheduler& scheduler() { return *scheduler_; }
    RoutineRunner& routines() { return *routines_; }
    const std::filesystem::path& content_dir() const { return content_dir_; }

    // Opens a link: recorded in device().opened_links and logged, never passed to a shell.
    void open_url(std::string_view url);
    void log(std::string_view text) { log_.write(LogLevel::Info, time_, text); }
    void log_error(std::string_view text) { log_.write(LogLevel::Error, time_, text); }

    // --- For the scene builder ---------------------------------------------------------------------
    // An object not yet placed in the world: no lifecycle hook runs until place() is called.
    GameObject* make_unplaced(std::string name, GameObject* parent, int scene_handle);
    void place(const std::vector<GameObject*>& roots);   // activation lifecycle, in order
    void discard(const std::vector<GameObject*>& roots); // frees unplaced objects, no hooks
    // Ends every object of the scene (hooks run), at once. Used by the scene manager.
    void unload_scene_objects(int scene_handle);
    // Tells the world systems that scene h's objects were placed (called by the scene manager).
    void scene_placed(int scene_handle);

private:
    friend class GameObject;
    friend class Component;

    void register_component(Component* component);
    Lifecycle& lifecycle() { return lifecycle_; }
    void reparent(GameObject& object, GameObject* parent);
    void set_scene_tree(GameObject& object, int scene_handle);
    // Calls a per-frame hook on the running components of its list, in creation order. Components
    // added meanwhile wait for the next frame; those found not to override the hook leave the list.
    template <class F> void for_running(int list, std::uint8_t skip_bit, F&& hook) {
        std::vector<Component*>& components = hook_lists_[list];
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components[i];
            if (!c->running_) continue;
            hook(c);
            if (c->skips_ & skip_bit) hook_lists_dirty_ = true;
        }
    }
    void compact_hook_lists();
    void request_destroy(GameObject& object);
    void request_destroy(Component& component);
    void flush_destroyed();
    void free_components(const std::vector<Component*>& batch);
    void detach_from_parents(const std::vector<GameObject*>& batch);
    // Takes the objects `gone` says out of every tag list (destroyed ones wait there, skipped by
    // the lookups, until the sweep at the end of the frame).
    template <class Gone> void sweep_tags(Gone&& gone);
    void tag_changed(GameObject& object, const std::string& old_tag);
    void untag(GameObject& object, std::string_view tag);

    std::filesystem::path content_dir_;
    ObjectTable objects_;
    Lifecycle lifecycle_;  // every activation hook runs there (Lifecycle.hpp has the order)
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;
    std::vector<Component*> hook_lists_[3];  // fixed_update, update, late_update
    bool hook_lists_dirty_ = false;
    std::vector<DelayedDestroy> delayed_destroys_;
    std::vector<GameObject*> destroy_queue_;
    std::vector<Component*> destroy_components_;
    std::map<std::string, std::vector<GameObject*>, std::less<>> tags_;
    std::uint64_t next_order_ = 1;

    double time_ = 0, real_time_ = 0, delta_ = 0, unscaled_delta_ = 0, time_scale_ = 1, fixed_acc_ = 0;
    bool in_fixed_ = false;
    std::uint64_t frame_ = 0;

    Device device_;
    Input input_;
    Random random_;
    Log log_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<RoutineRunner> routines_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    Physics* physics_ = nullptr;
    std::unique_ptr<SceneManager> scenes_;
    Runtime* previous_current_ = nullptr;
};

}  // namespace engine
