/*
 * Turns scene and template JSON into game objects in three phases. Composing walks the documents
 * and grows a tree of nodes, applying base scenes, templates and overrides on the way; building
 * makes objects and components from that tree and reads their fields; resolving runs the lookups
 * that fields put off until the objects were there. The current file, path and scope are shared
 * state: they give errors their place and references their starting point, so work done later
 * saves them first and restores them before it runs. Nodes, component entries and path steps point
 * into the documents, which must stay loaded until the build ends. One build runs after
 * construction or a restart.
 */
#include "engine/scene/SceneBuild.hpp"

#include <algorithm>

#include "engine/Assert.hpp"
#include "engine/GameObject.hpp"
#include "engine/Runtime.hpp"
#include "engine/Transform.hpp"
#include "engine/physics/Layers.hpp"

namespace engine {

namespace {

// Quoted in the unknown-key error, so it must list the keys apply_keys accepts when it makes or
// instances an object.
constexpr const char* object_keys =
    "an object takes name, tag, layer, active, position, rotation, scale, "
    "components, children and template";
// No "name": references in the base are written with the names it gives, so a rename would break them.
constexpr const char* override_keys =
    "an override takes path, tag, layer, active, position, rotation, scale, "
    "components and children";

std::string in_quotes(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    return out.append(1, '"').append(text).append(1, '"');
}

// The value must already be known to be an object: get_ref throws the JSON library's own type
// error otherwise, without the file and pointer that fail() gives.
const Json::object_t& members(const Json& value) { return value.get_ref<const Json::object_t&>(); }

// As with members(), callers test is_string() first.
const std::string& text_of(const Json& value) { return value.get_ref<const std::string&>(); }

}  // namespace

// Reads a file: errors name it, pointers start at its root; the outer file's place comes back after.
class SceneBuild::InFile {
public:
    // The outer path is swapped into a slot for its nesting depth, not copied, so path buffers are
    // reused from file to file. Opening a template from /objects/2/template parks those three
    // steps in the slot, and path_ starts empty for the template's root.
    InFile(SceneBuild& build, const SceneDocument& doc) : build_(build), file_(build.file_), scope_(build.scope_) {
        if (build_.outer_depth_ == build_.outer_paths_.size()) build_.outer_paths_.emplace_back();
        std::swap(build_.outer_paths_[build_.outer_depth_++], build_.path_);
        build_.path_.clear();
        build_.file_ = build_.file_index(doc);
    }
    // Runs on an exception too, so the depth count and the outer path come back however the file
    // was left. The inner path goes into the slot as leftovers, which the constructor clears after
    // its next swap.
    ~InFile() {
        build_.file_ = file_;
        std::swap(build_.outer_paths_[--build_.outer_depth_], build_.path_);
        build_.scope_ = scope_;
    }
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;

private:
    SceneBuild& build_;
    // The outer file's index and scope, held here for the destructor; the outer path waits in
    // outer_paths_.
    std::uint32_t file_;
    const Scope* scope_;
};

// The scene scope keeps no root node, which is how find_node knows to search roots_ instead of a
// template's tree.
SceneBuild::SceneBuild(SceneFiles& library, Runtime* runtime, int scene_handle)
    : library_(library), runtime_(runtime), scene_handle_(scene_handle) {
    scene_scope_ = scope_ = &scopes_.emplace_back();  // the scene's own: paths from its roots
}

SceneBuild::~SceneBuild() = default;

// Brings every per-build member back to its starting state, so one builder can serve many loads.
// outer_paths_ may keep old steps because InFile clears what it swaps in. A member added for a
// build has to be reset here as well.
void SceneBuild::restart(Runtime* runtime, int scene_handle) {
    STEPPE_ASSERT(outer_depth_ == 0, "a build restarts only between builds");
    runtime_ = runtime;
    scene_handle_ = scene_handle;
    load_name_.clear();
    files_.clear();
    file_ = 0;
    path_.clear();
    saved_.clear();
    nodes_.clear();
    scopes_.clear();
    // Clearing scopes_ left both pointers dangling, so a new scene scope is made at once.
    scene_scope_ = scope_ = &scopes_.emplace_back();
    roots_.clear();
    template_chain_.clear();
    root_index_.clear();
    child_index_.clear();
    streaming_ = false;
    streamed_fields_.clear();
    deferred_.clear();
    resolving_ = false;
    built_.clear();
}

// Gives back the root objects in the order they were made; the list is empty when there is no
// runtime, since make() then creates no objects.
std::vector<GameObject*> SceneBuild::scene(std::string_view name) {
    const SceneDocument* doc = library_.document(SceneFiles::Kind::Scene, name);
    if (!doc) throw_data_error(std::string(name) + ".json", "", "no such scene in " + folder(SceneFiles::Kind::Scene));
    load_name_ = "scene " + in_quotes(name);
    // The chain starts with the scene itself, so a scene that extends itself is already a cycle.
    std::vector<std::string_view> chain{name};
    compose_scene(*doc, name, chain);
    build(nullptr);
    return built_;
}

// Composes the template as the only root and builds it under `parent`. Without a runtime the
// result is null, though the data has still been read and checked.
GameObject* SceneBuild::instance(std::string_view template_name, GameObject* parent) {
    load_name_.assign("template \"").append(template_name).append(1, '"');
    roots_.push_back(compose_template(template_name, true));
    build(parent);
    return roots_.front()->object;
}

// --- Compose -------------------------------------------------------------------------------------

void SceneBuild::compose_scene(const SceneDocument& doc, std::string_view name, std::vector<std::string_view>& chain) {
    // From here errors name this file, and the caller's place returns when the method ends.
    InFile in(*this, doc);
    const Json* extends = nullptr;
    const Json* objects = nullptr;
    const Json* overrides = nullptr;
    const Json* remove = nullptr;
    bool named = false;
    // The loop only notes where each part is, because the order of keys in the object is not the
    // order of work: the base must be composed before any edit, and \"overrides\" sorts ahead of
    // \"remove\".
    for (const auto& [key, value] : members(doc.root)) {
        if (key == "format") continue;  // checked when the file was read
        if (key == "scene") {
            enter(key);
            if (!value.is_string() || text_of(value) != name) fail(in_quotes(name) + " (the file's name)", value);
            named = true;
            leave();
        } else if (key == "extends") {
            extends = &value;
        } else if (key == "objects") {
            objects = &value;
        } else if (key == "overrides") {
            overrides = &value;
        } else if (key == "remove") {
            remove = &value;
        } else {
            enter(key);
            fail_text("unknown key " + in_quotes(key) +
                      " (a scene file takes format, scene, extends, objects, remove and overrides)");
        }
    }
    if (!named) fail_text("missing key \"scene\"");
    if (extends) {
        enter("extends");
        // The base fills roots_ first, so the edits below find its objects there.
        compose_base(*extends, chain);
        leave();
    }
    // An extending file edits its base in a fixed order: remove, add, then override, so a file can
    // replace an object by removing it and adding its successor under the same name.
    for (const auto& [key, list] : {std::pair{"remove", remove}, {"objects", objects}, {"overrides", overrides}}) {
        if (!list) continue;
        enter(key);
        if (!list->is_array())
            fail(std::string_view(key) == "remove" ? "a list of object paths" : "a list of objects", *list);
        // Holds for an empty list as well: without a base, even \"remove\": [] is an error.
        if (!extends && std::string_view(key) != "objects")
            fail_text(in_quotes(key) + " needs \"extends\": there is no base scene to change");
        for (std::size_t i = 0; i < list->size(); ++i) {
            enter(i);
            edit_scene(key, (*list)[i]);
            leave();
        }
        leave();
    }
}

// One entry of a scene file's "remove", "objects" or "overrides" list, applied to the scene so far.
void SceneBuild::edit_scene(std::string_view list, const Json& entry) {
    if (list == "remove") {
        // Later entries already see the tree without this object, so its name is free for a
        // successor from \"objects\".
        detach(override_target(entry));
    } else if (list == "objects") {
        // Base and extending files share the scene scope, so a reference in one can reach objects
        // of the other.
        roots_.push_back(compose_object(entry, scene_scope_));
    } else {
        if (!entry.is_object()) fail("an override {\"path\": ...}", entry);
        // The path is looked up ahead of the other keys because they need the target node;
        // apply_keys then passes over \"path\".
        const auto path = entry.find("path");
        if (path == entry.end()) fail_text("missing key \"path\"");
        enter("path");
        Node& target = override_target(*path);
        leave();
        apply_keys(target, entry, Keys::Override, scene_scope_);
    }
}

// Follows \"extends\" depth first, so the deepest base is composed first and each file edits the
// result of the one below it.
void SceneBuild::compose_base(const Json& extends, std::vector<std::string_view>& chain) {
    if (!extends.is_string() || text_of(extends).empty()) fail("a scene name", extends);
    const std::string_view base = text_of(extends);
    // The chain holds the scenes now being composed. If A extends B and B extends A, the chain is
    // A, B when A turns up again, and the message reads \"A -> B -> A\".
    if (std::find(chain.begin(), chain.end(), base) != chain.end()) {
        std::string cycle;
        for (std::string_view n : chain) cycle.append(n).append(" -> ");
        fail_text("extends cycle: " + cycle.append(base));
    }
    const SceneDocument* doc = library_.document(SceneFiles::Kind::Scene, base);
    if (!doc) fail_text("no scene " + in_quotes(base) + " to extend in " + folder(SceneFiles::Kind::Scene));
    chain.push_back(base);
    compose_scene(*doc, base, chain);
    chain.pop_back();
}

// Returns a node that is not yet linked; the caller adds it to roots_ or to a parent's children.
// With a \"template\" key the template's tree is composed first and the entry's other keys are
// then laid over its root, so \"name\" is optional there.
SceneBuild::Node* SceneBuild::compose_object(const Json& value, const Scope* scope) {
    if (!value.is_object()) fail("an object {\"name\": ...}", value);
    const auto template_key = value.find("template");
    if (template_key != value.end()) {
        enter("template");
        if (!template_key->is_string() || text_of(*template_key).empty()) fail("a template name", *template_key);
        Node* root = compose_template(text_of(*template_key), false);
        leave();
        apply_keys(*root, value, Keys::Instance, scope);
        return root;
    }
    if (!value.contains("name")) fail_text("missing key \"name\"");
    // Templates instancing templates multiply: stop before the objects are made, not after.
    if (nodes_.size() >= library_.object_limit())
        fail_text("more than " + std::to_string(library_.object_limit()) + " objects in one load of " + load_name_ +
                  " (the limit is the setting \"maxObjectsPerLoad\")");
    // The reference and the returned pointer are held while children add more nodes, so nodes_
    // must be a container that does not move its elements when it grows.
    Node& node = nodes_.emplace_back();
    apply_keys(node, value, Keys::Object, scope);
    return &node;
}

// Composes a fresh copy of the template's tree for each use. `top` marks a template asked for by
// the caller, not by a file: no file is open then, so a missing one is reported under its own name
// instead of at a place in a document.
SceneBuild::Node* SceneBuild::compose_template(std::string_view name, bool top) {
    if (std::find(template_chain_.begin(), template_chain_.end(), name) != template_chain_.end()) {
        std::string cycle;
        for (std::string_view n : template_chain_) cycle.append(n).append(" -> ");
        fail_text("template cycle: " + cycle.append(name));
    }
    const SceneDocument* doc = library_.document(SceneFiles::Kind::Template, name);
    if (!doc && top)
        throw_data_error(std::string(name) + ".json", "", "no such template in " + folder(SceneFiles::Kind::Template));
    if (!doc) fail_text("no template " + in_quotes(name) + " in " + folder(SceneFiles::Kind::Template));
    // Covers the templates being composed, not those already finished, so using one template twice
    // side by side is no cycle.
    template_chain_.push_back(name);
    InFile in(*this, *doc);
    const Json* object = nullptr;
    bool named = false;
    for (const auto& [key, value] : members(doc->root)) {
        if (key == "format") continue;
        enter(key);
        if (key == "template") {
            if (!value.is_string() || text_of(value) != name) fail(in_quotes(name) + " (the file's name)", value);
            named = true;
        } else if (key == "object") {
            object = &value;
        } else {
            fail_text("unknown key " + in_quotes(key) + " (a template file takes format, template and object)");
        }
        leave();
    }
    if (!named) fail_text("missing key \"template\"");
    if (!object) fail_text("missing key \"object\"");
    // One scope per instance, so a reference inside the template finds the objects of its own copy
    // and not those of a sibling instance.
    Scope& scope = scopes_.emplace_back();
    enter("object");
    Node* root = compose_object(*object, &scope);
    leave();
    scope.root = root;
    // Taken before the instance's keys are applied. If the template's root is \"Guard\" and the
    // instance renames it \"Guard2\", the path \"Guard/Hand\" inside the template still resolves.
    scope.root_name = root->name;
    template_chain_.pop_back();
    return root;
}

// Writes the given keys onto the node and leaves the rest as it was, so an instance or override
// changes just what it mentions. `keys` says which kind of entry this is and so which keys are
// legal. `scope` is where references written in this entry start.
void SceneBuild::apply_keys(Node& node, const Json& value, Keys keys, const Scope* scope) {
    for (const auto& [key, v] : members(value)) {
        enter(key);
        if (key == "name" && keys != Keys::Override) {
            if (!v.is_string() || text_of(v).empty()) fail("a name", v);
            // Paths are split at '/', so an object with one in its name could not be reached by
            // find_node.
            if (text_of(v).find('/') != std::string::npos) fail("a name without '/'", v);
            node.name = text_of(v);
        } else if (key == "tag") {
            if (!v.is_string() || text_of(v).empty()) fail("a tag", v);
            node.tag = text_of(v);
        } else if (key == "layer") {
            node.layer = read_layer(v);
        } else if (key == "active") {
            if (!v.is_boolean()) fail("true or false", v);
            node.active = v.get<bool>();
        } else if (key == "position") {
            FieldTraits<glm::vec3>::read(node.position, v, *this);
        } else if (key == "rotation") {
            FieldTraits<glm::quat>::read(node.rotation, v, *this);
        } else if (key == "scale") {
            node.scale = read_scale(v);
        } else if (key == "components") {
            if (!v.is_array()) fail("a list of components", v);
            for (std::size_t i = 0; i < v.size(); ++i) {
                enter(i);
                // Only a plain object adds components; an instance or override changes those
                // already there.
                if (keys == Keys::Object) add_component(node, v[i], scope);
                else override_component(node, v[i], scope);
                leave();
            }
        } else if (key == "children") {
            if (!v.is_array()) fail("a list of objects", v);
            for (std::size_t i = 0; i < v.size(); ++i) {
                enter(i);
                // Children are appended in all three cases, so an instance or override adds to the
                // list. A child made from a template keeps that template's scope for its own
                // contents; just the keys written here use `scope`.
                Node* child = compose_object(v[i], scope);
                child->parent = &node;
                node.children.push_back(child);
                leave();
            }
        } else if (!(key == "template" && keys != Keys::Override) && !(key == "path" && keys == Keys::Override)) {
            // \"template\" and \"path\" are let through where compose_object and edit_scene have
            // handled them; in an override \"template\" counts as unknown.
            fail_text("unknown key " + in_quotes(key) + " (" + (keys == Keys::Override ? override_keys : object_keys) +
                      ")");
        }
        leave();
    }
}

// Only records the entry with its place and scope. The fields wait until make() has an instance to
// read them into, after later overrides have been gathered.
void SceneBuild::add_component(Node& node, const Json& entry, const Scope* scope) {
    const TypeInfo& type = component_type(entry);
    if (!type.create) {
        enter("type");
        fail_text(type.name + " cannot be made from scene data: it is an abstract type");
    }
    node.components.push_back(ComponentSpec{&type, &entry, save_where(), scope, {}, nullptr, nullptr});
}

// Picks the first component that is_a the named type, so an override may name a base type, even an
// abstract one. Nothing is written into the component's JSON, which other instances of the
// template share.
void SceneBuild::override_component(Node& node, const Json& entry, const Scope* scope) {
    const TypeInfo& type = component_type(entry);
    auto target = std::find_if(node.components.begin(), node.components.end(),
                               [&type](const ComponentSpec& c) { return c.type->is_a(type); });
    if (target == node.components.end())
        fail_text("override target gone: " + in_quotes(node_path(node)) + " has no " + type.name);
    const Where where = save_where();
    for (const auto& [key, value] : members(entry)) {
        if (key == "type") continue;
        FieldSource source{key, &value, where, scope};
        // One source is kept per field and the latest replaces it. If a template instance sets a
        // field to 3 and an extending scene then sets 5, only the 5 is read.
        auto same = std::find_if(target->overrides.begin(), target->overrides.end(),
                                 [&name = key](const FieldSource& f) { return f.key == name; });
        if (same != target->overrides.end()) *same = source;
        else target->overrides.push_back(source);
    }
}

// Leaves the path as it found it on success; \"type\" is entered so that a wrong or unknown name
// is reported at that key.
const TypeInfo& SceneBuild::component_type(const Json& entry) {
    if (!entry.is_object()) fail("a component {\"type\": ...}", entry);
    const auto type = entry.find("type");
    if (type == entry.end()) fail_text("missing key \"type\"");
    enter("type");
    if (!type->is_string()) fail("a component type name", *type);
    const TypeInfo* info = Registry::instance().find(text_of(*type));
    if (!info) fail_text("unknown component type " + in_quotes(text_of(*type)));
    leave();
    return *info;
}

int SceneBuild::read_layer(const Json& value) {
    if (value.is_string()) {
        const int layer = Layers::name_to_layer(text_of(value));
        if (layer < 0) fail_text("unknown layer " + in_quotes(text_of(value)));
        return layer;
    }
    // A number written as 3.0 is a float to the parser and is refused here.
    if (!value.is_number_integer()) fail("a layer name or number", value);
    // An unsigned value too large for 64 signed bits turns negative in this conversion, so the
    // range check below refuses it too.
    const auto layer = value.get<std::int64_t>();
    if (layer < 0 || layer >= Layers::count) fail("a layer number from 0 to 31", value);
    return static_cast<int>(layer);
}

// A single number scales all axes alike: 2 gives (2, 2, 2).
glm::vec3 SceneBuild::read_scale(const Json& value) {
    constexpr const char* expected = "a scale: a number or [x, y, z]";
    if (value.is_number()) return glm::vec3(read_finite<float>(value, *this, expected));
    if (!value.is_array() || value.size() != 3) fail(expected, value);
    glm::vec3 scale;
    for (int i = 0; i < 3; ++i) scale[i] = read_finite_element(value, static_cast<std::size_t>(i), *this, expected);
    return scale;
}

// Serves \"remove\" as well as \"overrides\". Paths start at the scene's roots, and the search
// sees the tree as the edits so far have left it.
SceneBuild::Node& SceneBuild::override_target(const Json& path) {
    if (!path.is_string() || text_of(path).empty()) fail("an object path", path);
    Node* node = find_node(text_of(path), *scene_scope_);
    if (!node) fail_text("override target gone: " + missing_text(text_of(path), *scene_scope_));
    return *node;
}

// Unlinks the node from its parent or from roots_, so make() does not reach it or its children.
// The node itself stays in nodes_, and the reference remains valid.
void SceneBuild::detach(Node& node) {
    std::vector<Node*>& siblings = node.parent ? node.parent->children : roots_;
    std::erase(siblings, &node);
    node.parent = nullptr;
}

// --- Build and resolve ---------------------------------------------------------------------------

void SceneBuild::build(GameObject* parent) {
    // Every object is made before the first reference is resolved, so a field may refer to an
    // object that comes later in the file. On a failure the roots made so far go back to the
    // runtime, and the error goes on to the caller.
    try {
        for (Node* root : roots_) make(*root, parent, true);
        resolve_all();
    } catch (...) {
        if (runtime_ && !built_.empty()) runtime_->discard(built_);
        built_.clear();
        throw;
    }
}

// Makes a parent before its children, which need it as their parent object. `root` is passed
// separately because the root of an instance can have a parent too.
void SceneBuild::make(Node& node, GameObject* parent, bool root) {
    if (runtime_) {
        GameObject* object = runtime_->make_unplaced(std::string(node.name), parent, scene_handle_);
        // Recorded before any component is read, so a root whose own data fails is among those
        // build() discards.
        if (root) built_.push_back(object);
        node.object = object;
        if (!node.tag.empty()) object->set_tag(std::string(node.tag));
        object->set_layer(node.layer);
        if (!node.active) object->set_active(false);
        Transform& t = object->transform();
        t.set_local_position(node.position);
        t.set_local_rotation(node.rotation);
        t.set_local_scale(node.scale);
    }
    for (ComponentSpec& spec : node.components) {
        if (node.object) {
            spec.built = node.object->add_component(*spec.type);
        } else {
            // With no runtime there is no object to hold the component, so the spec owns it; its
            // fields are read all the same, which checks the data.
            spec.detached = spec.type->create();
            spec.built = spec.detached.get();
        }
        read_fields(spec);
    }
    for (Node* child : node.children) make(*child, node.object, false);
}

// Reads one component's fields from whichever source it has: a range of streamed fields, its JSON
// entry alone, or that entry with overrides.
void SceneBuild::read_fields(ComponentSpec& spec) {
    restore(spec.where);
    scope_ = spec.scope;
    if (!spec.data) {
        for (std::uint32_t i = spec.bag.begin; i < spec.bag.end; ++i) {
            const auto& [key, value] = streamed_fields_[i];
            read_component_field(*spec.built, *spec.type, key, value, *this);
        }
        return;
    }
    if (spec.overrides.empty()) {
        read_component_fields(*spec.built, *spec.type, *spec.data, *this);
        return;
    }
    // An overridden field is skipped, not read and then replaced, so its old value can neither
    // fail nor defer a lookup that would undo the override.
    for (const auto& [key, value] : members(*spec.data)) {
        const bool overridden = std::any_of(spec.overrides.begin(), spec.overrides.end(),
                                            [&name = key](const FieldSource& f) { return f.key == name; });
        if (key != "type" && !overridden) read_component_field(*spec.built, *spec.type, key, value, *this);
    }
    for (const FieldSource& field : spec.overrides) {
        // Each override has its own place and scope: an error names the file that wrote the value,
        // and a reference in it starts from that file's scope.
        restore(field.where);
        scope_ = field.scope;
        read_component_field(*spec.built, *spec.type, field.key, *field.value, *this);
    }
}

void SceneBuild::resolve_all() {
    // Set before the loop because defer() then runs lookups at once; adding to deferred_ here
    // would invalidate the iteration. It also lets find_child and find_root build their indexes,
    // which need a tree that no longer changes.
    resolving_ = true;
    for (Deferred& d : deferred_) {
        restore(d.where);
        scope_ = d.scope;
        d.resolve(*this);
    }
}

// --- DataContext -----------------------------------------------------------------------------------

void SceneBuild::fail(std::string_view expected, const Json& got) {
    fail_text("expected " + std::string(expected) + ", got " + describe_json(got));
}

// Does not return. Callers depend on that and use the checked pointer or value on the next line
// without an else.
void SceneBuild::fail_text(std::string_view message) {
    if (streaming_) throw Unstreamable{};  // the full reader finds the same fault and names it
    const std::string_view file = files_.empty() ? std::string_view() : std::string_view(files_[file_]->file);
    throw_data_error(file, format_pointer(path_), message);
}

// A step keeps a view of the key, not a copy, and saved_ holds such steps until the next restart,
// so the key must be a literal or text inside a loaded document. Each enter() needs its leave(),
// or later errors point to the wrong place.
void SceneBuild::enter(std::string_view key) { path_.push_back(PointerStep{key}); }
void SceneBuild::enter(std::size_t index) { path_.push_back(PointerStep{{}, index, true}); }
void SceneBuild::leave() { path_.pop_back(); }

// Puts a lookup off until all objects exist, along with the place and scope it was asked from.
// During resolving it runs immediately, in the place and scope of the lookup that called it.
void SceneBuild::defer(std::function<void(DataContext&)> resolve) {
    if (resolving_) {
        resolve(*this);  // every object exists already
        return;
    }
    deferred_.push_back(Deferred{save_where(), scope_, std::move(resolve)});
}

// Null means either that the path leads nowhere or that the build has no runtime; components_at
// tells the two apart.
GameObject* SceneBuild::object_at(std::string_view path) {
    const Node* node = find_node(path, *scope_);
    return node ? node->object : nullptr;
}

// False means there is no such object, and `out` is then left untouched. True with an empty `out`
// means the object exists but has no built components.
bool SceneBuild::components_at(std::string_view path, std::vector<Component*>& out) {
    const Node* node = find_node(path, *scope_);
    if (!node) return false;
    out.clear();
    for (const ComponentSpec& spec : node->components)
        if (spec.built) out.push_back(spec.built);
    return true;
}

// --- Paths and places ------------------------------------------------------------------------------

SceneBuild::Node* SceneBuild::find_node(std::string_view path, const Scope& scope) {
    // Takes the path one name at a time. In \"Yard/Shed/Door\" the first slash is at 4 and the
    // next at 9, so the part is the 4 characters from 5, \"Shed\"; after \"Door\" no slash is left
    // and the loop ends.
    std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    Node* at = nullptr;
    // In a template's scope the first name must be the template's root, so paths there cannot
    // reach out into the scene.
    if (scope.root) at = first == scope.root_name ? scope.root : nullptr;
    else at = find_root(first);
    while (at && slash != std::string_view::npos) {
        const std::size_t next = path.find('/', slash + 1);
        const std::string_view part = path.substr(slash + 1, next == std::string_view::npos ? next : next - slash - 1);
        at = find_child(*at, part);
        slash = next;
    }
    return at;
}

SceneBuild::Node* SceneBuild::find_child(Node& parent, std::string_view name) {
    // While resolving, the tree no longer changes: many lookups among many siblings use an index.
    constexpr std::size_t indexed_from = 32;
    if (resolving_ && parent.children.size() >= indexed_from) {
        // The index for a parent is filled on the first lookup among its children and reused after
        // that. It gives the same answer as the scan below, including for duplicate names.
        auto [it, made] = child_index_.try_emplace(&parent);
        if (made)
            for (Node* child : parent.children) it->second.try_emplace(child->name, child);  // the first of a name wins
        const auto found = it->second.find(name);
        return found == it->second.end() ? nullptr : found->second;
    }
    for (Node* child : parent.children)
        if (child->name == name) return child;
    return nullptr;
}

SceneBuild::Node* SceneBuild::find_root(std::string_view name) {
    // While resolving, the roots no longer change: many lookups among many roots use an index.
    constexpr std::size_t indexed_from = 32;
    if (resolving_ && roots_.size() >= indexed_from) {
        // Empty means not built yet: with at least 32 roots a filled index has an entry.
        if (root_index_.empty())
            for (Node* root : roots_) root_index_.try_emplace(root->name, root);  // the first of a name wins
        const auto it = root_index_.find(name);
        return it == root_index_.end() ? nullptr : it->second;
    }
    for (Node* root : roots_)
        if (root->name == name) return root;
    return nullptr;
}

// Finds the first part of the path that fails by trying ever longer prefixes. For
// \"Yard/Shed/Door\" without a Shed, \"Yard\" is found and \"Yard/Shed\" is not, so the message
// says \"Yard\" has no child \"Shed\".
std::string SceneBuild::missing_text(std::string_view path, const Scope& scope) {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    if (!find_node(first, scope)) return "no object at " + in_quotes(path) + ": no root object " + in_quotes(first);
    for (std::size_t end = slash; end != std::string_view::npos;) {
        const std::size_t next = path.find('/', end + 1);
        if (!find_node(path.substr(0, next), scope))
            return "no object at " + in_quotes(path) + ": " + in_quotes(path.substr(0, end)) + " has no child " +
                   in_quotes(path.substr(end + 1, next == std::string_view::npos ? next : next - end - 1));
        end = next;
    }
    return "no object at " + in_quotes(path);
}

// Follows the parent links upward. A child is linked only after compose_object returns, so an
// error raised while it is being composed shows the path from that child, not from the scene's
// root.
std::string SceneBuild::node_path(const Node& node) {
    std::string path(node.name);
    for (const Node* p = node.parent; p; p = p->parent) path = std::string(p->name) + "/" + path;
    return path;
}

// Appends the current path to one shared list and returns its range there. Positions, unlike
// pointers, stay right as the list grows.
SceneBuild::Where SceneBuild::save_where() {
    Where where{file_, static_cast<std::uint32_t>(saved_.size()), 0};
    saved_.insert(saved_.end(), path_.begin(), path_.end());
    where.end = static_cast<std::uint32_t>(saved_.size());
    return where;
}

void SceneBuild::restore(const Where& where) {
    file_ = where.file;
    path_.assign(saved_.begin() + where.begin, saved_.begin() + where.end);
}

// Documents are told apart by address and listed once. Entries are only appended until a restart,
// so an index saved in a Where stays valid.
std::uint32_t SceneBuild::file_index(const SceneDocument& doc) {
    const auto it = std::find(files_.begin(), files_.end(), &doc);
    if (it != files_.end()) return static_cast<std::uint32_t>(it - files_.begin());
    files_.push_back(&doc);
    return static_cast<std::uint32_t>(files_.size() - 1);
}

std::string SceneBuild::folder(SceneFiles::Kind kind) const { return library_.folder(kind).string(); }

}  // namespace engine
