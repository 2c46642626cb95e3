// The host's pictures: words in the system font (anti-aliased ink where a glyph is, none without a
// face), round axis steps, the frame plot's scale that fits the 99th percentile, and the
// difficulty curve's words.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Png.hpp"
#include "host/Autoplay.hpp"
#include "host/HostTestSupport.hpp"
#include "host/Plot.hpp"
#include "host/PlotText.hpp"

namespace plot_test {

using steppe::host::Canvas;
using steppe::host::TextFace;

// Canvas colours are written 0xRRGGBBAA, so this is opaque white. pixel_at returns 0xRRGGBB
// without the alpha byte, which is why the checks below compare with 0xFFFFFF and not with this
// constant.
constexpr std::uint32_t white = 0xFFFFFFFFu;

// The pixel at (x, y) as 0xRRGGBB.
std::uint32_t pixel_at(const engine::Picture& p, int x, int y) {
    // Rows lie one after another, four bytes to a pixel: in a picture 200 wide, (10, 40) starts at
    // byte (40 * 200 + 10) * 4 = 32040. Nothing is checked here, so the caller must keep x and y
    // inside the picture.
    const auto* c =
        &p.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)) * 4];
    return std::uint32_t{c[0]} << 16 | std::uint32_t{c[1]} << 8 | c[2];
}

// How many pixels of [x0, x1) × [y0, y1) are not white.
int inked(const engine::Picture& p, int x0, int y0, int x1, int y1) {
    // Even the faintest tint counts as ink, and an empty range gives 0.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += pixel_at(p, x, y) != 0xFFFFFFu;
    return n;
}

const TextFace& system_face() {
    std::string why;
    const TextFace* face = TextFace::system(&why);
    // Throwing makes a machine without the font fail the test with the reason, where a null face
    // would quietly draw no words.
    if (!face) throw std::runtime_error("no system font (scripts/deps.sh installs fonts-dejavu-core): " + why);
    return *face;
}

TEST(PlotText, GlyphsLeaveAntiAliasedInkWhereTheyAreDrawn) {
    const TextFace& face = system_face();
    struct Row {
        const char* text;
        int pixels;
    };
    // The µ lies outside ASCII and takes two bytes in UTF-8, so the last row also covers text
    // whose bytes and glyphs differ in number.
    for (const Row row : {Row{"H", 24}, Row{"frame 600", 12}, Row{"µs", 11}}) {
        SCOPED_TRACE(row.text);
        Canvas canvas(200, 60, white);
        // Opaque black with the pen at x = 10 and the baseline at y = 40. The returned advance has
        // to agree with width(), which measures without drawing.
        const int width = face.draw(canvas, row.text, 10, 40, row.pixels, 0x000000FFu);
        EXPECT_EQ(width, face.width(row.text, row.pixels));
        ASSERT_GT(width, row.pixels / 3);
        const engine::Picture& p = canvas.picture();
        int dark = 0, grey = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                // Black on white leaves the three channels equal, so the blue byte alone gives the
                // shade.
                const std::uint32_t c = pixel_at(p, x, y) & 0xFF;
                dark += c < 64;
                grey += c >= 64 && c < 224;
                // Pale pixels from 224 to 254 count as neither dark nor grey but still have to
                // stay within the bounds. For the 24 pixel row the lowest row allowed is 40 + 24 /
                // 3 = 48.
                if (c != 0xFF) {
                    EXPECT_GE(x, 10 - 2) << "ink left of the pen";
                    EXPECT_LE(x, 10 + width + 2) << "ink right of the advance";
                    EXPECT_LE(y, 40 + row.pixels / 3) << "ink far under the baseline";
                }
            }
        EXPECT_GT(dark, 5) << "the glyphs' cores";
        EXPECT_GT(grey, 5) << "their anti-aliased edges";
    }
    EXPECT_LT(face.width("i", 20), face.width("W", 20)) << "a proportional face";
}

TEST(PlotText, AFileThatIsNoFontIsRefusedNamingIt) {
    host_test::Scratch scratch;
    const auto file = scratch.write("not-a-font.ttf", "plain words");
    std::string why;
    EXPECT_EQ(TextFace::open(file, why), nullptr);
    EXPECT_NE(why.find("not-a-font.ttf"), std::string::npos) << why;
}

TEST(PlotAxes, StepsAreRoundAndTicksReadPlainly) {
    struct Row {
        double range;
        int ticks;
        double step;
    };
    // Each expected step is range / ticks taken up to 1, 2 or 5 times a power of ten: 211 / 5 =
    // 42.2 gives 50, and 16667 / 4 is about 4167 and gives 5000.
    for (const Row row : {Row{211, 5, 50}, Row{1, 5, 0.2}, Row{600, 6, 100}, Row{0.37, 5, 0.1}, Row{16667, 4, 5000}})
        EXPECT_DOUBLE_EQ(steppe::host::round_step(row.range, row.ticks), row.step) << row.range;
    // In doubles 0.1 + 0.2 is slightly more than 0.3. The step decides how many decimals are
    // shown, so such residue, like the 1e-17 below, must not reach the label.
    EXPECT_EQ(steppe::host::tick_text(0.1 + 0.2, 0.1), "0.3");
    EXPECT_EQ(steppe::host::tick_text(150, 50), "150");
    EXPECT_EQ(steppe::host::tick_text(1e-17, 0.2), "0");
}

// 600 frames of about 100 µs with the first a 50 ms spike, their time in `update`.
std::vector<engine::FrameProfile::Record> spiky_frames() {
    std::vector<engine::FrameProfile::Record> frames(600);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].frame = i + 1;
        // Times are in seconds. i % 41 runs from 0 to 40, so the steady frames cycle through 80 to
        // 120 µs.
        frames[i].total = i == 0 ? 0.05 : (80 + static_cast<double>(i % 41)) * 1e-6;
        frames[i].phase[engine::FrameProfile::update] = frames[i].total;
    }
    return frames;
}

