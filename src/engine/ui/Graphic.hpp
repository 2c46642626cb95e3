// Graphic: the base of every UI element that draws (Image, Text).
//
// A graphic has a colour (with its own alpha) and, apart from it, a drawn alpha: the multiplier
// the renderer applies on top of the colour. Cross-fades move the drawn alpha only; `color` is
// never touched by them, so a fade-out followed by a colour change still reads the new colour.
//
// Cross-fade rules:
// - cross_fade_alpha(alpha, duration, ignore_time_scale) fades linearly from the drawn alpha of
//   the moment to `alpha` over `duration` seconds; a duration of 0 or less sets it at once.
// - A new cross-fade replaces a running one (starting from wherever that one had got to).
// - The fade advances in update(), by the scaled frame time, or by the real frame time when
//   ignore_time_scale is set (so it goes on while the game is paused at time scale 0). It first
//   advances in the frame after the one it was started in, wherever in the frame that was.
// - Like any update, it holds while the graphic is disabled or its object inactive.
// - The target is not clamped: a fade to 2 reaches 2.
#pragma once

#include "engine/Color.hpp"
#include "engine/Component.hpp"

namespace engine {

class Graphic : public Component {
public:
    ~Graphic() override = 0;  // abstract: only Image, Text and other subtypes are made

    Color color;                 // white by default; its alpha is apart from the drawn alpha
    bool raycast_target = true;  // whether touches on it are caught (kept for the game)

    float drawn_alpha() const { return drawn_alpha_; }  // 1 until a cross-fade changes it
    void cross_fade_alpha(float alpha, float duration, bool ignore_time_scale);
    bool fading() const { return fading_; }  // a cross-fade is under way

    // Registers Graphic with the registry once. Subtypes call it before declaring themselves,
    // because registrations in different files run in no fixed order.
    static void declare_type();

protected:
    void update() override;

private:
    float drawn_alpha_ = 1.0f;
    float fade_from_ = 1.0f;
    float fade_to_ = 1.0f;
    double fade_duration_ = 0.0;
    double fade_elapsed_ = 0.0;
    double fade_started_real_ = 0.0;  // real time of the frame the fade was started in
    bool fading_ = false;
    bool fade_unscaled_ = false;
};

}  // namespace engine
