// Plot: the host's pictures of a run (the bot's difficulty curve, a profile's frame times), drawn
// by our own code into an RGBA picture and written as a PNG (engine/render/Png.hpp). Their words
// are in the system's font (host/PlotText.hpp); without one the pictures are drawn without words.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FrameProfile.hpp"
#include "engine/render/TopDown.hpp"

namespace steppe::host {

class TextFace;

// A plain RGBA canvas: filled rectangles and straight lines, colours as 0xRRGGBBAA, drawn opaque;
// `blend` lays a colour over what is there by a coverage of 0 to 255 (a glyph's anti-aliased
// edge). What falls outside the picture is cut off.
class Canvas {
public:
    Canvas(int width, int height, std::uint32_t background);
    void fill(int x0, int y0, int x1, int y1, std::uint32_t color);  // [x0, x1) × [y0, y1)
    void line(double x0, double y0, double x1, double y1, std::uint32_t color, int thickness);
    void blend(int x, int y, std::uint32_t color, std::uint8_t coverage);
    const engine::Picture& picture() const { return picture_; }

private:
    void put(int x, int y, std::uint32_t color);
    engine::Picture picture_;
};

enum class Align : std::uint8_t { left, center, right };

// Words on the canvas at `x` (their left end, middle or right end), their baseline at `baseline`;
// nothing without a face. Returns the width they take.
int draw_text(Canvas& canvas, const TextFace* face, std::string_view text, double x, double baseline, int pixels,
              std::uint32_t color, Align align = Align::left);

// A round step (1, 2 or 5 times a power of ten) that cuts `range` into about `ticks` parts.
double round_step(double range, int ticks);
// A tick's value as a person writes it: with the step's decimals (0.2 as "0.2"), zero as "0".
std::string tick_text(double value, double step);

// The plotting area of a picture, in pixels: [left, right) × [top, bottom).
struct PlotArea {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Colour swatches with their names, in rows from (x, y) wrapping before `right`; returns the y
// below the last row.
int draw_legend(Canvas& canvas, const TextFace* face, const std::vector<std::string>& names,
                const std::vector<std::uint32_t>& colors, int x, int y, int right);

enum class Side : std::uint8_t { left, right };
// A value axis on one side of `area` from 0 at the bottom to `top` at the top: ticks every `step`
// with their values, and `title` above them; the left axis also draws grid lines across.
void draw_value_axis(Canvas& canvas, const TextFace* face, const PlotArea& area, double top, double step,
                     const std::string& title, Side side, std::uint32_t color);

// A profile's frames as stacked columns, one per frame (the last 600 when there are more): the
// phases from the bottom (starts, fixed update, update, late update, scheduled calls, routines,
// end of frame), then each world system in a colour of its own. The y axis, in µs, fits the 99th
// percentile; a frame above it reaches the top and gets a mark and its value. The title names
// `scene` with the frame count, mean and p99; a legend names every colour.
struct ProfilePicture {
    Canvas canvas;
    PlotArea area;
    double top_us = 0;  // the value at the top of the y axis
};
ProfilePicture draw_profile_plot(const std::vector<engine::FrameProfile::Record>& frames,
                                 const std::vector<std::string>& system_names, const std::string& scene,
                                 const TextFace* face);

// The plot above, of `profile`, written to `file`. False (with `error`) when it cannot be written.
bool write_profile_plot(const engine::FrameProfile& profile, const std::string& scene,
                        const std::filesystem::path& file, const TextFace* face, std::string& error);

}  // namespace steppe::host
