// The bot plays from a fresh save with a player's inputs only: the first three story levels are
// completed, the report says so level by level, the same seed gives the same report, and the
// recording of its session replays equal.
#include "host/HostTestSupport.hpp"


namespace {

using host_test::contains;
using host_test::run_steppe;
using host_test::Scratch;

TEST(Autoplay, PlaysTheFirstLevelsToTheirEndTheSameWayEachTimeAndItsSessionReplays) {
    Scratch s;
    const auto report_a = s.dir / "a.csv", report_b = s.dir / "b.csv";
    const auto recording = s.dir / "bot.rec", plot = s.dir / "curve.png";
    const auto a = run_steppe({"autoplay", "--levels", "1-3", "--report", report_a.string(), "--record",
                               recording.string(), "--plot", plot.string()});
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    EXPECT_TRUE(contains(a.out, "autoplay: 3 of 3 levels completed")) << a.out;
    const std::string report = s.read(report_a);
    std::istringstream rows(report);
    std::string header, row;
    std::getline(rows, header);
    EXPECT_EQ(header.rfind("level,completed,game_seconds,deaths,health_lost", 0), 0u) << header;
    for (int level = 1; level <= 3; ++level) {
        ASSERT_TRUE(std::getline(rows, row)) << report;
        EXPECT_EQ(row.rfind(std::to_string(level) + ",yes,", 0), 0u) << row;
        EXPECT_TRUE(contains(row, ",1,10,")) << "one money and ten silver a level: " << row;
    }
    EXPECT_GT(std::filesystem::file_size(plot), 100u);

    const auto b = run_steppe({"autoplay", "--levels", "1-3", "--report", report_b.string()});
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(s.read(report_b), report);

    const auto replayed = run_steppe({"replay", recording.string()});
    EXPECT_EQ(replayed.status, 0) << replayed.out << replayed.err;
}

TEST(Autoplay, AfterTheLevelsTheOpenWorldsMissionChainIsPlayedToItsEnd) {
    Scratch s;
    const auto report = s.dir / "world.csv";
    const auto r = run_steppe({"autoplay", "--levels", "1-1", "--openworld", "--report", report.string()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "the open world's mission chain completed")) << r.out;
    const std::string rows = s.read(report);
    EXPECT_TRUE(contains(rows, "\nopenworld,yes,")) << rows;
    EXPECT_TRUE(contains(rows, "Market; Blacksmith; Watchtower; Farmhouse")) << rows;
}

TEST(Autoplay, ALevelThatCannotBeReachedStopsTheRunAndSaysWhere) {
    // Level 5 is still locked on a fresh save: its button takes the tap, but the level does not open.
    Scratch s;
    const auto report = s.dir / "r.csv";
    const auto r = run_steppe({"autoplay", "--levels", "5-6", "--report", report.string()});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_TRUE(contains(s.read(report), "5,no,")) << s.read(report);
    EXPECT_TRUE(contains(s.read(report), "Level5 did not open within a minute (scene Menu"));
    EXPECT_TRUE(contains(r.out, "autoplay: 0 of 2 levels completed")) << r.out;
}

TEST(Autoplay, BadLevelRangesAreUsageErrors) {
    for (const char* levels : {"0-3", "3-1", "1-111", "a-b", "1-2-3", ""}) {
        SCOPED_TRACE(levels);
        const auto r = run_steppe({"autoplay", "--levels", levels});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(contains(r.err, "--levels")) << r.err;
    }
}

}  // namespace
