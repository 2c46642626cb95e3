// Component: the unit of behaviour attached to a GameObject.
//
// Lifecycle (the same for loaded and run-time objects; pinned by tests/engine/lifecycle_test; the
// state machine that runs it, with the exact order of a tree's hooks, is engine/Lifecycle.hpp):
//   awake        once, when the object is first active in the hierarchy (even if disabled)
//   on_enable    after awake, and whenever the component becomes enabled and active again
//   start        once, in step 2 of the first frame after it became enabled and active, so
//                always before its first fixed_update / update
//   fixed_update, update, late_update   every frame while enabled, active and started
//   on_disable   when it stops being enabled and active (disabled, deactivated, destroyed)
//   on_destroy   at the end of the frame in which destruction was requested, if it was awake
// Scheduled calls keep firing while the component is disabled or its object inactive; they end
// when the component is destroyed. Routines keep running while only the component is disabled
// and end when the object is deactivated or the component destroyed.
// Creating or destroying objects inside any hook is allowed: new components start in the next
// frame; destroyed ones are skipped at once and freed at the end of the frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Invoker.hpp"
#include "engine/Object.hpp"
#include "engine/Routine.hpp"
#include "engine/SlotPool.hpp"

namespace engine {

class Collider;
class GameObject;
class Transform;
struct Collision;
class TypeInfo;
class RoutineRunner;
class Scheduler;

class Component : public Object {
public:
    GameObject& game_object() const { return *game_object_; }
    Transform& transform() const;
    const std::string& name() const;  // the object's name
    const std::string& tag() const;   // the object's tag
    bool compare_tag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;
    bool started() const { return started_; }

    template <class T> T* get_component() const;
    template <class T> T* get_component_in_children(bool include_inactive = false) const;
    template <class T> T* get_component_in_parent() const;
    template <class T> std::vector<T*> get_components() const;

    // The registered type of this component (null for an unregistered type).
    const TypeInfo* type_info() const;
    // "Canvas/Bar#CanBari": the object's scene path and the registered type name.
    std::string describe() const;

    // --- Scheduled calls (scaled game time unless *_real) -------------------------------------
    // Calls belong to this component and end when it is destroyed. A repeating call re-arms from
    // its due time, never from "now", so it does not drift; a frame longer than the interval fires
    // it once for every interval that passed, in due order. An interval of 0 fires once a frame.
    template <class T> void invoke(void (T::*op)(), double delay) { schedule(Invoker::of(op), delay, -1, false); }
    template <class T> void invoke_repeating(void (T::*op)(), double first, double interval) {
        schedule(Invoker::of(op), first, interval < 0 ? 0 : interval, false);
    }
    template <class T> void invoke_real(void (T::*op)(), double delay) { schedule(Invoker::of(op), delay, -1, true); }
    template <class T> void cancel_invoke(void (T::*op)()) { cancel(Invoker::of(op)); }
    template <class T> bool is_invoking(void (T::*op)()) const { return pending(Invoker::of(op)); }
    void cancel_invoke();  // every scheduled call of this component
    bool is_invoking() const;
    // By registered operation name, as scene data and other components ask. An unknown name or
    // one that takes an argument fails at once: an error is logged and false returned.
    bool invoke(std::string_view op, double delay);
    bool invoke_repeating(std::string_view op, double first, double interval);
    bool invoke_real(std::string_view op, double delay);
    void cancel_invoke(std::string_view op);
    bool is_invoking(std::string_view op) const;

    // --- Routines ------------------------------------------------------------------------------
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();
    bool is_running(RoutineHandle handle) const;

    // --- Logging to the runtime's log, stamped with the game time -------------------------------
    void log(std::string_view text) const;
    void log_error(std::string_view text) const;

protected:
    Component() = default;

public:
    // Hooks; the runtime calls them. Empty by default.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    // The three per-frame hooks' and on_trigger_stay's base versions only note that the type does
    // not override them, so the runtime stops calling them: an override must never call
    // Component's version.
    virtual void fixed_update() { skips_ |= skip_fixed; }
    virtual void update() { skips_ |= skip_update; }
    virtual void late_update() { skips_ |= skip_late; }
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) { skips_ |= skip_stay; }
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(Collision&) {}

    // For the frame (Frame.hpp): whether it takes part in the per-frame hooks now, and whether it
    // was found not to override one of them (skip_fixed, skip_update, skip_late; skip_stay for
    // Physics, which then stops telling it of lasting trigger contacts).
    bool running() const { return running_; }
    bool skips(std::uint8_t hook_bit) const { return (skips_ & hook_bit) != 0; }
    static constexpr std::uint8_t skip_fixed = 1, skip_update = 2, skip_late = 4, skip_stay = 8;

private:
    friend class Lifecycle;  // drives every change of the state below (Lifecycle.hpp)

    void schedule(const Invoker& op, double delay, double interval, bool real);
    bool schedule_named(std::string_view op, double delay, double interval, bool real);
    void cancel(const Invoker& op);
    bool pending(const Invoker& op) const;
    const Invoker* find_op(std::string_view name, bool log_failure) const;

    // The flags come first so they share the base's tail padding: a small component fits one line.
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool start_queued_ = false;
    bool running_ = false;        // started, enabled, active, alive: takes part in updates
    bool enable_called_ = false;  // on_enable ran and on_disable has not yet
    std::uint8_t skips_ = 0;      // per-frame hooks found not overridden
    SlotList routines_;           // this one's slots in the RoutineRunner's pool
    SlotList calls_;              // this one's slots in the Scheduler's pool
    GameObject* game_object_ = nullptr;
};

}  // namespace engine
