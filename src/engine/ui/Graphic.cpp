/*
 * Fades a graphic's drawn alpha linearly over time. cross_fade_alpha records the start, target and
 * choice of clock, and update advances the fade until it ends on the target.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/Registry.hpp"
#include "engine/Runtime.hpp"

namespace engine {

Graphic::~Graphic() = default;

void Graphic::cross_fade_alpha(float alpha, float duration, bool ignore_time_scale) {
    if (duration <= 0.0f) {
        drawn_alpha_ = alpha;
        fading_ = false;
        return;
    }
    // Starting from the alpha now drawn lets a new fade replace a running one without a jump.
    fade_from_ = drawn_alpha_;
    fade_to_ = alpha;
    fade_duration_ = duration;
    fade_elapsed_ = 0.0;
    fade_started_real_ = runtime().real_time();
    fade_unscaled_ = ignore_time_scale;
    fading_ = true;
}

void Graphic::update() {
    if (!fading_) return;
    // The frame the fade began in has already been lived through by the caller.
    if (runtime().real_time() == fade_started_real_) return;
    fade_elapsed_ += fade_unscaled_ ? runtime().unscaled_delta_time() : runtime().delta_time();
    if (fade_elapsed_ >= fade_duration_) {
        drawn_alpha_ = fade_to_;
        fading_ = false;
        return;
    }
    // Fading from 1 to 0 over 2 seconds, 0.5 elapsed gives a share of 0.25 and an alpha of 0.75.
    const float share = static_cast<float>(fade_elapsed_ / fade_duration_);
    drawn_alpha_ = fade_from_ + (fade_to_ - fade_from_) * share;
}

void Graphic::declare_type() {
    STEPPE_COMPONENT(Graphic).field("color", &Graphic::color).field("raycastTarget", &Graphic::raycast_target);
}

[[maybe_unused]] static const bool graphic_declared = (Graphic::declare_type(), true);

}  // namespace engine
