// SceneLibrary: reads scene and template files and builds their objects.
//
// Files (docs/scene-format.md has the full description and examples):
//   CONTENT/scenes/catalogue.json   {"format": 1, "scenes": ["Splash", "Menu", ...]}
//   CONTENT/scenes/NAME.json        {"format": 1, "scene": "NAME", "extends": "BASE" (optional),
//                                     "objects": [...], "remove": [...], "overrides": [...]}
//   CONTENT/templates/NAME.json     {"format": 1, "template": "NAME", "object": {...}}
// An object:
//   {"name": "Player", "tag": "Player", "layer": "Water" or 4, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//    "components": [{"type": "BoxCollider", <field>: <value>, ...}], "children": [...],
//    "template": "NAME"}
//   With "template" the object is an instance of that template: its other keys apply to the
//   instance's root ("name" may be left out), its "components" override the template's components
//   by type, and its "children" are added to the template's.
// References: "Canvas/LevelSelect/Level7" is an object by its path from the scene's roots;
// "path#Type" a component on it (that registered type or a subtype). Paths in a template file
// start with the name of the template's root object, as written in that file.
// Event bindings: [{"target": "Canvas/Notice#Text", "op": "SetText", "arg": "Hi"}, ...].
//
// Loading, in order:
//   1. parse: every file is read once and kept (a second build of a scene reads nothing); a scene
//      written as expected is read as a stream, composed as it is read and kept as its text,
//      until a second build parses it into a document; templates, any other file and any file
//      with a fault are parsed into documents; keys
//      written twice, nesting deeper than max_depth and a format newer than format_version are
//      errors here; an older format would be migrated here, in one place
//   2. compose: the file's objects, its base scene first ("extends", applied as: the base's
//      objects, minus "remove", plus "objects", then "overrides"), templates expanded; more than
//      max_objects objects (removed ones included) is an error here, before anything is built
//   3. build: objects made unplaced (Runtime::make_unplaced, no hook runs), components added and
//      their fields read
//   4. resolve: every reference and binding, now that every object exists
// Any error stops the load with a SceneDataError naming file, JSON pointer and what was expected;
// objects already made are discarded, so a failed load leaves nothing behind.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/SceneDataError.hpp"

namespace engine {

class GameObject;
class Runtime;
class SceneBuild;

// A parsed file, checked and migrated to the current format. Kept for the library's lifetime.
struct SceneDocument {
    std::string file;  // "Level7.json", for messages
    nlohmann::json root;
};

// What one build reads through: the library's parsed files and where they live. The library
// hands itself to each build it runs as this (a private base, so nothing else reaches it).
class SceneFiles {
public:
    enum class Kind { Scene, Template };
    // The document for a name; null when no such file exists. Throws SceneDataError for a file
    // that exists but cannot be used.
    virtual const SceneDocument* document(Kind kind, std::string_view name) = 0;
    // A scene file's text, read once and kept (padded for the stream reader) until the file is
    // parsed into a document; null for a template, or a scene already parsed, missing or unreadable
    // (document() then says why). For a `build`, null also once a build has had it: a scene built
    // again is parsed into a document and kept, which later builds compose from without reading.
    virtual const std::string* text(Kind kind, std::string_view name, bool build) = 0;
    virtual std::filesystem::path folder(Kind kind) const = 0;
    virtual std::size_t object_limit() const = 0;  // max_objects

protected:
    SceneFiles() = default;
    ~SceneFiles() = default;
    SceneFiles(const SceneFiles&) = default;
    SceneFiles& operator=(const SceneFiles&) = default;
};

class SceneLibrary final : private SceneFiles {
public:
    static constexpr int format_version = 1;       // the newest format this loader reads
    static constexpr std::size_t max_depth = 128;  // containers nested in one file
    // Objects one build (a scene, or one instance of a template) may compose, templates expanded;
    // one more stops the load with an error before it is built. The runtime sets it from the
    // setting "maxObjectsPerLoad".
    std::size_t max_objects = 200000;

    // content_dir holds scenes/ and templates/; empty: a library with no files.
    explicit SceneLibrary(std::filesystem::path content_dir);
    ~SceneLibrary();
    SceneLibrary(const SceneLibrary&) = delete;
    SceneLibrary& operator=(const SceneLibrary&) = delete;

    // Scene names in build order, from scenes/catalogue.json; empty when content_dir is empty or
    // has no catalogue. Throws SceneDataError for a bad catalogue or one naming a missing file.
    std::vector<std::string> catalogue();
    // True when scenes/NAME.json exists (or was read already). Names are plain file names:
    // one with a path separator or a leading dot names no scene.
    bool has_scene(std::string_view name);

    // Builds the scene's objects in `runtime`, unplaced (no hook has run) and with every reference
    // resolved; returns the root objects in file order. The caller places them (Runtime::place).
    // Throws SceneDataError; on error nothing built is left in the runtime.
    std::vector<GameObject*> build_scene(Runtime& runtime, std::string_view name, int scene_handle);
    // Builds one object tree from templates/NAME.json under `parent` (null: a root), unplaced;
    // returns its root. Throws SceneDataError, leaving nothing behind.
    GameObject* build_template(Runtime& runtime, std::string_view name, GameObject* parent, int scene_handle);
    // Everything a build checks (syntax, format, types, fields, values, references, bindings),
    // without making objects. Throws SceneDataError.
    void check_scene(std::string_view name);
    void check_template(std::string_view name);

    // Files read and parsed so far; a file read from the cache does not count again.
    std::size_t files_parsed() const { return files_parsed_; }
    const std::filesystem::path& content_dir() const { return content_dir_; }

private:
    const SceneDocument* document(Kind kind, std::string_view name) override;
    const std::string* text(Kind kind, std::string_view name, bool build) override;
    std::filesystem::path folder(Kind kind) const override;
    std::size_t object_limit() const override { return max_objects; }
    std::filesystem::path file_path(Kind kind, std::string_view name) const;

    std::filesystem::path content_dir_;
    std::unordered_map<std::string, std::unique_ptr<SceneDocument>> scenes_;
    std::unordered_map<std::string, std::unique_ptr<SceneDocument>> templates_;
    struct KeptText {
        std::string text;
        bool built = false;  // a build has read it
    };
    std::unordered_map<std::string, KeptText> texts_;  // scenes read but not parsed into documents
    std::optional<std::vector<std::string>> catalogue_;
    // The build of the last instance, kept so that the next one reuses its room; taken while an
    // instance is built, so a build started meanwhile gets its own.
    std::unique_ptr<SceneBuild> kept_build_;
    std::size_t files_parsed_ = 0;
};

}  // namespace engine
