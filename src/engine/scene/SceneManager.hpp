// SceneManager: the scene catalogue, the active scene and scene changes.
//
// The catalogue (content/scenes/catalogue.json) lists scene names in build order; the first is
// the scene a run starts in. Each name maps to content/scenes/NAME.json.
//
// Rules:
// - load_scene(name) replaces the active scene at the end of the current frame (step 7): every
//   object of the old scene is disabled and destroyed, then the new scene's objects are built and
//   placed (awake/on_enable now, start in the next frame). Objects kept across scenes stay.
// - load_scene_async(name) reads the file at once and then takes `load_seconds` of real time
//   (a setting, simulated) before it is ready. While allow_scene_activation is false a ready load
//   waits with progress 0.9; once allowed and ready, the scene replaces the active one at the end
//   of that frame and is_done() reads true from then on.
// - A scene that is missing or whose data has an error is refused: the error is logged (file,
//   JSON pointer, what was expected), the active scene stays, and an async handle reads failed().
// - A later change replaces an earlier one: a direct change replaces every background load asked
//   for before it, and a background load that activates replaces the ones asked for before it.
//   A replaced load never activates and reads failed().
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Runtime;
class SceneLibrary;
class GameObject;

class AsyncLoad {
public:
    const std::string& scene() const { return scene_; }
    bool is_done() const { return done_; }
    bool failed() const { return failed_; }
    // 0 to 0.9 while loading; 0.9 while ready and held; 1 once done.
    float progress() const;
    bool allow_scene_activation() const { return allow_; }
    void set_allow_scene_activation(bool allow) { allow_ = allow; }

protected:
    // Made and advanced by the scene manager only (a type of its own derived from this one);
    // a holder reads the load and may only allow or hold its activation.
    AsyncLoad() = default;

    std::string scene_;
    double started_ = 0;   // real time
    double duration_ = 0;  // real seconds
    double now_ = 0;       // real time last seen
    bool allow_ = true;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    SceneManager(Runtime& runtime, std::filesystem::path content_dir);
    ~SceneManager();

    const std::vector<std::string>& catalogue() const { return catalogue_; }
    bool has_scene(std::string_view name) const;
    const std::string& active_scene() const { return active_name_; }
    int active_handle() const { return active_handle_; }

    // Loads a scene at once (used at start-up, before the first frame). False, with the error
    // logged, when the scene is missing or bad.
    bool load_now(std::string_view name);
    // Replaces the active scene at the end of this frame. False (error logged) for an unknown name.
    bool load_scene(std::string_view name);
    std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
    void reload_active_scene() { load_scene(active_name_); }

    double load_seconds = 0.5;  // simulated background load time, real seconds

    SceneLibrary& library() { return *library_; }
    // Takes `library` (a fresh one, whose files were read and checked) in place of the current
    // one, with its catalogue: what every later build reads. Throws SceneDataError for a bad
    // catalogue, keeping the current library.
    void use_library(std::unique_ptr<SceneLibrary> library);
    // Called by the runtime at the end of each frame.
    void end_of_frame();

private:
    struct Load;
    bool activate(const std::string& name);

    Runtime& runtime_;
    std::unique_ptr<SceneLibrary> library_;
    std::vector<std::string> catalogue_;
    std::string active_name_;
    int active_handle_ = 1;
    int next_handle_ = 2;
    std::string pending_;  // direct load requested this frame
    std::vector<std::shared_ptr<Load>> loads_;
};

}  // namespace engine
