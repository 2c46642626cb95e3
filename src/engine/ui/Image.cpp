/*
 * Clamps the fill amount set through the operation and registers Image on top of Graphic; a direct
 * write to the field is not clamped.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>

#include "engine/Registry.hpp"

namespace engine {

void Image::set_fill_amount(float amount) { fill_amount = std::clamp(amount, 0.0f, 1.0f); }

// Defined above the registration because statics in one file initialise in order.
[[maybe_unused]] static const bool base_declared = (Graphic::declare_type(), true);

STEPPE_COMPONENT(Image)
    .base<Graphic>()
    .field("sprite", &Image::sprite)
    .field("fillAmount", &Image::fill_amount)
    .op("SetFillAmount", &Image::set_fill_amount);

}  // namespace engine
