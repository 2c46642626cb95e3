// WorldSystem: a subsystem of the world (physics, navigation, animation, tweens) that joins the
// frame through the runtime, without the runtime knowing its type.
//
// Rules of use:
//   - A system type derives from WorldSystem, has a constructor taking `Runtime&`, and registers
//     once beside its class with STEPPE_WORLD_SYSTEM(Type, order). Every runtime makes one
//     instance of every registered type while it is constructed, in ascending `order` (ties by
//     type name), and destroys them in the reverse order after every object has been freed.
//   - `runtime.system<T>()` returns the runtime's instance of T (always there once registered);
//     for a type never registered it stops the program, naming the type (a bug of ours).
//   - Hooks of all systems run in ascending order; each hook has an empty default.
// Where each hook runs in a frame (Frame.hpp has the whole frame):
//   fixed_step(dt)        in every fixed step, right after the components' fixed_update
//   frame(dt)             after the components' update, before scheduled calls and routines
//   late_frame(dt)        after the components' late_update
//   component_destroyed   when the runtime is about to free a component: before its on_disable
//                         and on_destroy, after its scheduled calls and routines were cancelled
//   scene_loaded(h)       after every object of scene h was placed (awake/on_enable have run)
//   scene_unloaded(h)     after every object of scene h has ended (on_destroy has run)
// `dt` is scaled seconds (0 while the time scale is 0; fixed steps then do not run at all).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Runtime;

class WorldSystem {
public:
    virtual ~WorldSystem() = default;

    virtual void fixed_step(double /*dt*/) {}
    virtual void frame(double /*dt*/) {}
    virtual void late_frame(double /*dt*/) {}
    virtual void component_destroyed(Component& /*component*/) {}
    virtual void scene_loaded(int /*scene_handle*/) {}
    virtual void scene_unloaded(int /*scene_handle*/) {}
};

namespace world_systems {

using Factory = std::unique_ptr<WorldSystem> (*)(Runtime&);

// Declares a system type; `slot` receives its index among the sorted systems before the first
// runtime is made. Called from static initialisers only (STEPPE_WORLD_SYSTEM).
bool declare(std::string_view name, int order, Factory make, std::size_t* slot);

// One instance of every declared system, in their order (used by the runtime's constructor).
std::vector<std::unique_ptr<WorldSystem>> make_all(Runtime& runtime);

// The registered type names, in the runtimes' order of systems (once a runtime has been made).
std::vector<std::string> names();

// Stops the program: system<T>() was asked for a type never registered.
[[noreturn]] void not_registered(const std::type_info& type);

// The index of T among a runtime's systems; size_t(-1) until the first runtime is made, and for
// a type never registered.
template <class T> struct Slot { static inline std::size_t index = static_cast<std::size_t>(-1); };

}  // namespace world_systems
}  // namespace engine

#define STEPPE_WORLD_SYSTEM(Type, order)                                                       \
    namespace {                                                                                \
    [[maybe_unused]] const bool steppe_world_system_##Type = ::engine::world_systems::declare( \
        #Type, order,                                                                          \
        [](::engine::Runtime& runtime) -> std::unique_ptr<::engine::WorldSystem> {             \
            return std::make_unique<Type>(runtime);                                            \
        },                                                                                     \
        &::engine::world_systems::Slot<Type>::index);                                          \
    }
