// Frame: the clocks of one run and the order of its frames. The runtime owns one; its own methods
// of the same names forward here.
//
// One frame, step(real_seconds), in this order (pinned by tests/engine/frame_test):
//   1. real time advances by real_seconds; the scaled frame time is real_seconds × time scale,
//      and game time advances by it
//   2. start() of components that became enabled and active since the last frame
//   3. fixed steps of 0.02 s of scaled time, from an accumulator: fixed_update(), then each world
//      system's fixed step (physics: integration, then trigger and collision callbacks); none
//      while the time scale is 0
//   4. update(), then each world system's frame (WorldSystem.hpp)
//   5. scheduled calls that are due (scaled clock, then real clock), then routines whose wait is over
//   6. late_update(), then each world system's late frame
//   7. end of frame: input ages; requested destructions run on_disable/on_destroy and free the
//      objects (World.hpp); then a requested scene change replaces the active scene
// Everything runs on the caller's thread; nothing happens between steps.
//
// The per-frame hooks run from three lists (fixed_update, update, late_update) of the components
// in creation order. Every component joins all three when it is attached; one found not to override
// a hook leaves that hook's list at the end of the frame, and a freed one leaves all three.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Component.hpp"

namespace engine {

class Runtime;

class Frame {
public:
    explicit Frame(Runtime& runtime) : runtime_(runtime) {}
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    void step(double real_seconds);

    static constexpr double fixed_delta = 0.02;
    double delta_time() const { return in_fixed_ ? fixed_delta * (time_scale_ > 0 ? 1.0 : 0.0) : delta_; }
    double unscaled_delta_time() const { return unscaled_delta_; }
    double time() const { return time_; }            // scaled game time since the run began
    double real_time() const { return real_time_; }  // real seconds since the run began
    double time_scale() const { return time_scale_; }
    void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
    std::uint64_t frame_count() const { return frame_; }

    // --- For the world (World.hpp) -----------------------------------------------------------------
    void component_added(Component& component);
    // Takes the components `gone` says out of the hook lists, in one sweep of each.
    template <class Gone> void drop(Gone&& gone) {
        for (auto& list : hook_lists_) std::erase_if(list, gone);
    }
    // Takes freed components, and those found not to override a list's hook, out of the lists.
    void compact();
    void clear();  // the run is over

private:
    enum Hook { fixed_hook, update_hook, late_hook, hook_count };
    // Calls a per-frame hook on the running components of its list, in creation order. Components
    // added meanwhile wait for the next frame; those found not to override the hook leave the list.
    template <class F> void for_running(Hook list, std::uint8_t skip_bit, F&& hook) {
        std::vector<Component*>& components = hook_lists_[list];
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = components[i];
            if (!c->running()) continue;
            hook(c);
            if (c->skips(skip_bit)) hook_lists_dirty_ = true;
        }
    }
    void fixed_steps();
    void end_of_frame();

    Runtime& runtime_;
    std::vector<Component*> hook_lists_[hook_count];
    bool hook_lists_dirty_ = false;
    double time_ = 0, real_time_ = 0, delta_ = 0, unscaled_delta_ = 0, time_scale_ = 1, fixed_acc_ = 0;
    bool in_fixed_ = false;
    std::uint64_t frame_ = 0;
};

}  // namespace engine
