// Runtime: one run of the game. It owns the run's frame and clocks (Frame.hpp: the order of a
// frame), its objects (World.hpp: ownership, deferred destruction, tags, finding), the world
// systems (WorldSystem.hpp; reached with system<T>()), the scene manager and the run's services
// (store, settings, device, input, random numbers, log, scheduled calls, routines). The frame's and
// the world's methods are forwarded under the same names (`runtime.step(dt)`,
// `runtime.find("Player")`); their rules are in those two headers.
#pragma once

#include <span>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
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
#include "engine/Frame.hpp"
#include "engine/GameObject.hpp"
#include "engine/Input.hpp"
#include "engine/Lifecycle.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Settings.hpp"
#include "engine/World.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {

class SceneManager;
class Scheduler;
class RoutineRunner;

struct RuntimeOptions {
    std::filesystem::path content_dir;  // holds scenes/ and templates/; empty: no scene files
    std::uint64_t seed = 0;
    std::unique_ptr<Storage> storage;    // null: a fresh in-memory store
    std::unique_ptr<Settings> settings;  // null: every setting at its default
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The most recently made runtime that is still alive (static facades reach the world here).
    static Runtime* current();

    Frame& frame() { return frame_; }
    const Frame& frame() const { return frame_; }
    World& world() { return world_; }
    const World& world() const { return world_; }

    // --- Frames and time (Frame.hpp) --------------------------------------------------------------
    void step(double real_seconds) { frame_.step(real_seconds); }
    static constexpr double fixed_delta = Frame::fixed_delta;
    double delta_time() const { return frame_.delta_time(); }
    double unscaled_delta_time() const { return frame_.unscaled_delta_time(); }
    double time() const { return frame_.time(); }
    double real_time() const { return frame_.real_time(); }
    double time_scale() const { return frame_.time_scale(); }
    void set_time_scale(double scale) { frame_.set_time_scale(scale); }
    std::uint64_t frame_count() const { return frame_.frame_count(); }

    // --- Objects and finding (World.hpp) ----------------------------------------------------------
    GameObject* create_object(std::string name, GameObject* parent = nullptr) {
        return world_.create_object(std::move(name), parent);
    }
    GameObject* instantiate(std::string_view template_name, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0), GameObject* parent = nullptr) {
        return world_.instantiate(template_name, position, rotation, parent);
    }
    void destroy(GameObject* object, double delay = 0.0) { world_.destroy(object, delay); }
    void destroy(Component* component) { world_.destroy(component); }
    void keep_across_scenes(GameObject* object) { world_.keep_across_scenes(object); }
    using DelayedDestroy = World::DelayedDestroy;
    const std::vector<DelayedDestroy>& delayed_destroys() const { return world_.delayed_destroys(); }
    ObjectTable& objects() { return world_.objects(); }
    const ObjectTable& objects() const { return world_.objects(); }
    template <class T> T* find_object_of_type(bool include_inactive = false) const {
        return world_.find_object_of_type<T>(include_inactive);
    }
    template <class T> std::vector<T*> find_objects_of_type(bool include_inactive = false) const {
        return world_.find_objects_of_type<T>(include_inactive);
    }
    Component* find_component(std::string_view type_name) const { return world_.find_component(type_name); }
    std::vector<GameObject*> find_objects_with_tag(std::string_view tag) const {
        return world_.find_objects_with_tag(tag);
    }
    void find_objects_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
        world_.find_objects_with_tag(tag, out);
    }
    GameObject* find_with_tag(std::string_view tag) const { return world_.find_with_tag(tag); }
    GameObject* find_nearest_with_tag(std::string_view tag, const glm::vec3& from) const {
        return world_.find_nearest_with_tag(tag, from);
    }
    std::size_t count_with_tag(std::string_view tag) const { return world_.count_with_tag(tag); }
    GameObject* find_path(std::string_view path) const { return world_.find_path(path); }
    GameObject* find(std::string_view name_or_path) const { return world_.find(name_or_path); }
    std::vector<GameObject*> roots() const { return world_.roots(); }

    // --- World systems and services -----------------------------------------------------------------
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
    SceneManager& scenes() { return *scenes_; }
    Storage& storage() { return *storage_; }
    Settings& settings() { return *settings_; }
    Device& device() { return device_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    Scheduler& scheduler() { return *scheduler_; }
    RoutineRunner& routines() { return *routines_; }
    Lifecycle& lifecycle() { return lifecycle_; }  // every activation hook runs there (Lifecycle.hpp)
    const std::filesystem::path& content_dir() const { return content_dir_; }

    // Opens a link: recorded in device().opened_links and logged, never passed to a shell.
    void open_url(std::string_view url);
    void log(std::string_view text) { log_.write(LogLevel::Info, time(), text); }
    void log_error(std::string_view text) { log_.write(LogLevel::Error, time(), text); }

    // --- For the scene builder and the scene manager ------------------------------------------------
    GameObject* make_unplaced(std::string name, GameObject* parent, int scene_handle) {
        return world_.make_unplaced(std::move(name), parent, scene_handle);
    }
    void place(std::span<GameObject* const> roots) { world_.place(roots); }
    void place(std::initializer_list<GameObject*> roots) { world_.place(std::span(roots.begin(), roots.size())); }
    void discard(const std::vector<GameObject*>& roots) { world_.discard(roots); }
    // Ends every object of the scene (hooks run), at once, then tells the world systems.
    void unload_scene_objects(int scene_handle);
    // Tells the world systems that scene h's objects were placed.
    void scene_placed(int scene_handle);

private:
    std::filesystem::path content_dir_;
    Frame frame_;
    World world_;
    Lifecycle lifecycle_;
    Device device_;
    Input input_;
    Random random_;
    Log log_;
    std::unique_ptr<Storage> storage_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<RoutineRunner> routines_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;
    std::unique_ptr<SceneManager> scenes_;
};

}  // namespace engine
