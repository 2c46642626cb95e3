#include "host/Plot.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/FrameProfile.hpp"
#include "engine/render/Png.hpp"

namespace steppe::host {

Canvas::Canvas(int width, int height, std::uint32_t background) {
    picture_.width = width;
    picture_.height = height;
    picture_.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    fill(0, 0, width, height, background);
}

void Canvas::fill(int x0, int y0, int x1, int y1, std::uint32_t color) {
    for (int y = std::max(0, y0); y < std::min(picture_.height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(picture_.width, x1); ++x) put(x, y, color);
}

void Canvas::line(double x0, double y0, double x1, double y1, std::uint32_t color, int thickness) {
    const int steps = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
        const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
        fill(x - thickness / 2, y - thickness / 2, x + (thickness + 1) / 2, y + (thickness + 1) / 2, color);
    }
}

void Canvas::put(int x, int y, std::uint32_t color) {
    auto* p = &picture_.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture_.width) +
                              static_cast<std::size_t>(x)) *
                             4];
    p[0] = static_cast<std::uint8_t>(color >> 24);
    p[1] = static_cast<std::uint8_t>(color >> 16);
    p[2] = static_cast<std::uint8_t>(color >> 8);
    p[3] = static_cast<std::uint8_t>(color);
}

bool write_profile_plot(const engine::FrameProfile& profile, const std::filesystem::path& file, std::string& error) {
    using engine::FrameProfile;
    constexpr int width = 1200, height = 480, margin = 30, legend = 16;
    static constexpr std::array<std::uint32_t, FrameProfile::phase_count> colors = {
        0x9E9E9EFFu, 0x4A7FD0FFu, 0x4CAF50FFu, 0x8BC34AFFu, 0xFF9800FFu, 0xFFC107FFu, 0x795548FFu, 0xD04A4AFFu};
    Canvas canvas(width, height, 0xFFFFFFFFu);
    const auto& all = profile.frames();
    const std::size_t shown = std::min<std::size_t>(all.size(), 600);
    const std::size_t first = all.size() - shown;
    double slowest = 1e-9;
    for (std::size_t i = first; i < all.size(); ++i) slowest = std::max(slowest, all[i].total);
    const double plot_w = width - 2 * margin, plot_h = height - 2 * margin - legend;
    const double column = shown ? plot_w / static_cast<double>(shown) : plot_w;
    for (std::size_t i = 0; i < shown; ++i) {
        const FrameProfile::Record& r = all[first + i];
        const int x0 = static_cast<int>(margin + static_cast<double>(i) * column);
        const int x1 = std::max(x0 + 1, static_cast<int>(margin + static_cast<double>(i + 1) * column));
        double below = 0;
        for (std::size_t p = 0; p < FrameProfile::phase_count; ++p) {
            const int bottom = static_cast<int>(height - margin - below / slowest * plot_h);
            below += r.phase[p];
            const int top = static_cast<int>(height - margin - below / slowest * plot_h);
            canvas.fill(x0, top, x1, bottom, colors[p]);
        }
    }
    for (std::size_t p = 0; p < FrameProfile::phase_count; ++p) {
        const int x = margin + static_cast<int>(p) * 40;
        canvas.fill(x, 6, x + 30, 6 + legend - 4, colors[p]);
    }
    canvas.fill(margin, height - margin, width - margin, height - margin + 2, 0x000000FFu);
    canvas.fill(margin - 2, margin + legend, margin, height - margin + 2, 0x000000FFu);
    return engine::write_png(canvas.picture(), file, error);
}

}  // namespace steppe::host
