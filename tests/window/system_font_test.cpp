// The window's font comes from fontconfig: the DejaVu default where Debian installs it, and a
// font the window can load for any family asked for.
#include <gtest/gtest.h>

#include <vector>

#include <imgui.h>

#include "window/GameWindow.hpp"
#include "window/SystemFont.hpp"

namespace system_font_test {

TEST(SystemFont, TheDefaultIsDejaVuSansAndEveryAnswerLoads) {
    const std::filesystem::path dejavu = steppe::window::system_font_file();
    ASSERT_FALSE(dejavu.empty()) << "fontconfig found no font (Debian fonts-dejavu-core is a build dependency)";
    EXPECT_EQ(dejavu.filename(), "DejaVuSans.ttf");
    // An unknown family gets the nearest installed font, never a file the window cannot read.
    for (const std::filesystem::path& file : {dejavu, steppe::window::system_font_file("No Such Family 12")}) {
        SCOPED_TRACE(file.string());
        ASSERT_FALSE(file.empty());
        ImGuiContext* context = ImGui::CreateContext();
        std::vector<char> bytes;
        EXPECT_NO_THROW(steppe::window::load_font(file, bytes));
        ImGui::DestroyContext(context);
    }
}

}  // namespace system_font_test
