// GameObject: a named node of the scene tree with a Transform and an ordered list of components.
//
// Rules:
// - Objects are made by the Runtime (create_object, instantiate, scene loading) and owned by it;
//   keep a Ref<GameObject>, never a raw pointer, past the current call.
// - active_in_hierarchy = own active flag and every ancestor's. Activating runs awake/on_enable of
//   the components that become active (parent first, components in order); deactivating runs
//   on_disable and ends the components' routines (engine/Lifecycle.hpp has the whole order).
// - Children keep the order they were added in; the scene path is names joined by '/'.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Component.hpp"
#include "engine/ComponentCast.hpp"
#include "engine/Object.hpp"
#include "engine/Transform.hpp"

namespace engine {

class TypeInfo;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);  // keeps the runtime's tag index up to date
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Re-parents (null: a root object of its scene). Keeps the world position and rotation when
    // `keep_world` is set. Refuses (logs an error) to make an object its own ancestor.
    void set_parent(GameObject* parent, bool keep_world = true);
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // A direct child by name, or a descendant by a relative path "A/B/C"; null when missing.
    GameObject* find_child(std::string_view name_or_path) const;
    std::string path() const;  // "Canvas/LevelSelect/Level7"
    GameObject* root();

    // Survives scene changes (only root objects can; a child is moved to the root first).
    bool persistent() const { return scene_ == 0; }
    int scene_handle() const { return scene_; }
    std::uint64_t order() const { return order_; }  // creation order among the runtime's objects

    template <class T, class... Args> T* add_component(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    Component* add_component(const TypeInfo& type);

    template <class T> T* get_component() const {
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = component_cast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T> T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (T* t = get_component<T>()) return t;
        for (GameObject* child : children_)
            if (child->alive())
                if (T* t = child->get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> get_components_in_children(bool include_inactive = false) const {
        std::vector<T*> out;
        collect_in_children<T>(out, include_inactive);
        return out;
    }
    template <class T> T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* t = o->get_component<T>()) return t;
        return nullptr;
    }
    // The component with this registered type name (or a subtype of it); null when missing.
    Component* get_component(std::string_view type_name) const;
    std::vector<Component*> components() const;  // a copy: live components, in order
    // How many components were ever added: while it stays the same, no component came (one that
    // leaves only makes the list shorter), so what was found true of all of them still holds.
    std::uint32_t components_added() const { return components_added_; }
    // Calls f(Component&) for each live component, in order, without allocating. Components added
    // meanwhile are not visited; ones destroyed meanwhile are skipped.
    template <class F> void for_each_component(F&& f) const {
        const std::size_t count = components_.size();
        for (std::size_t i = 0; i < count && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->alive()) f(*c);
        }
    }

private:
    friend class World;      // places, owns, tags and frees objects (World.hpp)
    friend class Lifecycle;  // activates and ends them (Lifecycle.hpp)
    explicit GameObject(std::string name);

    template <class T> void collect_in_children(std::vector<T*>& out, bool include_inactive) const {
        if (!include_inactive && !active_in_hierarchy_) return;
        for (auto& c : components_)
            if (c->alive())
                if (auto* t = component_cast<T>(c.get())) out.push_back(t);
        for (GameObject* child : children_)
            if (child->alive()) child->collect_in_children<T>(out, include_inactive);
    }
    void attach(std::unique_ptr<Component> component);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // set when placed in the world
    bool placed_ = false;               // lifecycle runs only once placed (after loading resolves)
    int scene_ = 1;                     // 0 = survives scene changes
    std::uint64_t order_ = 0;           // creation order, for the tag index
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>, SmallBlockAllocator<std::unique_ptr<Component>>> components_;
    std::uint32_t components_added_ = 0;
    Transform transform_{*this};
};

template <class T> T* Component::get_component() const { return game_object_->get_component<T>(); }
template <class T> T* Component::get_component_in_children(bool include_inactive) const {
    return game_object_->get_component_in_children<T>(include_inactive);
}
template <class T> T* Component::get_component_in_parent() const { return game_object_->get_component_in_parent<T>(); }
template <class T> std::vector<T*> Component::get_components() const { return game_object_->get_components<T>(); }

}  // namespace engine
