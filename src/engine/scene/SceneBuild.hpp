// SceneBuild: one load of a scene or a template, from parsed documents to unplaced objects.
//
// Design note. A load needs the whole picture before it makes anything: an extending scene edits
// its base, an instance edits its template, and references may point anywhere in the result. So a
// load composes first, on plain data:
//   - a Node per object (name, tag, layer, transform, children), its components as ComponentSpecs
//     that point at the JSON entry declaring them plus the later entries overriding single fields
//     (the last one for a key wins, so every field is read exactly once, from the file that set it);
//   - positions in the files as Where: a file and a run of pointer steps kept in one arena, so a
//     field read or a deferred reference costs no string until there is an error to report;
//   - a Scope per file that references are read in: the scene's roots, or a template's root.
// Then it builds (objects in scene order, components, fields) and last resolves what was deferred
// (references, bindings), each with the file, pointer and scope it was read with.
// Checking runs the same steps with detached components and no objects, so it sees every error a
// build would. A scene's first build (and any check) composes straight from its text instead
// (streamed_scene, SceneStream.cpp): the same nodes, with the scene file's own component fields
// kept as small values (a Bag) rather than pointed at in a document, its base and templates read
// as documents; what that reader leaves alone, and any fault, goes to the document reader, which
// names it. Internal to the scene loader; use SceneLibrary.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Registry.hpp"
#include "engine/scene/JsonReader.hpp"
#include "engine/scene/SceneLibrary.hpp"

namespace engine {

class SceneBuild final : public DataContext {
public:
    // With a null runtime the build only checks: no object is made.
    SceneBuild(SceneFiles& library, Runtime* runtime, int scene_handle);
    ~SceneBuild() override;

    // Forgets the last build, keeping the room its lists took, so the next one (an instantiate
    // after another) allocates nothing for its own bookkeeping.
    void restart(Runtime* runtime, int scene_handle);

    // Each may be called once per SceneBuild (or restart); both throw SceneDataError, leaving
    // nothing built.
    std::vector<GameObject*> scene(std::string_view name);
    // The scene read straight from its text, its objects composed as the text is read, then built:
    // no document of the file is made. Empty (nothing left built) when the file needs the full
    // reader above: it was built before, has a key, value or order this reader leaves to it, or
    // is wrong in any way (the full reader then says how).
    std::optional<std::vector<GameObject*>> streamed_scene(std::string_view name);
    GameObject* instance(std::string_view template_name, GameObject* parent);  // null when checking

    [[noreturn]] void fail(std::string_view expected, const Json& got) override;
    [[noreturn]] void fail_text(std::string_view message) override;
    void enter(std::string_view key) override;
    void enter(std::size_t index) override;
    void leave() override;
    void defer(std::function<void(DataContext&)> resolve) override;
    GameObject* object_at(std::string_view path) override;
    bool components_at(std::string_view path, std::vector<Component*>& out) override;

private:
    struct Node;
    struct Where {
        std::uint32_t file = 0;
        std::uint32_t begin = 0, end = 0;  // pointer steps in saved_
    };
    struct Scope {
        Node* root = nullptr;        // null: paths start at the scene's roots
        std::string_view root_name;  // a template's root, the first step of its paths
        void reset() { *this = Scope{}; }
    };
    struct FieldSource {
        std::string_view key;
        const Json* value;
        Where where;  // the component entry the field is written in
        const Scope* scope;
    };
    // A component entry's fields as read from a text: a run of streamed_fields_, by key in the
    // order a document keeps them.
    struct Bag {
        std::uint32_t begin = 0, end = 0;
    };
    struct ComponentSpec {
        const TypeInfo* type;
        const Json* data;  // the entry that declares the component (null: its fields are in `bag`)
        Where where;
        const Scope* scope;
        std::vector<FieldSource> overrides;  // one per key, in the order first overridden
        Component* built = nullptr;
        std::unique_ptr<Component> detached;  // while only checking
        Bag bag{};                            // when `data` is null
    };
    struct Node {
        std::string_view name;
        std::string_view tag;  // empty: untagged
        int layer = 0;
        bool active = true;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        Node* parent = nullptr;
        std::vector<Node*> children;
        std::vector<ComponentSpec> components;
        GameObject* object = nullptr;
        void reset() {  // a fresh node that keeps its lists' room
            std::vector<Node*> kept_children = std::move(children);
            std::vector<ComponentSpec> kept_components = std::move(components);
            *this = Node{};
            kept_children.clear();
            kept_components.clear();
            children = std::move(kept_children);
            components = std::move(kept_components);
        }
    };
    // Elements that stay put while more are added (nodes and scopes point at each other);
    // clear() keeps every one made, to be reset and handed out again by the next build.
    template <class T> class Kept {
    public:
        T& emplace_back() {
            if (used_ == items_.size()) items_.push_back(std::make_unique<T>());
            else items_[used_]->reset();
            return *items_[used_++];
        }
        std::size_t size() const { return used_; }
        void clear() { used_ = 0; }

    private:
        std::vector<std::unique_ptr<T>> items_;
        std::size_t used_ = 0;
    };
    struct Deferred {
        Where where;
        const Scope* scope;
        std::function<void(DataContext&)> resolve;
    };
    enum class Keys { Object, Instance, Override };
    class InFile;
    class Stream;
    struct Unstreamable {};  // thrown while streaming where the full reader must take over

