// Slider: a value between a minimum and a maximum, set by dragging a handle.
//
// Rules:
// - value() is always inside the range: the stored value is constrained when read, so changing
//   min_value or max_value (or scene data writing "value") can never show a value outside it.
//   A reversed range (min above max) is read from low to high.
// - With whole_numbers the value is rounded to the nearest whole number (halves away from 0),
//   then kept in the range: an end that is not whole can be shown as it is.
// - set_value raises on_value_changed, with the new value, only when the constrained value
//   differs from the current one. A value that is not a number is refused with an error and the
//   value kept.
#pragma once

#include "engine/SceneEvent.hpp"
#include "engine/ui/Selectable.hpp"

namespace engine {

class Slider : public Selectable {
public:
    float min_value = 0.0f;                // low end of the range
    float max_value = 1.0f;                // high end of the range
    bool whole_numbers = false;            // round the value to whole numbers
    SceneEventOf<float> on_value_changed;  // raised with the new value on every change

    float value() const;                         // inside the range, rounded when whole_numbers
    void set_value(float value);                 // constrains it; raises on_value_changed on a change
    void set_value_without_notify(float value);  // constrains it; raises nothing
    float normalized_value() const;              // 0 at the low end to 1 at the high end; 0 for an empty range

private:
    friend struct SliderFields;  // the registration reads `value_` as the field "value"
    float constrain(float value) const;
    bool refuse_nan(float value) const;  // logs the refusal
    float value_ = 0.0f;
};

}  // namespace engine
