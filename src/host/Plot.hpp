// Plot: the host's pictures of a run (the bot's difficulty curve, a profile's frame times), drawn
// by our own code into an RGBA picture and written as a PNG (engine/render/Png.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/TopDown.hpp"

namespace engine {
class FrameProfile;
}

namespace steppe::host {

// A plain RGBA canvas: filled rectangles and straight lines, colours as 0xRRGGBBAA, drawn opaque.
// What falls outside the picture is cut off.
class Canvas {
public:
    Canvas(int width, int height, std::uint32_t background);
    void fill(int x0, int y0, int x1, int y1, std::uint32_t color);  // [x0, x1) × [y0, y1)
    void line(double x0, double y0, double x1, double y1, std::uint32_t color, int thickness);
    const engine::Picture& picture() const { return picture_; }

private:
    void put(int x, int y, std::uint32_t color);
    engine::Picture picture_;
};

// A profile's frames as stacked bars, one column per frame (the last 600 when there are more):
// each phase in its own colour from the bottom (starts, fixed update, update, late update,
// scheduled calls, routines, end of frame, world systems), scaled to the slowest frame; a legend of
// the colours in that order along the top. False (with `error`) when it cannot be written.
bool write_profile_plot(const engine::FrameProfile& profile, const std::filesystem::path& file, std::string& error);

}  // namespace steppe::host
