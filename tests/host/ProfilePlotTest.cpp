// `run --profile --plot` on 600 frames of OpenWorld: the CSV's phases add up to the frames' measured
// time, and the plot is kept in the build folder (build/<preset>/window/openworld-frames.png) for
// a person to look at.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "engine/render/Png.hpp"
#include "host/Cli.hpp"
#include "host/HostTestSupport.hpp"
#include "support/TestWorld.hpp"

namespace profile_plot_test {

namespace fs = std::filesystem;

// The numbers of one CSV line.
std::vector<double> csv_numbers(const std::string& line) {
    std::vector<double> out;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) out.push_back(std::stod(cell));
    return out;
}

TEST(ProfilePlot, SixHundredOpenWorldFramesAddUpAndArePlotted) {
    host_test::Scratch scratch;
    const fs::path script = scratch.write(
        "walk.steppe", "axis Vertical 1\naxis Horizontal 0.4\nframes 300\naxis Horizontal -1\nframes 300\n");
    const fs::path csv = scratch.dir / "frames.csv";
    const fs::path plot = fs::path(STEPPE_TEST_BINARY_DIR) / "window" / "openworld-frames.png";
    fs::create_directories(plot.parent_path());
    fs::remove(plot);
    std::istringstream in;
    std::ostringstream out, err;
    ASSERT_EQ(steppe::host::run_cli(
                  {"run", script.string(), "--scene", "OpenWorld", "--content", steppe_test::repo_content().string(),
                   "--profile", csv.string(), "--plot", plot.string()},
                  in, out, err),
              0)
        << err.str();
    EXPECT_NE(out.str().find("profile: 600 frames"), std::string::npos) << out.str();

    std::ifstream lines(csv);
    std::string header, line;
    std::getline(lines, header);
    // frame, total_us, the phases (systems among them), then each system: the phases are columns 2 to 9.
    ASSERT_EQ(header.rfind("frame,total_us,starts_us,", 0), 0u) << header;
    double total = 0, phases = 0;
    int frames = 0;
    while (std::getline(lines, line)) {
        const std::vector<double> n = csv_numbers(line);
        ASSERT_GE(n.size(), 10u) << line;
        total += n[1];
        for (std::size_t i = 2; i < 10; ++i) phases += n[i];
        ++frames;
    }
    EXPECT_EQ(frames, 600);
    EXPECT_NEAR(phases, total, 0.05 * total);

    engine::Picture picture;
    std::string error;
    ASSERT_TRUE(engine::read_png(plot, picture, error)) << error;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
        colours.insert(std::uint32_t{picture.rgba[i]} << 16 | std::uint32_t{picture.rgba[i + 1]} << 8 |
                       picture.rgba[i + 2]);
    EXPECT_GE(colours.size(), 8u) << "the phases' colours and the background";
}

}  // namespace profile_plot_test
