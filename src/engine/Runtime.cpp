/*
 * Builds one run's services so that later ones can use earlier ones, and takes them down again in
 * the destructor. A process-wide list holds the live runtimes, newest last; its last entry is what
 * current() returns, and the constructor and destructor keep the current storage in step with it.
 * Scene loads and unloads are passed on to the world systems here.
 */
#include "engine/Runtime.hpp"

#include <algorithm>

#include "engine/Printable.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/RunValue.hpp"
#include "engine/Scheduler.hpp"
#include "engine/Settings.hpp"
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
      frame_(*this),
      world_(*this),
      lifecycle_(*this),
      random_(options.seed),
      storage_(options.storage ? std::move(options.storage) : Storage::open_memory()),
      settings_(options.settings ? std::move(options.settings) : std::make_unique<Settings>()) {
    RunValueBase::reset_all();
    live_runtimes().push_back(this);
    set_current_storage(storage_.get());
    // The sink needs log_ and frame_ (for the time), both declared before storage_ and therefore
    // destroyed after it.
    storage_->set_error_sink([this](const std::string& text) { log_error(text); });
    scheduler_ = std::make_unique<Scheduler>(world_.objects());
    routines_ = std::make_unique<RoutineRunner>(*this);
    systems_ = world_systems::make_all(*this);
    scenes_ = std::make_unique<SceneManager>(*this, content_dir_);
    scenes_->load_seconds = settings_->number("loadSeconds");
    const int max_objects = settings_->integer("maxObjectsPerLoad");
    // Checked before the cast: a negative int turned into size_t would become an enormous limit,
    // so -1 would in effect remove the cap.
    if (max_objects >= 1) scenes_->library().max_objects = static_cast<std::size_t>(max_objects);
    else
        log_error("setting \"maxObjectsPerLoad\" is " + std::to_string(max_objects) + ": expected 1 or more; using " +
                  std::to_string(scenes_->library().max_objects));
}

Runtime::~Runtime() {
    // Objects are freed without running their hooks: the run is over.
    routines_.reset();
    frame_.clear();
    world_.free_all();
    // The scene manager goes before the systems, which are then popped one by one from the back of
    // their list.
    scenes_.reset();
    while (!systems_.empty()) systems_.pop_back();
    auto& list = live_runtimes();
    // Erased by value because runtimes need not die newest first: with A then B alive, destroying
    // A leaves B current.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    set_current_storage(list.empty() ? nullptr : &list.back()->storage());
}

void Runtime::unload_scene_objects(int scene_handle) {
    world_.end_scene_objects(scene_handle);
    for (auto& system : systems_) system->scene_unloaded(scene_handle);
}

void Runtime::scene_placed(int scene_handle) {
    for (auto& system : systems_) system->scene_loaded(scene_handle);
}

void Runtime::open_url(std::string_view url) {
    device_.opened_links.emplace_back(url);
    log("open link: " + printable(url));  // a link from the settings may hold any bytes
}

}  // namespace engine