    // Compose.
    void compose_scene(const SceneDocument& doc, std::string_view name, std::vector<std::string_view>& chain);
    void edit_scene(std::string_view list, const Json& entry);
    void compose_base(const Json& extends, std::vector<std::string_view>& chain);
    Node* compose_object(const Json& value, const Scope* scope);
    Node* compose_template(std::string_view name, bool top);
    void apply_keys(Node& node, const Json& value, Keys keys, const Scope* scope);
    void add_component(Node& node, const Json& entry, const Scope* scope);
    void override_component(Node& node, const Json& entry, const Scope* scope);
    const TypeInfo& component_type(const Json& entry);
    int read_layer(const Json& value);
    glm::vec3 read_scale(const Json& value);
    Node& override_target(const Json& path);
    void detach(Node& node);

    // Build and resolve.
    void build(GameObject* parent);
    void make(Node& node, GameObject* parent, bool root);
    void read_fields(ComponentSpec& spec);
    void resolve_all();

    // Paths and places.
    Node* find_node(std::string_view path, const Scope& scope);
    Node* find_root(std::string_view name);
    Node* find_child(Node& parent, std::string_view name);
    std::string missing_text(std::string_view path, const Scope& scope);
    static std::string node_path(const Node& node);
    Where save_where();
    void restore(const Where& where);
    std::uint32_t file_index(const SceneDocument& doc);
    std::string folder(SceneFiles::Kind kind) const;

    SceneFiles& library_;
    Runtime* runtime_;
    int scene_handle_;
    std::string load_name_;  // "scene \"Level7\"", for messages

    std::vector<const SceneDocument*> files_;
    std::uint32_t file_ = 0;
    std::vector<PointerStep> path_;  // the pointer of what is being read
    // The pointers of the files being read around the current one (InFile), kept with their room.
    std::vector<std::vector<PointerStep>> outer_paths_;
    std::size_t outer_depth_ = 0;
    std::vector<PointerStep> saved_;  // arena of Where runs

    Kept<Node> nodes_;
    Kept<Scope> scopes_;
    const Scope* scene_scope_ = nullptr;
    const Scope* scope_ = nullptr;  // paths read now are in this scope
    std::vector<Node*> roots_;
    std::vector<std::string_view> template_chain_;
    std::unordered_map<std::string_view, Node*> root_index_;  // built when resolving many roots
    std::unordered_map<const Node*, std::unordered_map<std::string_view, Node*>> child_index_;  // likewise, children

    bool streaming_ = false;
    std::deque<std::pair<std::string_view, Json>> streamed_fields_;  // stays put: overrides point into it

    std::vector<Deferred> deferred_;
    bool resolving_ = false;
    std::vector<GameObject*> built_;  // roots made so far, discarded on error
};

}  // namespace engine
