/*
 * Edits a scene-tree node and looks things up below it. The setters here return early when nothing
 * would change; the world is told of tag changes, new parents and added components, and the
 * lifecycle works out activity again. Lookups skip children and components that are no longer
 * alive, since those can still be in the lists.
 */
#include "engine/GameObject.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    // tag_changed needs both tags: the new one is read from the object, the old one is passed
    // along.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (alive() && id()) runtime().world().tag_changed(*this, old);
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // Before placement only the flag is stored. A root has no ancestors, so it counts as having an
    // active parent.
    if (!placed_ || !alive()) return;
    runtime().lifecycle().update_active(*this, parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_) return;
    // Starts at the new parent itself, so parent == this is refused too. A cycle would keep path()
    // and root() from ever ending.
    for (GameObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            runtime().log_error("cannot make " + path() + " a child of its own descendant " + parent->path());
            return;
        }
    }
    // Read before reparent, so what is written back is the pose held under the old parent. Scale
    // is not restored.
    const glm::vec3 world_position = transform_.position();
    const glm::quat world_rotation = transform_.rotation();
    runtime().world().reparent(*this, parent);
    if (keep_world) {
        transform_.set_position(world_position);
        transform_.set_rotation(world_rotation);
    }
    if (placed_ && alive()) runtime().lifecycle().update_active(*this, parent_ ? parent_->active_in_hierarchy_ : true);
}

// "A/B" takes part "A", drops two characters, then matches "B" among A's children. The first live
// match wins without backtracking: if the first "A" has no "B", a second "A" is not tried. An
// empty path gives null.
GameObject* GameObject::find_child(std::string_view name_or_path) const {
    const GameObject* at = this;
    while (!name_or_path.empty()) {
        const std::size_t slash = name_or_path.find('/');
        const std::string_view part = name_or_path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->alive() && c->name_ == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        name_or_path.remove_prefix(slash + 1);
    }
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

GameObject* GameObject::root() {
    GameObject* at = this;
    while (at->parent_) at = at->parent_;
    return at;
}

Component* GameObject::add_component(const TypeInfo& type) {
    if (!type.create) return nullptr;
    std::unique_ptr<Component> c = type.create();
    Component* raw = c.get();
    attach(std::move(c));
    return raw;
}

Component* GameObject::get_component(std::string_view type_name) const {
    const TypeInfo* wanted = Registry::instance().find(type_name);
    if (!wanted) return nullptr;
    for (auto& c : components_) {
        if (!c->alive()) continue;
        // A component whose own type is not registered is passed over.
        const TypeInfo* t = Registry::instance().of(*c);
        if (t && t->is_a(*wanted)) return c.get();
    }
    return nullptr;
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (auto& c : components_)
        if (c->alive()) out.push_back(c.get());
    return out;
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Runs first, so the component is bound to its object before it is listed and before the world
    // hears of it.
    Lifecycle::attach(*raw, *this);
    components_.push_back(std::move(component));
    ++components_added_;
    runtime().world().component_attached(*raw);
}

}  // namespace engine
