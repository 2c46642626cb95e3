/*
 * Draws a frame profile into a picture in memory and hands it to the PNG writer. The canvas knows
 * only pixels, and text, axes and legend are built on its fill(), with positions given by a plot
 * area. The profile drawing lays things out from the top: title, then legend, whose height decides
 * where the area starts, then the value scale, the columns and the frame axis. The order of
 * drawing is also the order of layers, as later strokes cover earlier ones. Without a text face
 * the same picture comes out unlabelled.
 */
#include "host/Plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/render/Png.hpp"
#include "host/PlotText.hpp"

namespace steppe::host {

Canvas::Canvas(int width, int height, std::uint32_t background) {
    picture_.width = width;
    picture_.height = height;
    // Four bytes a pixel, row by row from the top. The sizes are widened before multiplying, so
    // the product is not worked out in int.
    picture_.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    fill(0, 0, width, height, background);
}

// The right and bottom edges are excluded. Clipping here is what lets put() go without a bounds
// check, and a rectangle that is empty or wholly outside draws nothing.
void Canvas::fill(int x0, int y0, int x1, int y1, std::uint32_t color) {
    for (int y = std::max(0, y0); y < std::min(picture_.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture_.width, x1); ++x) put(x, y, color);
}

void Canvas::line(double x0, double y0, double x1, double y1, std::uint32_t color, int thickness) {
    // One step more than the longer side keeps neighbouring points at most a pixel apart, so the
    // line has no gaps, and keeps the division below from being by zero when both ends are the
    // same point.
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
        const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
        // A square is stamped at each point: thickness 3 covers x-1 to x+1, thickness 2 covers x-1
        // and x.
        fill(x - thickness / 2, y - thickness / 2, x + (thickness + 1) / 2, y + (thickness + 1) / 2, color);
    }
}

void Canvas::blend(int x, int y, std::uint32_t color, std::uint8_t coverage) {
    if (x < 0 || y < 0 || x >= picture_.width || y >= picture_.height || coverage == 0) return;
    // Coverage is scaled by the colour's own alpha: full coverage with alpha 128 and coverage 128
    // with full alpha both give 128.
    const unsigned a = coverage * (color & 0xFFu) / 255u;
    auto* p = &picture_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
                              static_cast<std::size_t>(x)) *
                             4];
    for (int c = 0; c < 3; ++c) {
        const unsigned over = color >> (24 - 8 * c) & 0xFFu;
        // Adding 127 rounds to the nearest value. Black at a = 128 over white gives (0 + 255 * 127
        // + 127) / 255 = 127.
        p[c] = static_cast<std::uint8_t>((over * a + p[c] * (255u - a) + 127u) / 255u);
    }
    // Over an opaque pixel the result stays opaque: 128 + 255 * 127 / 255 = 255.
    p[3] = static_cast<std::uint8_t>(a + p[3] * (255u - a) / 255u);
}

// The caller must keep x and y inside the picture. The pixel is replaced, alpha included, with red
// in the colour's highest byte and alpha in its lowest.
void Canvas::put(int x, int y, std::uint32_t color) {
    auto* p = &picture_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
                              static_cast<std::size_t>(x)) *
                             4];
    p[0] = static_cast<std::uint8_t>(color >> 24);
    p[1] = static_cast<std::uint8_t>(color >> 16);
    p[2] = static_cast<std::uint8_t>(color >> 8);
    p[3] = static_cast<std::uint8_t>(color);
}

// Returns the width of the text in pixels, or 0 with nothing drawn when there is no face or no
// text. For centred or right-aligned text, x is the middle or the right end.
int draw_text(Canvas& canvas, const TextFace* face, std::string_view text, double x, double baseline, int pixels,
              std::uint32_t color, Align align) {
    if (!face || text.empty()) return 0;
    const int width = face->width(text, pixels);
    const double left = align == Align::left ? x : align == Align::center ? x - width / 2.0 : x - width;
    face->draw(canvas, text, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(baseline)), pixels,
               color);
    return width;
}

