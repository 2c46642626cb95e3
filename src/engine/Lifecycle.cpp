/*
 * Moves components and objects between inactive, active, running and ended by flipping their flags
 * and calling their hooks. Activation takes two passes, mark_active for the flags and then
 * activate_tree for the hooks, while deactivation does both object by object. activate queues a
 * component's id, and run_starts later looks the id up and calls start(). A hook may change the
 * tree or the flags, so each flag is set before its hook runs and the state is read again
 * afterwards.
 */
#include "engine/Lifecycle.hpp"

#include "engine/Assert.hpp"
#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Runtime.hpp"
#include "engine/Scheduler.hpp"

namespace engine {

// A component that is enabled and active but still waiting in the start queue stays not running
// until run_starts sets started_.
void Lifecycle::refresh_running(Component& c) {
    c.running_ = c.started_ && c.enabled_ && c.alive() && c.game_object_->active_in_hierarchy();
    STEPPE_ASSERT(!c.running_ || (c.awoken_ && c.enable_called_), "a running component has woken and been enabled");
}

// enable_called_ is left as it is, so that end() still knows an on_disable is owed.
void Lifecycle::mark_destroyed(Component& c) {
    STEPPE_ASSERT(c.alive(), "destruction is asked for once");
    c.destroyed_ = true;
    c.running_ = false;
}

void Lifecycle::attach(Component& c, GameObject& object) {
    STEPPE_ASSERT(!c.game_object_, "a component joins one object once");
    c.game_object_ = &object;
}

void Lifecycle::component_added(Component& c) {
    if (c.game_object_->placed_ && c.game_object_->active_in_hierarchy()) activate(c);
}

void Lifecycle::enabled_changed(Component& c) {
    // On an inactive or unplaced object the hooks wait until the object becomes active.
    if (!c.alive() || !c.game_object_->placed_ || !c.game_object_->active_in_hierarchy()) return;
    if (c.enabled_) {
        activate(c);
        return;
    }
    c.running_ = false;  // routines go on: only deactivating the object ends them
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
}

void Lifecycle::update_active(GameObject& o, bool parent_active) {
    const bool now = parent_active && o.active_self_;
    // An object whose state does not change ends the walk: a child already switched off by its own
    // flag gets no second on_disable when its parent goes inactive.
    if (now == o.active_in_hierarchy_) return;
    if (now) {
        mark_active(o);
        activate_tree(o);
    } else {
        // Cleared before the hooks, so an activate_tree still under way on this object stops at
        // its next check.
        o.active_in_hierarchy_ = false;
        deactivate_tree(o);
    }
}

void Lifecycle::place(std::span<GameObject* const> roots) {
    // Every flag of the load first, so a creation hook's lookup finds any active object of it.
    for (GameObject* root : roots) {
        const bool parent_active = root->parent_ ? root->parent_->active_in_hierarchy_ : true;
        if (root->alive() && parent_active && root->active_self_ && !root->active_in_hierarchy_) mark_active(*root);
    }
    // Checked again here because a hook of an earlier root may have destroyed or deactivated a
    // later one.
    for (GameObject* root : roots)
        if (root->alive() && root->active_in_hierarchy_) activate_tree(*root);
}

void Lifecycle::mark_active(GameObject& o) {
    o.active_in_hierarchy_ = true;
    for (GameObject* child : o.children_)
        if (child->alive() && child->placed_ && child->active_self_) mark_active(*child);
}

void Lifecycle::activate(Component& c) {
    STEPPE_ASSERT(c.game_object_ && c.game_object_->placed_, "only a placed object's component activates");
    if (!c.alive()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (!c.alive() || !c.game_object_->active_in_hierarchy()) return;  // awake deactivated or destroyed it
    // enable_called_ pairs each on_enable with one on_disable and makes a repeated activate
    // harmless.
    if (c.enabled_ && !c.enable_called_) {
        c.enable_called_ = true;
        c.on_enable();
        queue_start(c);
    }
    refresh_running(c);
}

void Lifecycle::activate_tree(GameObject& o) {
    // Indexed, with the size read each turn, because a hook may add a component. component_added
    // has already activated that one when the loop reaches it, and its flags keep the hooks from
    // running twice.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        if (!o.active_in_hierarchy_ || !o.alive()) return;  // a hook deactivated or destroyed it
        activate(*o.components_[i]);
    }
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        if (!o.active_in_hierarchy_ || !o.alive()) return;
        GameObject* child = o.children_[i];
        // Its flag was set with its parent's; a hook may have turned it off since.
        if (child->alive() && child->placed_ && child->active_in_hierarchy_) activate_tree(*child);
    }
}

void Lifecycle::deactivate(Component& c) {
    c.running_ = false;
    runtime_.routines().stop_owned_by(c);
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
}

void Lifecycle::deactivate_tree(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) deactivate(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) {
        GameObject* child = o.children_[i];
        if (child->placed_) update_active(*child, false);
    }
}

void Lifecycle::queue_start(Component& c) {
    if (c.started_ || c.start_queued_) return;
    c.start_queued_ = true;
    // The id is kept, not the pointer, since the component may be freed before the queue is run.
    start_queue_.push_back(c.id());
}

void Lifecycle::run_starts() {
    start_batch_.clear();
    // The swap leaves start_queue_ empty, so what a start() hook queues waits for the next call
    // and does not disturb this loop.
    std::swap(start_batch_, start_queue_);
    for (ObjectId id : start_batch_) {
        auto* c = static_cast<Component*>(runtime_.objects().get(id));
        if (!c) continue;  // destroyed meanwhile
        c->start_queued_ = false;
        // A component skipped as disabled or inactive is not lost: start_queued_ is already
        // cleared, so its next on_enable queues it again.
        if (c->started_ || !c->enabled_ || !c->game_object_->active_in_hierarchy()) continue;
        STEPPE_ASSERT(c->awoken_, "a component starts after its awake");
        c->started_ = true;
        refresh_running(*c);
        c->start();
    }
}

void Lifecycle::end(Component& c) {
    STEPPE_ASSERT(!c.alive() && !c.running_, "only a component whose destruction was asked for ends");
    runtime_.scheduler().cancel(c, nullptr);
    STEPPE_ASSERT(c.calls_.empty(), "an ending component keeps no scheduled call");
    runtime_.routines().stop_owned_by(c);
    for (const auto& system : runtime_.systems()) system->component_destroyed(c);
    if (c.enable_called_) {
        c.enable_called_ = false;
        c.on_disable();
    }
    // awoken_ also marks that on_destroy is owed; clearing it keeps a second end() from running
    // the hook again.
    if (c.awoken_) {
        c.awoken_ = false;
        c.on_destroy();
    }
}

// Every component of the tree must be marked destroyed beforehand. Unlike deactivate_tree, this
// walk includes children that were never placed.
void Lifecycle::end(GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) end(*o.components_[i]);
    for (std::size_t i = 0; i < o.children_.size(); ++i) end(*o.children_[i]);
}

}  // namespace engine
