// Lifecycle: the activation state machine of objects and components, in one place. The runtime
// owns one; GameObject and Component forward their activity changes here, and the runtime's frame
// and destruction flush call in. Nothing else runs a lifecycle hook.
//
// The order (pinned by tests/engine/lifecycle_test.cpp and world_system_test.cpp):
//   becoming active    an object becomes active in the hierarchy when it is placed in the world,
//                      or its own flag or an ancestor's turns on. First every object that becomes
//                      active with it (its active descendants; for a scene load or a template
//                      instance, every active object of the load, placed all at once) reads as
//                      active, so a creation hook's lookup by name, tag or type finds any of them
//                      wherever it stands in the file. Then the hooks, object by object in scene
//                      order: its components, in order: awake once (even when disabled); then,
//                      when enabled, on_enable and a start queued for the next frame. Then its
//                      children, in order, the same way. A hook that deactivates or destroys an
//                      object ends the walk there (an object not yet reached then runs no hook).
//   becoming inactive  its components, in order: they stop taking part in updates, their routines
//                      end, and on_disable runs if on_enable had; then its children, in order.
//   enabling           on an active object: awake first if it never ran, then on_enable and start
//                      queued. Disabling: on_disable. On an inactive or unplaced object only the
//                      flag changes; the hooks run when the object becomes active.
//   start              in step 2 of the frame after it was queued, for a component still alive,
//                      enabled and active and not yet started; it then takes part in updates.
//   ending             (destruction, at the end of the frame) scheduled calls cancelled, routines
//                      ended, the world systems told, on_disable if on_enable had run, on_destroy if
//                      awake ran; an object's components in order, then its children.
// A component takes part in the per-frame hooks ("running") exactly while it is started, enabled,
// alive and active in the hierarchy.
#pragma once

#include <span>
#include <vector>

#include "engine/Component.hpp"
#include "engine/Object.hpp"
#include "engine/SlotPool.hpp"

namespace engine {

class GameObject;
class Runtime;

class Lifecycle {
public:
    explicit Lifecycle(Runtime& runtime) : runtime_(runtime) {}
    Lifecycle(const Lifecycle&) = delete;
    Lifecycle& operator=(const Lifecycle&) = delete;

    // A component was just attached: activated at once when its object is placed and active.
    void component_added(Component& component);
    // The component's enabled flag changed to `enabled`.
    void enabled_changed(Component& component);
    // Recomputes whether the object is active in the hierarchy (its own flag and `parent_active`)
    // and runs the hooks of the change, if any, for it and its placed children.
    void update_active(GameObject& object, bool parent_active);
    // Newly placed trees (a scene's roots, or a template instance): every active flag first, then
    // the hooks, root by root.
    void place(std::span<GameObject* const> roots);
    // Step 2 of a frame: start() of the components queued since the last frame.
    void run_starts();
    // The ending hooks of a component, or of an object's components and then its children's.
    void end(Component& component);
    void end(GameObject& object);

    static void refresh_running(Component& component);
    // Destruction was asked for: the component reads as gone and leaves the updates at once; its
    // ending hooks run when the world frees it (end()).
    static void mark_destroyed(Component& component);
    // The component joins its object (before component_added).
    static void attach(Component& component, GameObject& object);
    // The heads of the component's lists in the scheduler's and the routine runner's pools.
    static SlotList& calls_of(Component& component) { return component.calls_; }
    static SlotList& routines_of(Component& component) { return component.routines_; }
    static const SlotList& calls_of(const Component& component) { return component.calls_; }

private:
    void activate(Component& component);
    void mark_active(GameObject& object);  // the flags of a tree that becomes active, no hook
    void activate_tree(GameObject& object);
    void deactivate_tree(GameObject& object);
    void deactivate(Component& component);
    void queue_start(Component& component);

    Runtime& runtime_;
    std::vector<ObjectId> start_queue_, start_batch_;
};

}  // namespace engine
