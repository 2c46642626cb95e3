/*
 * Advances the clocks, then drives hooks, world systems, scheduled calls and routines through one
 * frame. All clocks move before the first hook, so time() stays the same throughout a frame, and a
 * time scale set by a hook shapes the next frame's delta.
 */
#include "engine/Frame.hpp"

#include "engine/Runtime.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Scheduler.hpp"
#include "engine/scene/SceneManager.hpp"

namespace engine {

void Frame::step(double real_seconds) {
    if (real_seconds < 0) real_seconds = 0;
    ++frame_;
    unscaled_delta_ = real_seconds;
    real_time_ += real_seconds;
    delta_ = real_seconds * time_scale_;
    time_ += delta_;

    runtime_.lifecycle().run_starts();
    fixed_steps();

    for_running(update_hook, Component::skip_update, [](Component* c) { c->update(); });
    for (auto& system : runtime_.systems()) system->frame(delta_);

    runtime_.scheduler().run_due(Scheduler::Clock::Scaled, time_);
    runtime_.scheduler().run_due(Scheduler::Clock::Real, real_time_);
    runtime_.routines().resume_due();

    for_running(late_hook, Component::skip_late, [](Component* c) { c->late_update(); });
    for (auto& system : runtime_.systems()) system->late_frame(delta_);

    end_of_frame();
}

void Frame::fixed_steps() {
    fixed_acc_ += delta_;
    // What is left carries over: a delta of 0.05 runs two steps and keeps 0.01. The small
    // tolerance stops rounding error from pushing a due step into the next frame.
    while (fixed_acc_ >= fixed_delta - 1e-9) {
        fixed_acc_ -= fixed_delta;
        // While this is set, delta_time() reports the fixed step instead of the frame's delta.
        in_fixed_ = true;
        for_running(fixed_hook, Component::skip_fixed, [](Component* c) { c->fixed_update(); });
        for (auto& system : runtime_.systems()) system->fixed_step(fixed_delta);
        in_fixed_ = false;
    }
}

void Frame::end_of_frame() {
    runtime_.input().end_frame();
    World& world = runtime_.world();
    world.destroy_due(time_);
    world.flush_destroyed();
    runtime_.scenes().end_of_frame();
    // A second flush, so that objects given up during the scene change are freed in this same
    // frame.
    world.flush_destroyed();
    // Left until the hook loops are over, because erasing inside for_running() would shift the
    // indices it walks by.
    if (hook_lists_dirty_) compact();
}

void Frame::component_added(Component& component) {
    for (auto& list : hook_lists_) list.push_back(&component);
}

void Frame::compact() {
    constexpr std::uint8_t bits[hook_count] = {Component::skip_fixed, Component::skip_update, Component::skip_late};
    for (int k = 0; k < hook_count; ++k)
        std::erase_if(hook_lists_[k], [bit = bits[k]](Component* c) { return !c->alive() || c->skips(bit); });
    hook_lists_dirty_ = false;
}

void Frame::clear() {
    for (auto& list : hook_lists_) list.clear();
}

}  // namespace engine
