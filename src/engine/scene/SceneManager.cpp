/*
 * Holds the catalogue and the active scene, and swaps scenes through one path, activate().
 * load_scene() only records a name and load_scene_async() checks the file and queues a load;
 * end_of_frame() later picks at most one of them to activate, while load_now() activates at once.
 * A direct request goes before the queued loads.
 */
#include "engine/scene/SceneManager.hpp"

#include <algorithm>

#include "engine/Runtime.hpp"
#include "engine/scene/SceneLibrary.hpp"

namespace engine {

float AsyncLoad::progress() const {
    if (done_) return 1.0f;
    // Without a duration there is nothing to divide by, so the load reads as ready and held.
    if (duration_ <= 0) return 0.9f;
    // With a duration of 0.5, 0.25 seconds elapsed gives 0.5 * 0.9 = 0.45. now_ moves only in
    // end_of_frame(), so the value is steady within a frame.
    return static_cast<float>(std::min(1.0, (now_ - started_) / duration_) * 0.9);
}

// The manager's own view of a load: the state a holder only reads.
struct SceneManager::Load final : AsyncLoad {
    using AsyncLoad::allow_;
    using AsyncLoad::done_;
    using AsyncLoad::duration_;
    using AsyncLoad::failed_;
    using AsyncLoad::now_;
    using AsyncLoad::scene_;
    using AsyncLoad::started_;
};

SceneManager::SceneManager(Runtime& runtime, std::filesystem::path content_dir)
    : runtime_(runtime), library_(std::make_unique<SceneLibrary>(std::move(content_dir))) {
    try {
        // If this throws, the manager still exists but its catalogue is empty, so has_scene()
        // refuses every name.
        catalogue_ = library_->catalogue();
    } catch (const std::exception& e) {
        runtime_.log_error(e.what());
    }
}

SceneManager::~SceneManager() = default;

void SceneManager::use_library(std::unique_ptr<SceneLibrary> library) {
    // Read before either member changes, so a throw here leaves the old library and catalogue
    // paired.
    std::vector<std::string> catalogue = library->catalogue();
    library_ = std::move(library);
    catalogue_ = std::move(catalogue);
}

bool SceneManager::has_scene(std::string_view name) const {
    return std::find(catalogue_.begin(), catalogue_.end(), name) != catalogue_.end();
}

bool SceneManager::activate(const std::string& name) {
    const int handle = next_handle_++;
    std::vector<GameObject*> roots;
    try {
        roots = library_->build_scene(runtime_, name, handle);
    } catch (const std::exception& e) {
        runtime_.log_error(e.what());
        return false;
    }
    // Only after the build succeeded: a failure above returns with the old scene untouched. Both
    // scenes exist briefly, told apart by their handles.
    runtime_.unload_scene_objects(active_handle_);
    active_handle_ = handle;
    active_name_ = name;
    runtime_.place(roots);
    runtime_.scene_placed(handle);
    return true;
}

bool SceneManager::load_now(std::string_view name) {
    if (!has_scene(name)) {
        runtime_.log_error("no scene named '" + std::string(name) + "' in the catalogue");
        return false;
    }
    return activate(std::string(name));
}

bool SceneManager::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        runtime_.log_error("no scene named '" + std::string(name) + "' in the catalogue");
        return false;
    }
    pending_ = name;
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::load_scene_async(std::string_view name) {
    auto load = std::make_shared<Load>();
    load->scene_ = name;
    load->started_ = load->now_ = runtime_.real_time();
    load->duration_ = load_seconds;
    if (!has_scene(name)) {
        runtime_.log_error("no scene named '" + std::string(name) + "' in the catalogue");
        load->failed_ = true;
        return load;
    }
    try {
        library_->check_scene(name);  // reads and checks the file now; objects are built on activation
    } catch (const std::exception& e) {
        runtime_.log_error(e.what());
        load->failed_ = true;
        return load;
    }
    loads_.push_back(load);
    return load;
}

void SceneManager::end_of_frame() {
    const double now = runtime_.real_time();
    for (auto& load : loads_) load->now_ = now;
    if (!pending_.empty()) {
        // A direct change replaces every background load asked for before it.
        std::string name = std::move(pending_);
        // Cleared before activate(), so a load_scene() call made by a hook during placing is kept
        // for the next frame.
        pending_.clear();
        for (auto& load : loads_) load->failed_ = true;
        loads_.clear();
        activate(name);
        return;
    }
    // The latest request that is ready and allowed wins; the ones asked for before it are replaced.
    auto ready = std::find_if(loads_.rbegin(), loads_.rend(), [now](const std::shared_ptr<Load>& l) {
        // The small tolerance lets a load whose elapsed time rounds just under its duration count
        // as ready.
        return l->allow_ && now - l->started_ + 1e-9 >= l->duration_;
    });
    if (ready != loads_.rend()) {
        const std::shared_ptr<Load> load = *ready;
        // With loads A, B, C and B the latest ready, base() points at C: A fails, B activates, C
        // stays queued.
        const auto first_later = ready.base();  // the loads asked for after it stay
        for (auto it = loads_.begin(); it != first_later; ++it) (*it)->failed_ = (*it != load);
        // Erased before activating, as hooks may queue new loads and invalidate iterators; the
        // local pointer keeps the load alive.
        loads_.erase(loads_.begin(), first_later);
        if (activate(load->scene_)) load->done_ = true;
        else load->failed_ = true;
    }
    // A held load nobody can release any more is dropped.
    std::erase_if(loads_, [](const std::shared_ptr<Load>& l) { return l.use_count() == 1 && !l->allow_; });
}

}  // namespace engine