// Gives the smallest of 1, 2 or 5 times a power of ten that is no less than range / ticks. A range
// of 23 in 5 ticks is 4.6 each, so the step is 5; 35 in 5 is 7, past all three, so it is 10.
double round_step(double range, int ticks) {
    // Written as a negation so that NaN falls back to 1 as well.
    if (!(range > 0) || ticks < 1) return 1;
    const double rough = range / ticks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

std::string tick_text(double value, double step) {
    // Just enough decimals to tell ticks apart: a step of 0.5 needs 1, 0.02 needs 2. The 1e-9
    // keeps a step of 0.1 from getting a second decimal when its logarithm comes out a hair off.
    const int decimals = step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    // A value that is zero but for rounding reads "0", without decimals or a minus sign.
    if (std::abs(value) < step * 1e-6) return "0";
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Both top and step must be above zero: heights are divided by top, and the loop only ends because
// step moves v on.
void draw_value_axis(Canvas& canvas, const TextFace* face, const PlotArea& area, double top, double step,
                     const std::string& title, Side side, std::uint32_t color) {
    const double height = area.bottom - area.top;
    const bool left = side == Side::left;
    const int edge = left ? area.left : area.right;
    // Adding up steps gathers small rounding errors; the slack keeps the tick at the very top from
    // being lost.
    for (double v = 0; v <= top + step * 1e-6; v += step) {
        const int y = static_cast<int>(std::lround(area.bottom - v / top * height));
        // Only the left axis draws grid lines, so an axis on the right adds none of its own.
        if (left) canvas.fill(area.left, y, area.right, y + 1, 0xE2E2E2FFu);
        canvas.fill(left ? edge - 5 : edge, y, left ? edge : edge + 5, y + 1, color);
        draw_text(canvas, face, tick_text(v, step), left ? edge - 8 : edge + 8, y + 4, 11, color,
                  left ? Align::right : Align::left);
    }
    draw_text(canvas, face, title, left ? edge - 8 : edge + 8, area.top - 14, 12, color,
              left ? Align::right : Align::left);
}

// Returns the y just below the last row, for the caller to place what follows. Needs a colour for
// each name.
int draw_legend(Canvas& canvas, const TextFace* face, const std::vector<std::string>& names,
                const std::vector<std::uint32_t>& colors, int x, int y, int right) {
    constexpr int swatch = 12, row = 18, text_px = 12;
    int pen = x;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const int w = swatch + 5 + (face ? face->width(names[i], text_px) : swatch) + 14;
        // An entry that would pass the right edge starts a new row, unless it is already first in
        // its row; a name too wide for any row is thus still drawn.
        if (pen + w > right && pen > x) {
            pen = x;
            y += row;
        }
        canvas.fill(pen, y, pen + swatch, y + swatch, colors[i]);
        draw_text(canvas, face, names[i], pen + swatch + 5, y + swatch - 1, text_px, 0x202020FFu);
        pen += w;
    }
    return y + row;
}

namespace {

constexpr std::uint32_t ink = 0x202020FFu, spike_color = 0xB00020FFu;

// The series of a profile picture, bottom to top: the phases but the systems, then each system.
struct Series {
    // Filled in pairs: names[i] and colors[i] describe the same series, and frame_parts() returns
    // its values in this order.
    std::vector<std::string> names;
    std::vector<std::uint32_t> colors;
};

Series profile_series(const std::vector<std::string>& system_names) {
    using engine::FrameProfile;
    static constexpr std::array<std::uint32_t, FrameProfile::systems> phase_colors = {
        0x9E9E9EFFu, 0x4A7FD0FFu, 0x4CAF50FFu, 0x8BC34AFFu, 0xFF9800FFu, 0xFFC107FFu, 0x795548FFu};
    // Twelve colours apart from the phases' (reds, purples, teals, blues, pinks, olives).
    static constexpr std::array<std::uint32_t, 12> system_colors = {0xD04A4AFFu, 0x9C27B0FFu, 0x00897BFFu, 0x3F51B5FFu,
                                                                    0xE91E63FFu, 0x26C6DAFFu, 0x827717FFu, 0xF48FB1FFu,
                                                                    0x4DB6ACFFu, 0x7E57C2FFu, 0x880E4FFFu, 0x90A4AEFFu};
    Series s;
    for (std::size_t p = 0; p < FrameProfile::systems; ++p) {
        s.names.emplace_back(FrameProfile::phase_names[p]);
        s.colors.push_back(phase_colors[p]);
    }
    // With no named systems, a single series stands for them all and takes the name of the systems
    // phase.
    const std::size_t systems = system_names.empty() ? 1 : system_names.size();
    for (std::size_t i = 0; i < systems; ++i) {
        s.names.push_back(system_names.empty() ? FrameProfile::phase_names[FrameProfile::systems] : system_names[i]);
        // From the thirteenth system on the colours repeat.
        s.colors.push_back(system_colors[i % system_colors.size()]);
    }
    return s;
}

// One frame's seconds per series (the systems phase split by system when the frame has them all).
std::vector<double> frame_parts(const engine::FrameProfile::Record& r, std::size_t series) {
    std::vector<double> parts(r.phase.begin(), r.phase.begin() + engine::FrameProfile::systems);
    // Only a frame whose systems match the series in number is split. Otherwise the time of the
    // whole systems phase goes into the first system's place.
    if (r.system.size() + parts.size() == series) parts.insert(parts.end(), r.system.begin(), r.system.end());
    else parts.push_back(r.phase[engine::FrameProfile::systems]);
    // Padding with zeros gives as many parts as there are series, so draw_columns() can index the
    // colours by part.
    parts.resize(series, 0.0);
    return parts;
}

std::string microseconds(double seconds) {
    const double us = seconds * 1e6;
    char text[32];
    // 0.00001234 s reads "12.3 µs" and 0.0002504 s reads "250 µs".
    std::snprintf(text, sizeof text, us < 100 ? "%.1f µs" : "%.0f µs", us);
    return text;
}

void draw_frame_axes(Canvas& canvas, const PlotArea& area) {
    canvas.fill(area.left, area.bottom, area.right, area.bottom + 2, ink);
    canvas.fill(area.left - 2, area.top, area.left, area.bottom + 2, ink);
}

// The frames' stacked columns, clipped at the top of the area; a frame above the top gets a mark
// over the area and its value above that where there is room.
void draw_columns(Canvas& canvas, const TextFace* face, const PlotArea& area, const Series& series,
                  const std::vector<engine::FrameProfile::Record>& frames, double top_s) {
    const double width = area.right - area.left, height = area.bottom - area.top;
    const double column = frames.empty() ? width : width / static_cast<double>(frames.size());
    int free_from = area.left;  // where the next spike's value may start
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int x0 = static_cast<int>(area.left + static_cast<double>(i) * column);
        // Both edges come from the same formula, so neighbouring columns meet without a gap. 600
        // frames over 1096 pixels are about 1.83 wide each, and from 80 the first two cover 80 to
        // 81 and 81 to 83. A column is at least one pixel wide, however many frames there are.
        const int x1 = std::max(x0 + 1, static_cast<int>(area.left + static_cast<double>(i + 1) * column));
        double below = 0;
        const std::vector<double> parts = frame_parts(frames[i], series.names.size());
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // The bottom uses the sum before this part and the top the sum after it, so layers
            // touch. Parts wholly above the scale get equal edges and draw nothing.
            const int bottom = static_cast<int>(area.bottom - std::min(below / top_s, 1.0) * height);
            below += parts[p];
            const int top = static_cast<int>(area.bottom - std::min(below / top_s, 1.0) * height);
            canvas.fill(x0, top, x1, bottom, series.colors[p]);
        }
        if (frames[i].total <= top_s) continue;
        canvas.fill(x0 - 1, area.top - 6, x1 + 1, area.top, spike_color);
        const std::string value = microseconds(frames[i].total);
        const int w = face ? face->width(value, 10) : 0;
        // The value is centred over its column but pushed inward near the ends of the area.
        const int centre = std::clamp((x0 + x1) / 2, area.left + w / 2, std::max(area.left, area.right - w / 2));
        // A value that would run into the one before is left out; the mark above its column is
        // already drawn.
        if (!face || centre - w / 2 < free_from) continue;
        draw_text(canvas, face, value, centre, area.top - 9, 10, spike_color, Align::center);
        free_from = centre + w / 2 + 6;
    }
}