TEST(ProfilePlotScale, ASpikeReachesTheTopMarkedAndTheSteadyFramesFillThePlot) {
    const auto frames = spiky_frames();
    const auto plot = steppe::host::draw_profile_plot(frames, {}, "Spiky", &system_face());
    const engine::Picture& p = plot.canvas.picture();
    const auto& a = plot.area;
    const double column = static_cast<double>(a.right - a.left) / static_cast<double>(frames.size());
    // The median frame (100 µs) and the spike: their columns' coloured height.
    const auto bar_height = [&](std::size_t i) {
        // A column can be a fraction of a pixel wide, so the position stays a double until the
        // column's centre is found.
        const int x = static_cast<int>(a.left + (static_cast<double>(i) + 0.5) * column);
        int h = 0;
        for (int y = a.top; y < a.bottom; ++y) h += pixel_at(p, x, y) == 0x4CAF50u;
        return h;
    };
    const std::size_t median = 20;  // 80 + 20 = 100 µs, the middle of 80 to 120
    // On a scale reaching the 50,000 µs spike, a 100 µs bar would fill only 0.2% of the height.
    EXPECT_GT(bar_height(median), (a.bottom - a.top) / 5);
    EXPECT_GE(bar_height(0), a.bottom - a.top - 1) << "the spike is drawn to the top";
    // One spike in 600 frames lies beyond the 99th percentile, so the top must stay just above the
    // steady maximum of 120 µs.
    EXPECT_GT(plot.top_us, 120);
    EXPECT_LT(plot.top_us, 200);
    const int spike_x = static_cast<int>(a.left + 0.5 * column);
    // The mark is sought in the six rows directly above the plot. The value's band below ends one
    // row higher, so the mark is not counted as text.
    EXPECT_GT(inked(p, spike_x - 1, a.top - 6, spike_x + 2, a.top), 0) << "the spike's mark";
    EXPECT_GT(inked(p, a.left, a.top - 20, a.left + 60, a.top - 7), 10) << "the spike's value";
}

// The band of the title and the legend of each picture, drawn with and without a face.
TEST(PlotWords, TitlesAndLegendsAreWrittenAndAFontlessPictureStillIs) {
    host_test::Scratch scratch;
    engine::FrameProfile profile;
    profile.set_system_names({"Physics", "Navigation"});
    std::vector<steppe::host::LevelResult> levels(3);
    for (int i = 0; i < 3; ++i) {
        levels[static_cast<std::size_t>(i)].level = i + 1;
        // The last level stays uncompleted, so the curve is drawn from both kinds of result.
        levels[static_cast<std::size_t>(i)].completed = i < 2;
        levels[static_cast<std::size_t>(i)].game_seconds = 10.0 + i;
        levels[static_cast<std::size_t>(i)].health_lost = 30.0 * i;
        levels[static_cast<std::size_t>(i)].deaths = i;
    }
    // The cast gives both list elements the same type, without which the list's type could not be
    // deduced. The second pass overwrites the first one's files.
    for (const TextFace* face : {&system_face(), static_cast<const TextFace*>(nullptr)}) {
        SCOPED_TRACE(face ? "with the font" : "without a font");
        const auto frames = scratch.dir / "frames.png", curve = scratch.dir / "curve.png";
        std::string error;
        ASSERT_TRUE(steppe::host::write_profile_plot(profile, "Empty", frames, face, error)) << error;
        ASSERT_TRUE(steppe::host::write_difficulty_plot(levels, curve, face, error)) << error;
        for (const auto& file : {frames, curve}) {
            engine::Picture p;
            ASSERT_TRUE(engine::read_png(file, p, error)) << error;
            // The title's line, and the legend's first name beside its swatch.
            const int title = inked(p, 0, 0, p.width, 32), legend = inked(p, 36, 36, 60, 52);
            // Exactly zero without a face means these two boxes hold nothing but words, so the
            // counts with a face measure text alone.
            if (face) {
                EXPECT_GT(title, 100) << file;
                EXPECT_GT(legend, 30) << file;
            } else {
                EXPECT_EQ(title, 0) << file;
                EXPECT_EQ(legend, 0) << file;
            }
        }
    }
}

// Frames around 20 ms: the 1/60 s budget is in range, a dashed line at its height.
TEST(ProfilePlotScale, TheFrameBudgetIsALineWhenInRange) {
    std::vector<engine::FrameProfile::Record> frames(120);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].frame = i + 1;
        frames[i].total = (18 + static_cast<double>(i % 5)) * 1e-3;
        // Bars of 1.8 to 2.2 ms end far below the budget line at about 16.7 ms and cannot cover
        // it.
        frames[i].phase[engine::FrameProfile::update] = frames[i].total * 0.1;  // short bars: the line shows above
    }
    const auto plot = steppe::host::draw_profile_plot(frames, {}, "Slow", nullptr);
    const auto& a = plot.area;
    // The budget in µs as a share of top_us, measured up from the bottom because y grows
    // downwards. With a top of 25,000, 16,667 would lie two thirds of the way up.
    const int y = static_cast<int>(a.bottom - 1e6 / 60 / plot.top_us * (a.bottom - a.top));
    int dashes = 0;
    for (int x = a.left; x < a.right; ++x) dashes += pixel_at(plot.canvas.picture(), x, y) == 0xB00020u;
    EXPECT_GT(dashes, (a.right - a.left) / 3);
    EXPECT_LT(dashes, a.right - a.left) << "dashed, not solid";
}

}  // namespace plot_test
