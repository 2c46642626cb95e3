/*
 * Keeps a raw stored value and constrains it on every read as well as on every set. Both setters
 * refuse NaN first, then store the constrained result. Only set_value goes on to compare it with
 * the old value and raise the event.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Registry.hpp"

namespace engine {

float Slider::constrain(float value) const {
    const float low = std::min(min_value, max_value);
    const float high = std::max(min_value, max_value);
    // Rounded first so that a range whose ends are not whole still holds the value.
    return std::clamp(whole_numbers ? std::round(value) : value, low, high);
}

float Slider::value() const { return constrain(value_); }

bool Slider::refuse_nan(float value) const {
    // NaN would pass through the clamp and compare unequal to everything, so it is stopped before
    // it can be stored.
    if (!std::isnan(value)) return false;
    log_error("Slider: expected a number, got NaN; the value stays " + std::to_string(this->value()));
    return true;
}

void Slider::set_value(float value) {
    if (refuse_nan(value)) return;
    // Read through value(), not value_, since the range may have changed: a stored 5 in a range of
    // 0 to 1 counts as 1, so setting 1 raises nothing.
    const float old_value = this->value();
    value_ = constrain(value);
    if (value_ == old_value) return;
    on_value_changed.invoke(value_);
}

void Slider::set_value_without_notify(float value) {
    if (refuse_nan(value)) return;
    value_ = constrain(value);
}

float Slider::normalized_value() const {
    const float low = std::min(min_value, max_value);
    const float high = std::max(min_value, max_value);
    if (high == low) return 0.0f;
    return (value() - low) / (high - low);
}

// As a friend, this struct can name the private value_ for the registration below.
struct SliderFields {
    static constexpr float Slider::*value = &Slider::value_;
};

[[maybe_unused]] static const bool base_declared = (Selectable::declare_type(), true);

STEPPE_COMPONENT(Slider)
    .base<Selectable>()
    .field("minValue", &Slider::min_value)
    .field("maxValue", &Slider::max_value)
    .field("wholeNumbers", &Slider::whole_numbers)
    .field("value", SliderFields::value)
    .field("onValueChanged", &Slider::on_value_changed)
    .op("SetValue", &Slider::set_value);

}  // namespace engine