// The x axis: ticks and frame numbers where the frame number is a round step.
void draw_frame_ticks(Canvas& canvas, const TextFace* face, const PlotArea& area,
                      const std::vector<engine::FrameProfile::Record>& frames) {
    const double column = frames.empty() ? 0 : static_cast<double>(area.right - area.left) / frames.size();
    // 600 frames are labelled every 100. With 3 frames the rounded step is below 1, and the lower
    // bound keeps it from being cut to 0 and dividing by zero in the test below.
    const auto step = static_cast<std::uint64_t>(std::max(1.0, round_step(static_cast<double>(frames.size()), 6)));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The test is on the frame's own number, not its index, so the labels are round even when
        // the first frame drawn is not.
        if (frames[i].frame % step != 0) continue;
        const int x = static_cast<int>(area.left + (static_cast<double>(i) + 0.5) * column);
        canvas.fill(x, area.bottom + 2, x + 1, area.bottom + 7, ink);
        draw_text(canvas, face, std::to_string(frames[i].frame), x, area.bottom + 20, 11, ink, Align::center);
    }
    draw_text(canvas, face, "frame", (area.left + area.right) / 2.0, area.bottom + 38, 12, ink, Align::center);
}

}  // namespace

ProfilePicture draw_profile_plot(const std::vector<engine::FrameProfile::Record>& all,
                                 const std::vector<std::string>& system_names, const std::string& scene,
                                 const TextFace* face) {
    constexpr int width = 1200, height = 560;
    // Only the last 600 frames are drawn, while the mean, the p99 and the count in the title cover
    // all of them.
    const std::size_t shown = std::min<std::size_t>(all.size(), 600);
    const std::vector<engine::FrameProfile::Record> frames(all.end() - static_cast<std::ptrdiff_t>(shown), all.end());
    ProfilePicture out{Canvas(width, height, 0xFFFFFFFFu), {}, 0};
    const auto [mean, p99, slowest] = engine::frame_totals(all);
    std::string title = scene + ": " + std::to_string(all.size()) + " frames, mean " + microseconds(mean) + ", p99 " +
                        microseconds(p99);
    if (shown < all.size()) title += " (the last " + std::to_string(shown) + " drawn)";
    draw_text(out.canvas, face, title, 20, 26, 16, ink);
    const Series series = profile_series(system_names);
    const int legend_end = draw_legend(out.canvas, face, series.names, series.colors, 20, 38, width - 20);
    // A legend of one row ends at 56, so the area starts at 84. The gap leaves room for the axis
    // title, the spike marks and their values.
    out.area = {80, legend_end + 28, width - 24, height - 50};
    // The scale follows the p99 rather than the slowest frame, so one spike does not flatten the
    // rest. The lower bound keeps it above zero when the times are all zero.
    const double step = round_step(std::max(p99, 1e-7) * 1e6, 5);
    // The top is the next step strictly above the p99: 4200 µs gives a step of 1000 and a top of
    // 5000, and exactly 5000 gives 6000.
    out.top_us = (std::floor(p99 * 1e6 / step) + 1) * step;
    // The axis comes before the columns so that they cover its grid lines.
    draw_value_axis(out.canvas, face, out.area, out.top_us, step, "µs", Side::left, ink);
    draw_columns(out.canvas, face, out.area, series, frames, out.top_us * 1e-6);
    constexpr double frame_budget_us = 1e6 / 60;
    // 1/60 s is about 16667 µs; when the scale ends below that, the line has no place in the area
    // and is left out.
    if (frame_budget_us <= out.top_us) {
        const int y =
            static_cast<int>(out.area.bottom - frame_budget_us / out.top_us * (out.area.bottom - out.area.top));
        // Dashes of 6 pixels with gaps of 4, drawn after the columns to stay visible over them.
        for (int x = out.area.left; x < out.area.right; x += 10) out.canvas.fill(x, y, x + 6, y + 2, spike_color);
        draw_text(out.canvas, face, "1/60 s", out.area.right - 4, y - 4, 11, spike_color, Align::right);
    }
    draw_frame_axes(out.canvas, out.area);
    draw_frame_ticks(out.canvas, face, out.area, frames);
    return out;
}

bool write_profile_plot(const engine::FrameProfile& profile, const std::string& scene,
                        const std::filesystem::path& file, const TextFace* face, std::string& error) {
    const ProfilePicture plot = draw_profile_plot(profile.frames(), profile.system_names(), scene, face);
    return engine::write_png(plot.canvas.picture(), file, error);
}

}  // namespace steppe::host
