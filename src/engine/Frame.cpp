#include "engine/Frame.hpp"

#include "engine/FrameProfile.hpp"
#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"
#include "engine/RoutineRunner.hpp"
#include "engine/Scheduler.hpp"
#include "engine/WorldSystem.hpp"
#include "engine/scene/SceneManager.hpp"

namespace engine {

void Frame::step(double real_seconds) {
    if (real_seconds < 0) real_seconds = 0;
    ++frame_;
    unscaled_delta_ = real_seconds;
    real_time_ += real_seconds;
    delta_ = real_seconds * time_scale_;
    time_ += delta_;

    if (profile_) profile_->begin_frame(frame_);
    mark(FrameProfile::starts);
    runtime_.lifecycle().run_starts();
    fixed_steps();

    mark(FrameProfile::update);
    run_hook(update_hook, Component::skip_update, [](Component* c) { c->update(); });
    run_systems([this](WorldSystem& system) { system.frame(delta_); });

    mark(FrameProfile::scheduled);
    runtime_.scheduler().run_due(Scheduler::Clock::Scaled, time_);
    runtime_.scheduler().run_due(Scheduler::Clock::Real, real_time_);
    mark(FrameProfile::routines);
    runtime_.routines().resume_due();

    mark(FrameProfile::late_update);
    run_hook(late_hook, Component::skip_late, [](Component* c) { c->late_update(); });
    run_systems([this](WorldSystem& system) { system.late_frame(delta_); });

    mark(FrameProfile::end_of_frame);
    end_of_frame();
    if (profile_) profile_->end_frame();
}

void Frame::set_profile(FrameProfile* profile) {
    profile_ = profile;
    if (!profile) return;
    profile->set_system_names(world_systems::names());
}

void Frame::mark(std::uint8_t phase) {
    if (profile_) profile_->mark(static_cast<FrameProfile::Phase>(phase));
}

// Each world system's hook in turn; with a profile, the time of each goes to that system.
template <class F> void Frame::run_systems(F&& hook) {
    const auto& systems = runtime_.systems();
    if (profile_) profile_->mark(FrameProfile::phase_count);
    for (std::size_t i = 0; i < systems.size(); ++i) {
        hook(*systems[i]);
        if (profile_) profile_->mark_system(i);
    }
}

// A component hook list; with a profile, each call is charged to its component's type.
template <class F> void Frame::run_hook(Hook list, std::uint8_t skip_bit, F&& hook) {
    if (!profile_) {
        for_running(list, skip_bit, hook);
        return;
    }
    for_running(list, skip_bit, [&](Component* c) {
        const TypeInfo* type = c->type_info();
        profile_->time_component(type ? std::string_view(type->name) : std::string_view("(unregistered)"),
                                 [&] { hook(c); });
    });
}

void Frame::fixed_steps() {
    fixed_acc_ += delta_;
    while (fixed_acc_ >= fixed_delta - 1e-9) {
        fixed_acc_ -= fixed_delta;
        in_fixed_ = true;
        mark(FrameProfile::fixed_update);
        run_hook(fixed_hook, Component::skip_fixed, [](Component* c) { c->fixed_update(); });
        run_systems([](WorldSystem& system) { system.fixed_step(fixed_delta); });
        in_fixed_ = false;
    }
}

void Frame::end_of_frame() {
    runtime_.input().end_frame();
    World& world = runtime_.world();
    world.destroy_due(time_);
    world.flush_destroyed();
    runtime_.scenes().end_of_frame();
    world.flush_destroyed();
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
