// The designer's frame-time graph: fed by a profile attached only while the panels are shown,
// holding the last frames in order, split by system and hook, with the slowest component types.
#include <gtest/gtest.h>

#include "engine/Frame.hpp"
#include "window/WindowSession.hpp"

namespace window_frame_graph_test {

using steppe::window::GameWindow;

TEST(FrameGraph, TheShownPanelGraphsTheLastFramesAndTheHiddenOneTimesNothing) {
    window_support::Session s("OpenWorld");
    steppe::window::FrameInput walking;
    walking.keys_held = {"w", "d"};
    for (std::size_t i = 0; i < GameWindow::graph_frames + 20; ++i) s.window.frame(walking);
    ASSERT_NE(s.rt().frame().profile(), nullptr) << "the shown panel times the frames";

    const std::vector<engine::FrameProfile::Record> graph = s.window.frame_graph();
    ASSERT_EQ(graph.size(), GameWindow::graph_frames) << "the last frames only";
    for (std::size_t i = 1; i < graph.size(); ++i) ASSERT_EQ(graph[i].frame, graph[i - 1].frame + 1) << "oldest first";
    // The newest was stepped before the last draw.
    EXPECT_EQ(graph.back().frame, s.rt().frame_count());
    double systems = 0, update = 0;
    for (const engine::FrameProfile::Record& r : graph) {
        systems += r.phase[engine::FrameProfile::systems];
        update += r.phase[engine::FrameProfile::update];
        EXPECT_EQ(r.system.size(), s.rt().frame().profile()->system_names().size());
    }
    EXPECT_GT(systems, 0.0);
    EXPECT_GT(update, 0.0);
    ASSERT_FALSE(s.window.slowest_types().empty());
    EXPECT_GT(s.window.slowest_types().front().second, 0.0);
    s.keep("designer-frame-graph");

    steppe::window::FrameInput hide;
    hide.toggle_designer = true;
    s.window.frame(hide);
    s.window.frame({});
    EXPECT_EQ(s.rt().frame().profile(), nullptr) << "a hidden panel leaves the frames untimed";
    const std::uint64_t newest = s.window.frame_graph().back().frame;
    for (int i = 0; i < 5; ++i) s.window.frame({});
    EXPECT_EQ(s.window.frame_graph().back().frame, newest);
}

}  // namespace window_frame_graph_test
